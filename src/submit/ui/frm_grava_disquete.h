// The submission wizard (TfrmGravaDisquete): four pages that make the clerk
// validate the questionnaire, write the archive of the table files to an
// empty removable medium (or any empty folder), and print the delivery
// receipt. Opened modally by the main window, a fresh one each time; it
// frees itself when it closes, which empties the main window's reference.
#pragma once

#include "check/run.h"
#include "errors/ui/frm_aguarde.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace orv::ui {
class Context;
}
namespace orv::errors {
class TFrmRelacaoErros;
}
namespace orv::submit {
class TRptRecibo;
}

namespace orv::submit::ui {

// The caption of every box the wizard shows.
inline constexpr const char* wizardBoxCaption = "ORV 2005 - Módulo Informante";
inline constexpr const char* mustValidateText = "Não é possível prosseguir sem validar o Formulário.";
inline constexpr const char* notEmptyText = "O disquete para gravação dos dados deve estar vazio.";
inline constexpr const char* writtenText = "Disquete gravado com sucesso.";
inline constexpr const char* writeFailedText =
    "Não foi possível gravar o disquete.\nFavor verificar se os dados informados estão corretos.";

class TfrmGravaDisquete : public QDialog {
    Q_OBJECT
public:
    // TipoFormWizard is the session's form type as it stands now.
    explicit TfrmGravaDisquete(orv::ui::Context& context, QWidget* parent = nullptr);
    ~TfrmGravaDisquete() override;

    std::string TipoFormWizard;
    bool Validado = false;

    // What the wizard borrows from the shell: the routine that posts the
    // tables, the error list window, the rule sets (null members: the
    // program's own) and the support folder with the receipt's logo.
    std::function<bool()> saveTables;
    QPointer<errors::TFrmRelacaoErros> FrmRelacaoErros;
    check::RuleSets ruleSets;
    std::string supportFolder;
    // Shows the receipt and returns when the clerk is done with it; by
    // default the print preview, from which the clerk prints.
    std::function<void(TRptRecibo&)> showReceipt;

    // The media the drive box offers (the mounted removable ones by default).
    void fillDrives();
    // The folder the archive goes to: the chosen medium's, or what was typed.
    std::string targetFolder() const;

    // Top bar, picture, page book and bottom bar.
    QToolButton* SpeedButtonSair = nullptr;
    QLabel* Image1 = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    QPushButton* BitBtnProximo = nullptr;  // "Continua"
    QPushButton* BitBtnAnterior = nullptr; // "Retorna"
    // The pages' controls.
    QPushButton* validateButton = nullptr;
    QComboBox* ComboBoxDrive = nullptr;
    QToolButton* folderButton = nullptr; // "…": a folder chooser
    QProgressBar* AbMeter1 = nullptr;
    QPushButton* writeDiskButton = nullptr;
    QPushButton* printReceiptButton = nullptr;

    QPointer<errors::TFrmAguarde> FrmAguarde;

    // The pages by name: "Apresentacao", "Validacao", "Gravacao", "Impressao".
    QString currentPage() const;

    void nextClicked();
    void backClicked();
    void BitBtnValidarFormularioClick();
    void writeDiskClicked();
    void printReceiptClicked();
    void exitClicked();
    void folderClicked();

    // Every table of the data module closed, then opened again.
    void FechaTabelas();
    bool AbreTabelas();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildPages();
    void showPrintPreview(TRptRecibo& recibo);

    orv::ui::Context& context_;
    std::string dataFolder_;
};

} // namespace orv::submit::ui
