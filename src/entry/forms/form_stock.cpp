#include "entry/forms/form_stock.h"

#include "catalogue/catalogue.h"
#include "entry/forms/block_forms.h"
#include "entry/forms/form_frame.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QWidget>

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

// Starts the refill once the form it watches has been drawn, then goes.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* watched, QTimer& timer) : QObject(watched), timer_(timer) { watched->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // Zero: on the event loop's next pass, after this paint.
            timer_.start(0);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTimer& timer_;
};

} // namespace

FormStock::FormStock(ui::Context& context) : context_(context)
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

bool FormStock::makeOne()
{
    for (const QString& name : classes_) {
        if (ready_.value(name))
            continue;
        TFrmBloco* form = makeBlockForm(name, context_);
        if (!form)
            continue;
        auto* holder = new QWidget;
        holder->setObjectName(QLatin1String(kHolderName));
        auto* sub = new QMdiSubWindow(holder, childWindowFlags());
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWidget(form);
        sub->setSystemMenu(nullptr);
        // The style's look for every control, and the sizes the layouts
        // ask for, worked out now rather than at the click.
        sub->ensurePolished();
        (void)sub->sizeHint();
        ready_.insert(name, sub);
        return true;
    }
    return false;
}

void FormStock::refillAfter(QWidget* shown)
{
    delete paintWatch_.data();
    timer_.start(kRefillFallbackMs);
    if (shown)
        paintWatch_ = new FirstPaint(shown, timer_);
}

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
