#include "app/rule_marks.h"

#include "ui/db_data_source.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QSet>

namespace orv::app {

namespace {

// A frame drawn over a control, on the control's parent, following it as
// the layout moves it; it lets every click through.
class MarcaCampo : public QWidget {
public:
    explicit MarcaCampo(QWidget* alvo) : QWidget(alvo->parentWidget()), alvo_(alvo)
    {
        setObjectName(QStringLiteral("marcaCampo"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        alvo->installEventFilter(this);
        acompanha();
        show();
        raise();
    }
    QWidget* alvo() const { return alvo_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == alvo_) {
            switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                acompanha();
                break;
            default:
                break;
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QPen caneta{QColor::fromRgb(corMarcaRgb)};
        caneta.setWidth(2);
        p.setPen(caneta);
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }

private:
    void acompanha()
    {
        if (!alvo_)
            return;
        setGeometry(alvo_->geometry().adjusted(-3, -3, 3, 3));
        setVisible(!alvo_->isHidden());
        raise();
    }
    QPointer<QWidget> alvo_;
};

} // namespace

QWidget* marcaCamposDaRegra(QWidget* form, const QStringList& campos)
{
    if (!form || campos.isEmpty())
        return nullptr;
    QSet<QString> nomes;
    for (const QString& c : campos)
        nomes.insert(c.toUpper());

    QList<QWidget*> achados;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        auto* c = dynamic_cast<ui::TDBControl*>(w);
        if (!c)
            continue;
        const QString campo = (c->dataField().isEmpty() ? w->objectName() : c->dataField()).toUpper();
        if (nomes.contains(campo) && !w->isHidden())
            achados << w;
    }
    for (QWidget* w : achados)
        if (w->parentWidget())
            new MarcaCampo(w);

    // The first in tab order that can take the focus.
    QWidget* primeiro = nullptr;
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
        for (QWidget* a : achados) {
            if ((w == a || a->isAncestorOf(w)) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
                primeiro = a;
                break;
            }
        }
        if (primeiro)
            break;
    }
    if (!primeiro)
        return nullptr;
    primeiro->setFocus(Qt::OtherFocusReason);
    for (QWidget* p = primeiro->parentWidget(); p; p = p->parentWidget())
        if (auto* caixa = qobject_cast<QScrollArea*>(p)) {
            caixa->ensureWidgetVisible(primeiro);
            break;
        }
    return primeiro;
}

QList<QWidget*> controlesMarcados(const QWidget* form)
{
    QList<QWidget*> out;
    if (!form)
        return out;
    for (QWidget* w : form->findChildren<QWidget*>(QStringLiteral("marcaCampo")))
        if (auto* m = dynamic_cast<MarcaCampo*>(w); m && m->alvo())
            out << m->alvo();
    return out;
}

} // namespace orv::app
