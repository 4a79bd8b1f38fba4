// The specialties picker of block 03 ("Ver Tipos"): a modal check list of
// the form type's specialty codes. Confirming gathers the codes of the
// ticked lines, refusing more ticks than the block has empty boxes.
#pragma once

#include "store/fwd.h"

#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class QFrame;
class QListWidget;
class QToolButton;

namespace orv::entry {

class TfrmTiposEspecialidades : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTiposEspecialidades(store::Prompter& prompter, QWidget* parent = nullptr);

    // One unticked line per entry.
    void fill(const std::vector<std::string>& lines);

    // How many lines may be ticked (the empty specialty boxes).
    int limit = 0;
    // After OK: the first three characters of each ticked line, joined by ",".
    QString result;

    QFrame* PanelBotoes = nullptr;
    QToolButton* SpeedButtonConfirmar = nullptr;
    QToolButton* SpeedButtonCancelar = nullptr;
    QListWidget* CheckListBoxEspecialidades = nullptr;

    void SpeedButtonConfirmarClick();
    void SpeedButtonCancelarClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    store::Prompter& prompter_;
};

} // namespace orv::entry
