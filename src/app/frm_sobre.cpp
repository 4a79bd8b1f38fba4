#include "app/frm_sobre.h"

#include "orv_version.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace orv::app {

TFrmSobre::TFrmSobre(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmSobre"));
    setWindowTitle(QStringLiteral("Sobre o Programa"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("ProgramIcon"));
    logo->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(64, 64));

    auto* maker = new QLabel(QStringLiteral("ZOLT"), this);
    maker->setObjectName(QStringLiteral("Copyright"));
    QFont f = maker->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    maker->setFont(f);
    ProductName = new QLabel(this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    ProductName->setText(QStringLiteral("ORV 2005 - Pesquisa de ORV"));
    auto* modulo = new QLabel(QStringLiteral("Módulo Informante"), this);
    modulo->setObjectName(QStringLiteral("Comments"));
    Version =
        new QLabel(QStringLiteral("Ver %1  - %2").arg(QStringLiteral(ORV_VERSION), QStringLiteral("01/2005")), this);
    Version->setObjectName(QStringLiteral("Version"));

    auto* textos = new QVBoxLayout;
    for (QLabel* l : {maker, ProductName, modulo, Version})
        textos->addWidget(l);
    auto* topo = new QHBoxLayout;
    topo->addWidget(logo, 0, Qt::AlignTop);
    topo->addSpacing(12);
    topo->addLayout(textos, 1);

    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    botoes->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(botoes);
    adjustSize();
    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

} // namespace orv::app
