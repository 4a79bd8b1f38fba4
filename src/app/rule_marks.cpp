#include "app/rule_marks.h"

#include "ui/db_data_source.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QSet>

namespace orv::app {

namespace {

// A frame drawn around a control, on a holder wide enough for the whole
// frame (the content of the form's scroll box): drawn on the control's own
// parent, a tight cell would clip all but one side. It follows the control
// as the layouts move it and its holders, and lets every click through.
class FieldMark : public QWidget {
public:
    FieldMark(QWidget* target, QWidget* host) : QWidget(host), target_(target)
    {
        setObjectName(QStringLiteral("fieldMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        for (QWidget* w = target; w && w != host; w = w->parentWidget())
            w->installEventFilter(this);
        follow();
        show();
        raise();
    }
    QWidget* target() const { return target_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            follow();
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QPen pen{QColor::fromRgb(markColourRgb)};
        pen.setWidth(2);
        painter.setPen(pen);
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }

private:
    void follow()
    {
        if (!target_ || !parentWidget())
            return;
        const QPoint origem = target_->mapTo(parentWidget(), QPoint(0, 0));
        setGeometry(QRect(origem, target_->size()).adjusted(-3, -3, 3, 3));
        setVisible(target_->isVisibleTo(parentWidget()));
        raise();
    }
    QPointer<QWidget> target_;
};

// Where a control's frame is drawn: the content of the scroll box around
// it, else the form.
QWidget* markHost(QWidget* control, QWidget* form)
{
    for (QWidget* p = control->parentWidget(); p && p != form; p = p->parentWidget())
        if (auto* box = qobject_cast<QScrollArea*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
            box && box->widget() == p)
            return p;
    return form;
}

} // namespace

QWidget* markRuleFields(QWidget* form, const QStringList& fields)
{
    if (!form || fields.isEmpty())
        return nullptr;
    QSet<QString> names;
    for (const QString& f : fields)
        names.insert(f.toUpper());

    QList<QWidget*> found;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        auto* c = dynamic_cast<ui::TDBControl*>(w);
        if (!c)
            continue;
        const QString field = (c->dataField().isEmpty() ? w->objectName() : c->dataField()).toUpper();
        if (names.contains(field) && !w->isHidden())
            found << w;
    }
    for (QWidget* w : found)
        if (w->parentWidget())
            new FieldMark(w, markHost(w, form));

    // The first in tab order that can take the focus.
    QWidget* first = nullptr;
    for (QWidget* w = form->nextInFocusChain(); w && w != form && !first; w = w->nextInFocusChain())
        for (QWidget* f : found)
            if ((w == f || f->isAncestorOf(w)) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
                first = f;
                break;
            }
    if (!first)
        return nullptr;
    first->setFocus(Qt::OtherFocusReason);
    for (QWidget* p = first->parentWidget(); p; p = p->parentWidget())
        if (auto* box = qobject_cast<QScrollArea*>(p)) {
            box->ensureWidgetVisible(first);
            break;
        }
    return first;
}

QList<QWidget*> markedControls(const QWidget* form)
{
    QList<QWidget*> out;
    if (!form)
        return out;
    for (QWidget* w : form->findChildren<QWidget*>(QStringLiteral("fieldMark")))
        if (auto* m = dynamic_cast<FieldMark*>(w); m && m->target())
            out << m->target();
    return out;
}

} // namespace orv::app
