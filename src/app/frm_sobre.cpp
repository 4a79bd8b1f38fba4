/*
 * Builds the complete about box in its constructor: labels stacked beside an icon, then an OK
 * button, then sizing and placing. Showing it is left to the caller, and closing it frees it.
 */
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

// With CustomizeWindowHint the default title-bar controls go; WindowTitleHint then brings back the
// title alone.
TFrmSobre::TFrmSobre(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmSobre"));
    setWindowTitle(QStringLiteral("Sobre o Programa"));
    // Closing deletes the object, so it must be created with new and no plain pointer used
    // afterwards.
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
    auto* module = new QLabel(QStringLiteral("Módulo Informante"), this);
    module->setObjectName(QStringLiteral("Comments"));
    // Both values go into one arg() call, so a percent sign inside the first could not be taken
    // for %2.
    Version =
        new QLabel(QStringLiteral("Ver %1  - %2").arg(QStringLiteral(ORV_VERSION), QStringLiteral("01/2005")), this);
    Version->setObjectName(QStringLiteral("Version"));

    auto* texts = new QVBoxLayout;
    for (QLabel* l : {maker, ProductName, module, Version})
        texts->addWidget(l);
    auto* top = new QHBoxLayout;
    top->addWidget(logo, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // The size must be settled before centring. On a 1920x1040 area at 0,0 a 300x200 box moves to
    // 959-149, 519-99, that is 810,420.
    adjustSize();
    if (QScreen* display = QGuiApplication::primaryScreen())
        move(display->availableGeometry().center() - rect().center());
}

} // namespace orv::app
