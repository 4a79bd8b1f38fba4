#include "app/rule_marks.h"

#include "ui/db_data_source.h"

#include <QApplication>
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
    // A ring marks the focused box and goes when the box loses the focus.
    FieldMark(QWidget* target, QWidget* host, bool ring = false) : QWidget(host), target_(target), ring_(ring)
    {
        setObjectName(ring ? QStringLiteral("focusRing") : QStringLiteral("fieldMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        for (QWidget* w = target; w && w != host; w = w->parentWidget())
            w->installEventFilter(this);
        if (ring)
            connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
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
        QPen pen{QColor::fromRgb(ring_ ? ringColourRgb : markColourRgb)};
        const int width = ring_ ? 3 : 2;
        pen.setWidth(width);
        painter.setPen(pen);
        const int inset = (width + 1) / 2;
        painter.drawRect(rect().adjusted(inset, inset, -inset, -inset));
    }

private:
    // The ring goes once the focus is on another box of the same window. No
    // focus at all, or focus in another window (the error list, a popup of
    // the box's own), leaves the box the focused one of its window.
    void focusMoved(QWidget* now)
    {
        if (!now || !target_ || now == target_ || target_->isAncestorOf(now) || now->window() != target_->window())
            return;
        setObjectName(QString());
        hide();
        deleteLater();
    }
    void follow()
    {
        if (!target_ || !parentWidget())
            return;
        const QPoint origem = target_->mapTo(parentWidget(), QPoint(0, 0));
        const int margin = ring_ ? 6 : 3;
        setGeometry(QRect(origem, target_->size()).adjusted(-margin, -margin, margin, margin));
        setVisible(target_->isVisibleTo(parentWidget()));
        raise();
    }
    QPointer<QWidget> target_;
    bool ring_ = false;
};

// The first control of `among` in the form's tab order that can take the
// focus, or nullptr.
QWidget* firstInTabOrder(QWidget* form, const QList<QWidget*>& among)
{
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
        for (QWidget* f : among)
            if ((w == f || f->isAncestorOf(w)) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
                return f;
    return nullptr;
}

QString fieldOf(QWidget* w)
{
    auto* c = dynamic_cast<ui::TDBControl*>(w);
    return (c->dataField().isEmpty() ? w->objectName() : c->dataField()).toUpper();
}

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

QWidget* markRuleFields(QWidget* form, const QStringList& fields, const QList<QStringList>& preferred)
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
        if (names.contains(fieldOf(w)) && !w->isHidden())
            found << w;
    }
    for (QWidget* w : found)
        if (w->parentWidget())
            new FieldMark(w, markHost(w, form));

    QWidget* first = nullptr;
    for (const QStringList& group : preferred) {
        QSet<QString> wanted;
        for (const QString& f : group)
            wanted.insert(f.toUpper());
        QList<QWidget*> among;
        for (QWidget* w : found)
            if (wanted.contains(fieldOf(w)))
                among << w;
        if ((first = firstInTabOrder(form, among)))
            break;
    }
    if (!first)
        first = firstInTabOrder(form, found);
    if (!first)
        return nullptr;
    for (QWidget* old : form->findChildren<QWidget*>(QStringLiteral("focusRing"))) {
        old->setObjectName(QString());
        old->deleteLater();
    }
    first->setFocus(Qt::OtherFocusReason);
    if (first->parentWidget())
        new FieldMark(first, markHost(first, form), true);
    for (QWidget* p = first->parentWidget(); p; p = p->parentWidget())
        if (auto* box = qobject_cast<QScrollArea*>(p)) {
            box->ensureWidgetVisible(first);
            break;
        }
    return first;
}

QWidget* ringedControl(const QWidget* form)
{
    if (!form)
        return nullptr;
    for (QWidget* w : form->findChildren<QWidget*>(QStringLiteral("focusRing")))
        if (auto* m = dynamic_cast<FieldMark*>(w); m && m->target())
            return m->target();
    return nullptr;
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
