/*
 * Shows a fixed-size modal check list and turns the ticked lines into a comma-separated string of
 * codes. The lines come in through fill, and the caller sets limit before the clerk confirms. The
 * confirm button and the Enter key, caught by an event filter on the list, lead to the same
 * handler, which gathers the codes, compares the number of ticks with limit and then either warns
 * or accepts. The caller reads result once the dialog has been accepted.
 */
#include "entry/picker.h"

#include <QKeyEvent>
#include <QShowEvent>

#include "entry/forms/form_frame.h"
#include "store/prompter.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::entry {

// The prompter is kept by reference, so it must outlive the dialog. The widgets made here have Qt
// parents and are deleted with the dialog.
TfrmTiposEspecialidades::TfrmTiposEspecialidades(store::Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      prompter_(prompter)
{
    setObjectName(QStringLiteral("frmTiposEspecialidades"));
    setWindowTitle(QStringLiteral("Tipos de Especialidades"));
    setModal(true);
    // The block forms' font, so that the list reads like the form it serves.
    setFont(entry::formFont());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PanelBotoes = new QFrame(this);
    PanelBotoes->setObjectName(QStringLiteral("PanelBotoes"));
    PanelBotoes->setFrameShape(QFrame::Panel);
    PanelBotoes->setFrameShadow(QFrame::Raised);
    auto* bar = new QHBoxLayout(PanelBotoes);
    bar->setContentsMargins(4, 2, 4, 2);
    // Reads PanelBotoes through this, so the panel must exist before the first call.
    auto button = [this](const char* name, const QString& hint, QStyle::StandardPixmap picture) {
        auto* b = new QToolButton(PanelBotoes);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(picture));
        b->setAutoRaise(true);
        return b;
    };
    SpeedButtonConfirmar = button("SpeedButtonConfirmar", QStringLiteral(" Confirmar "), QStyle::SP_DialogApplyButton);
    SpeedButtonCancelar = button("SpeedButtonCancelar", QStringLiteral(" Cancelar "), QStyle::SP_DialogCancelButton);
    bar->addWidget(SpeedButtonConfirmar);
    bar->addWidget(SpeedButtonCancelar);
    bar->addStretch(1);
    layout->addWidget(PanelBotoes);

    CheckListBoxEspecialidades = new QListWidget(this);
    CheckListBoxEspecialidades->setObjectName(QStringLiteral("CheckListBoxEspecialidades"));
    layout->addWidget(CheckListBoxEspecialidades, 1);
    // The filter sees a key before the list does, which lets Enter confirm while the list has the
    // focus.
    CheckListBoxEspecialidades->installEventFilter(this);

    connect(SpeedButtonConfirmar, &QToolButton::clicked, this, &TfrmTiposEspecialidades::SpeedButtonConfirmarClick);
    connect(SpeedButtonCancelar, &QToolButton::clicked, this, &TfrmTiposEspecialidades::SpeedButtonCancelarClick);

    // A fixed frame, centred on the screen.
    const QSize size(640, 420);
    setFixedSize(size);
    // Without a primary screen the dialog is not moved, and its placement is left to the window
    // system.
    if (QScreen* display = QGuiApplication::primaryScreen())
        move(display->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
}

// Replaces the whole list, so earlier ticks are lost. The text is read as UTF-8, which the
// accented names need.
void TfrmTiposEspecialidades::fill(const std::vector<std::string>& lines)
{
    CheckListBoxEspecialidades->clear();
    for (const std::string& line : lines) {
        auto* item = new QListWidgetItem(QString::fromStdString(line), CheckListBoxEspecialidades);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // An item shows a check box only once it has a check state; the checkable flag alone draws
        // none.
        item->setCheckState(Qt::Unchecked);
    }
    // The clerk starts on the list: arrows move, Space ticks, Enter confirms.
    if (CheckListBoxEspecialidades->count() > 0)
        CheckListBoxEspecialidades->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    CheckListBoxEspecialidades->setFocus(Qt::OtherFocusReason);
}

void TfrmTiposEspecialidades::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Repeated at each show, so that a dialog reopened without a refill also starts on the list.
    CheckListBoxEspecialidades->setFocus(Qt::OtherFocusReason);
}

bool TfrmTiposEspecialidades::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CheckListBoxEspecialidades && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SpeedButtonConfirmarClick();
            // Returning true ends the key press here, so it does not go on to the list as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmTiposEspecialidades::SpeedButtonConfirmarClick()
{
    result.clear();
    int tickedOnes = 0;
    for (int i = 0; i < CheckListBoxEspecialidades->count(); ++i) {
        const QListWidgetItem* item = CheckListBoxEspecialidades->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        ++tickedOnes;
        // "102 - Cardiologia" adds "102,", so each line must begin with a three-character code.
        result += item->text().left(3) + QLatin1Char(',');
    }
    // With limit 2, three ticks bring the warning and the dialog stays open with its ticks, ready
    // for correction. Having no ticks passes even when limit is 0, and gives an empty result.
    if (tickedOnes > limit) {
        prompter_.warn(std::string("ZOLT - ORV 2005"),
                       "Permitida somente a seleção de " + std::to_string(limit) + " Especialidade(s).");
        return;
    }
    // Drops the comma after the last code: "102,117," becomes "102,117".
    if (result.endsWith(QLatin1Char(',')))
        result.chop(1);
    accept();
}

// Leaves result untouched, so the caller must tell a cancel by the dialog's return code.
void TfrmTiposEspecialidades::SpeedButtonCancelarClick() { reject(); }

} // namespace orv::entry
