#include "entry/forms/form_frame.h"

#include <QFrame>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

namespace orv::entry {

namespace {

const char* const kPanelProperty = "orvPainel";

void paint(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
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

QMdiSubWindow* openAsChild(BlockArea* area, QWidget* form, const QString& className)
{
    area->registerReference(className, form);
    // A title bar stays only for the caption; no icon and no buttons.
    const Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    QMdiSubWindow* sub = area->addSubWindow(form, flags);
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
            // The box itself keeps the application's palette: its scroll bars
            // inherit it unchanged and so share the style's cached pixmaps,
            // where a palette of their own would add new ones for every form
            // ever opened.
            paint(box->viewport(), colour);
            if (box->widget())
                paint(box->widget(), colour);
        }
    }
}

} // namespace orv::entry
