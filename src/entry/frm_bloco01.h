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
    explicit TFrmBloco01(ui::Context& context, QWidget* parent = nullptr);
    ~TFrmBloco01() override;

    // Binds the boxes to T_0104, sets the opening state, shows the dialog
    // without blocking and focuses the form type.
    void start();

    QGroupBox* Tipo_Form = nullptr;
    QRadioButton* rbHospital = nullptr;
    QRadioButton* rbDiagnose = nullptr;
    QRadioButton* rbSimplified = nullptr;
    QLabel* lblDescricao = nullptr;
    QGroupBox* V012 = nullptr;
    QRadioButton* rbSingle = nullptr;
    QRadioButton* rbOutsourced = nullptr;
    QRadioButton* rbWithOutsourcing = nullptr;
    QGroupBox* GBV013 = nullptr;
    std::array<QCheckBox*, 4> V013{}; // V013A .. V013D
    ui::TDBEdit* V012A = nullptr;
    ui::TDBEdit* V015 = nullptr;
    QLineEdit* NUMCAD = nullptr;
    QLineEdit* V028 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    ui::TDataSource* Dtstbl0104 = nullptr;

    const std::string& establishmentType() const { return establishmentType_; }
    const std::string& outsourcingFlag(int i) const { return flags_.at(static_cast<std::size_t>(i)); }
    const std::string& cnpjDigits() const { return cnpjDigits_; }

    // The CNPJ box's text with its punctuation and a blank for every digit
    // not typed, as the checks read it.
    QString cnpjText() const;

    void reject() override; // "Cancel" and Esc

signals:
    // The dialog is closing: after a successful "OK" (true) or a cancel.
    void closed(bool created);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The constructor's parts, top to bottom.
    QLabel* buildTitle();
    void buildWelcome(QVBoxLayout* body);
    void buildFormType(QVBoxLayout* body);
    void buildEstablishment(QVBoxLayout* body);
    void buildOutsourcing(QVBoxLayout* body);
    void buildNumbers(QVBoxLayout* body);
    void buildButtons(QVBoxLayout* body);
    ui::TDBEdit* numberBox(const char* field);
    void setOptionHeights();
    void setTabChain();
    void connectAnswers();
    // The opening state: the answers below the form type closed.
    void lockAnswers();

    void chooseFormType(int id);
    void chooseEstablishment(int id);
    void restart(bool full);
    void leaveTotal(ui::TDBEdit* box, const char* question);
    void leaveNumCad();
    bool leaveCnpj();
    void ok();
    bool saveQuestionnaire();
    void finish(bool created);

    void focusFormType();
    void message(const char* text);
    void paint(QLineEdit* box, bool enabled);
    void clearV012Selection();
    int establishment() const; // 0, 1, 2; -1 when none

    ui::Context& context_;
    store::TDataModuleORV& data_;
    store::Prompter& prompter_;
    QButtonGroup* typeGroup_ = nullptr;
    QButtonGroup* groupV012_ = nullptr;
    std::string establishmentType_;
    std::array<std::string, 4> flags_;
    std::string cnpjDigits_;
    bool ended_ = false;
    bool checking_ = false;
};

} // namespace orv::entry
