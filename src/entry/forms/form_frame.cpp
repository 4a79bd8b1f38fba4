#include "entry/forms/form_frame.h"

#include <QEvent>
#include <QFrame>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

namespace orv::entry {

namespace {

const char* const kPanelProperty = "orvPainel";
const char* const kColourProperty = "orvCorPainel";

// Fills a widget with its panel colour before the widget draws itself. The
// colour is not put in the widget's palette: every control inside would
// inherit that palette, and the style keeps what it draws (a drop-down's
// frame, a scroll bar) under each palette it meets, so a new palette for
// every form built would leave a new set of pixmaps at every block switch.
class PanelFill : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* w = static_cast<QWidget*>(watched);
            const QColor colour = w->property(kColourProperty).value<QColor>();
            if (colour.isValid()) {
                QPainter painter(w);
                painter.fillRect(static_cast<QPaintEvent*>(event)->rect(), colour);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

void paint(QWidget* w, const QColor& colour)
{
    if (!w->property(kColourProperty).isValid())
        w->installEventFilter(new PanelFill(w));
    if (w->property(kColourProperty).value<QColor>() == colour)
        return;
    w->setProperty(kColourProperty, colour);
    w->update();
}

} // namespace

QFont formFont()
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(11);
    return f;
}

QFont headerFont()
{
    QFont f = formFont();
    f.setPixelSize(13);
    f.setBold(true);
    return f;
}

QWidget* BlockArea::openForm(const QString& className) const
{
    auto it = references_.find(className);
    return it == references_.end() ? nullptr : it.value().data();
}

void BlockArea::registerReference(const QString& className, QWidget* form) { references_[className] = form; }

void BlockArea::clearReference(const QWidget* form)
{
    for (auto it = references_.begin(); it != references_.end();)
        it = it.value().isNull() || it.value().data() == form ? references_.erase(it) : std::next(it);
}

Qt::WindowFlags childWindowFlags() { return Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint; }

QMdiSubWindow* openAsChild(BlockArea* area, QWidget* form, const QString& className)
{
    area->registerReference(className, form);
    QMdiSubWindow* sub = area->addSubWindow(form, childWindowFlags());
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setSystemMenu(nullptr);
    sub->showMaximized();
    return sub;
}

void FormClose(QWidget* form)
{
    if (!form)
        return;
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
        sub->setAttribute(Qt::WA_DeleteOnClose);
        if (auto* area = qobject_cast<BlockArea*>(sub->mdiArea()))
            area->clearReference(form);
    }
}

void markPanel(QFrame* panel) { panel->setProperty(kPanelProperty, true); }

bool isPanel(const QWidget* widget) { return widget->property(kPanelProperty).toBool(); }

void paintPanels(QWidget* form, const QColor& colour)
{
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (isPanel(w)) {
            paint(w, colour);
        } else if (auto* box = qobject_cast<QScrollArea*>(w)) {
            // The box itself keeps its look: only what shows behind the
            // items takes the colour.
            paint(box->viewport(), colour);
            if (box->widget())
                paint(box->widget(), colour);
        }
    }
}

} // namespace orv::entry
