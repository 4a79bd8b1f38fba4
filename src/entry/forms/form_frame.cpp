#include "entry/forms/form_frame.h"

#include <QFrame>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

namespace orv::forms {

namespace {

const char* const kPanelProperty = "orvPainel";

QMap<QString, QPointer<QWidget>>& references()
{
    static QMap<QString, QPointer<QWidget>> refs;
    return refs;
}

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

QMdiSubWindow* abreComoFilha(QMdiArea* area, QWidget* form)
{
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
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        sub->setAttribute(Qt::WA_DeleteOnClose);
    // The reference is kept under the program's class name, without the
    // C++ namespace ("orv::forms::TFrmBloco05" is "TFrmBloco05").
    QString cls = QString::fromLatin1(form->metaObject()->className());
    cls = cls.mid(cls.lastIndexOf(QLatin1Char(':')) + 1);
    limpaReferencia(cls, form);
}

QWidget* formAberto(const QString& className)
{
    auto it = references().find(className);
    return it == references().end() ? nullptr : it.value().data();
}

QWidget* formAberto()
{
    for (const auto& w : references())
        if (w)
            return w.data();
    return nullptr;
}

void registraReferencia(const QString& className, QWidget* form) { references()[className] = form; }

void limpaReferencia(const QString& className, QWidget* form)
{
    auto it = references().find(className);
    if (it != references().end() && (it.value().isNull() || it.value().data() == form))
        references().erase(it);
}

void marcaPainel(QFrame* panel) { panel->setProperty(kPanelProperty, true); }

bool ePainel(const QWidget* widget) { return widget->property(kPanelProperty).toBool(); }

void pintaPaineis(QWidget* form, const QColor& colour)
{
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (ePainel(w)) {
            paint(w, colour);
        } else if (auto* box = qobject_cast<QScrollArea*>(w)) {
            paint(box, colour);
            paint(box->viewport(), colour);
            if (box->widget())
                paint(box->widget(), colour);
        }
    }
}

} // namespace orv::forms
