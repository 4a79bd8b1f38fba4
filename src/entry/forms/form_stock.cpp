#include "entry/forms/form_stock.h"

#include "catalogue/catalogue.h"
#include "entry/forms/block_form.h"
#include "entry/forms/block_forms.h"
#include "entry/forms/form_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QWidget>

#include <functional>
#include <utility>

namespace orv::entry {

namespace {

// When the clerk's form has not been drawn by then (a hidden or minimised
// main window), the stock is refilled all the same.
constexpr int kRefillFallbackMs = 250;

const char* const kHolderName = "orvReservaDeBloco";

// The catalogue's spelling of a class name; "" for a class it does not know.
QString canonical(const QString& className)
{
    const catalogue::Form* f = catalogue::findForm(className.toStdString());
    return f ? QString::fromStdString(f->className) : QString();
}

// Runs a step once the form it watches has been drawn, then goes. The
// paint is seen before it is made: the step runs from an event posted then,
// which the event loop takes on its next pass, so that nothing it does
// delays the frame that shows the form.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* watched, std::function<void()> step) : QObject(watched), step_(std::move(step))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !drawn_) {
            drawn_ = true;
            watched->removeEventFilter(this);
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        }
        return QObject::eventFilter(watched, event);
    }
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // The step may delete this watcher: it is the last thing done.
        const std::function<void()> step = std::move(step_);
        deleteLater();
        step();
        return true;
    }

private:
    std::function<void()> step_;
    bool drawn_ = false;
};

} // namespace

FormStock::FormStock(ui::Context& context, BlockArea* area) : context_(context), area_(area)
{
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { refillStep(); });
}

FormStock::~FormStock()
{
    timer_.stop();
    delete paintWatch_.data();
    for (const QPointer<QMdiSubWindow>& sub : std::as_const(ready_))
        if (sub)
            delete sub->parentWidget();
}

void FormStock::keep(const QStringList& classNames)
{
    QStringList wanted;
    for (const QString& c : classNames) {
        const QString name = canonical(c);
        if (!name.isEmpty() && !wanted.contains(name))
            wanted << name;
    }
    if (wanted == classes_)
        return;
    classes_ = wanted;
    for (auto it = ready_.begin(); it != ready_.end();) {
        if (!classes_.contains(it.key())) {
            if (it.value())
                delete it.value()->parentWidget();
            it = ready_.erase(it);
        } else {
            ++it;
        }
    }
}

QMdiSubWindow* FormStock::take(const QString& className)
{
    const QPointer<QMdiSubWindow> sub = ready_.take(canonical(className));
    return sub.data();
}

QMdiSubWindow* FormStock::makeNow(const QString& className)
{
    TFrmBloco* form = makeBlockForm(className, context_);
    if (!form)
        return nullptr;
    auto* holder = new QWidget;
    holder->setObjectName(QLatin1String(kHolderName));
    auto* sub = new QMdiSubWindow(holder, childWindowFlags());
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWidget(form);
    sub->setSystemMenu(nullptr);
    // The style's look for every control, and the sizes the layouts ask
    // for, worked out now rather than when it shows.
    sub->ensurePolished();
    (void)sub->sizeHint();
    fit(sub);
    return sub;
}

bool FormStock::makeOne()
{
    for (const QString& name : classes_) {
        if (ready_.value(name))
            continue;
        QMdiSubWindow* sub = makeNow(name);
        if (!sub)
            continue;
        draw(sub);
        ready_.insert(name, sub);
        return true;
    }
    // Forms made before the area took its present size.
    for (auto it = ready_.cbegin(); it != ready_.cend(); ++it) {
        QMdiSubWindow* sub = it.value();
        if (sub && misfits(it.key(), sub)) {
            fit(sub);
            draw(sub);
            return true;
        }
    }
    return false;
}

bool FormStock::hasWork() const
{
    for (const QString& name : classes_) {
        const QMdiSubWindow* sub = ready_.value(name);
        if (!sub || misfits(name, sub))
            return true;
    }
    return false;
}

bool FormStock::misfits(const QString& className, const QMdiSubWindow* sub) const
{
    const QSize size = formSize(className);
    return sub->widget() && size.isValid() && sub->widget()->size() != size;
}

void FormStock::fitTo(const QString& className, const QSize& formSize)
{
    if (formSize.isValid() && !formSize.isEmpty())
        sizes_.insert(canonical(className), formSize);
}

QSize FormStock::formSize(const QString& className) const
{
    if (const auto it = sizes_.constFind(canonical(className)); it != sizes_.constEnd())
        return it.value();
    // Maximised, a sub-window fills the area.
    return area_ ? area_->viewport()->size() : QSize();
}

void FormStock::fit(QMdiSubWindow* sub)
{
    auto* form = qobject_cast<TFrmBloco*>(sub->widget());
    if (!form)
        return;
    const QSize size = formSize(form->className());
    if (!size.isValid())
        return;
    // The sub-window's frame and title bar around the form, as it stands
    // off screen; maximised in the area it has none, and the form fills it.
    sub->resize(size.grownBy(sub->contentsMargins()));
}

void FormStock::draw(QMdiSubWindow* sub)
{
    QWidget* form = sub->widget();
    if (!form || form->size().isEmpty())
        return;
    if (scratch_.width() < form->width() || scratch_.height() < form->height())
        scratch_ = QImage(form->size().expandedTo(scratch_.size()), QImage::Format_ARGB32_Premultiplied);
    // Drawing lays out the hidden form at its size (every pending resize
    // sent, every layout activated) and fills the caches the first paint
    // on screen would fill.
    QPainter painter(&scratch_);
    form->render(&painter);
}

void FormStock::refillAfter(QWidget* shown)
{
    delete paintWatch_.data();
    timer_.start(kRefillFallbackMs);
    if (shown)
        paintWatch_ = afterPaint(shown, [this] { timer_.start(0); });
}

QObject* afterPaint(QWidget* shown, std::function<void()> step) { return new FirstPaint(shown, std::move(step)); }

int FormStock::ready() const
{
    int n = 0;
    for (const QPointer<QMdiSubWindow>& sub : ready_)
        n += sub ? 1 : 0;
    return n;
}

bool FormStock::isReady(const QString& className) const { return !ready_.value(canonical(className)).isNull(); }

void FormStock::refillStep()
{
    // One form per pass of the event loop: a click or a key waits for one
    // form at most.
    if (makeOne())
        timer_.start(0);
    else
        scratch_ = QImage();
}

void openPrepared(BlockArea* area, QMdiSubWindow* sub, const QString& className)
{
    QWidget* holder = sub->parentWidget();
    area->registerReference(className, sub->widget());
    area->addSubWindow(sub);
    if (holder && holder->objectName() == QLatin1String(kHolderName) && holder->children().isEmpty())
        delete holder;
    sub->showMaximized();
}

} // namespace orv::entry
