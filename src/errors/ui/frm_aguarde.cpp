/*
 * Builds the wait window and keeps it painted while a check holds the thread. The constructor lays
 * out the labels and an empty bar; present() then places and draws the window, and step() moves
 * the bar. Since the event loop does not turn during the run, both paint directly instead of
 * waiting for queued paint events.
 */
#include "errors/ui/frm_aguarde.h"

#include "check/run.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QVBoxLayout>

namespace orv::errors {

TFrmAguarde::TFrmAguarde(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmAguarde"));
    setWindowTitle(QStringLiteral("ORV 2005"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));

    Label3 = new QLabel(QStringLiteral("Aguarde por favor"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont large = Label3->font();
    large.setBold(true);
    large.setPointSize(large.pointSize() + 4);
    Label3->setFont(large);

    Label1 = new QLabel(QStringLiteral("Verificando dados do Estabelecimento..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, check::progressMaximum);
    ProgressBar1->setValue(0);
    ProgressBar1->setMinimumWidth(320);

    auto* texts = new QVBoxLayout;
    texts->addWidget(Label3);
    texts->addWidget(Label1);
    auto* top = new QHBoxLayout;
    top->addWidget(Image1);
    top->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ProgressBar1);
}

void TFrmAguarde::present()
{
    // The size must be settled before centring, which uses rect(). For a parent frame of 800x600
    // at 0,0 and a 400x120 window, the centres are (399,299) and (199,59), so the window moves to
    // (200,240).
    adjustSize();
    if (QWidget* parent = parentWidget()) {
        QRect r = parent->frameGeometry();
        move(r.center() - rect().center());
    }
    show();
    Image1->repaint();
    Label1->repaint();
    Label3->repaint();
    // Lets the window system's pending events through, while clicks and keys stay queued until
    // later.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmAguarde::step()
{
    if (ProgressBar1->value() < ProgressBar1->maximum())
        ProgressBar1->setValue(ProgressBar1->value() + 1);
    // repaint() draws now; update() would only queue a paint event.
    if (isVisible())
        ProgressBar1->repaint();
}

} // namespace orv::errors
