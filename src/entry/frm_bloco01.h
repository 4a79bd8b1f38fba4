// The identification dialog (block 01): creates the one questionnaire of
// the installation. The clerk gives the form type, the establishment type
// and its outsourcing, the cadastral number and the CNPJ from the diskette's
// label; "OK" checks them in a fixed order and writes the identification
// into all ten tables. Each answer resets the answers below it.
#pragma once

#include "store/fwd.h"

#include <QDialog>

#include <array>
#include <string>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace orv {
namespace ui {
class Context;
class TDataSource;
class TDBEdit;
} // namespace ui
} // namespace orv

namespace orv::entry {

class TFrmBloco01 : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBloco01(ui::Context& contexto, QWidget* parent = nullptr);
    ~TFrmBloco01() override;

    // Binds the boxes to T_0104, sets the opening state, shows the dialog
    // without blocking and focuses the form type.
    void abre();

    QGroupBox* Tipo_Form = nullptr;
    QRadioButton* rbHospitalar = nullptr;
    QRadioButton* rbDiagnose = nullptr;
    QRadioButton* rbSimplificado = nullptr;
    QLabel* lblDescricao = nullptr;
    QGroupBox* V012 = nullptr;
    QRadioButton* rbUnico = nullptr;
    QRadioButton* rbTerceirizado = nullptr;
    QRadioButton* rbComTerceirizacao = nullptr;
    QGroupBox* GBV013 = nullptr;
    std::array<QCheckBox*, 4> V013{}; // V013A .. V013D
    ui::TDBEdit* V012A = nullptr;
    ui::TDBEdit* V015 = nullptr;
    QLineEdit* NUMCAD = nullptr;
    QLineEdit* V028 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    ui::TDataSource* Dtstbl0104 = nullptr;

    const std::string& tipoEstabelecimento() const { return tipoEstabelecimento_; }
    const std::string& flagTerceirizacao(int i) const { return flags_.at(static_cast<std::size_t>(i)); }
    const std::string& cnpjDigitos() const { return cnpjDigitos_; }

    // The CNPJ box's text with its punctuation and a blank for every digit
    // not typed, as the checks read it.
    QString textoCNPJ() const;

    void reject() override; // "Cancel" and Esc

signals:
    // The dialog is closing: after a successful "OK" (true) or a cancel.
    void fechado(bool criado);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The constructor's parts, top to bottom.
    QLabel* buildTitle();
    void buildWelcome(QVBoxLayout* corpo);
    void buildFormType(QVBoxLayout* corpo);
    void buildEstablishment(QVBoxLayout* corpo);
    void buildOutsourcing(QVBoxLayout* corpo);
    void buildNumbers(QVBoxLayout* corpo);
    void buildButtons(QVBoxLayout* corpo);
    ui::TDBEdit* numberBox(const char* campo);
    void setOptionHeights();
    void setTabChain();
    void connectAnswers();
    // The opening state: the answers below the form type closed.
    void lockAnswers();

    void escolheTipoForm(int id);
    void escolheEstabelecimento(int id);
    void reinicia(bool completo);
    void saiDeTotal(ui::TDBEdit* box, const char* pergunta);
    void saiDeNumCad();
    bool saiDeCNPJ();
    void ok();
    bool gravaQuestionario();
    void encerra(bool criado);

    void focaTipoForm();
    void mensagem(const char* texto);
    void pinta(QLineEdit* box, bool habilitado);
    void limpaSelecaoV012();
    int estabelecimento() const; // 0, 1, 2; -1 when none

    ui::Context& contexto_;
    store::TDataModuleORV& dados_;
    store::Prompter& prompter_;
    QButtonGroup* grupoTipo_ = nullptr;
    QButtonGroup* grupoV012_ = nullptr;
    std::string tipoEstabelecimento_;
    std::array<std::string, 4> flags_;
    std::string cnpjDigitos_;
    bool encerrado_ = false;
    bool verificando_ = false;
};

} // namespace orv::entry
