// The main window: the MDI parent in which the block forms open, with the
// menu and tool bar from which every command starts, the block-tree panel
// at the left and the two header labels. It lives from start-up to the end
// of the program and owns the questionnaire's lifecycle commands: creation
// through the identification dialog, removal, exit and the validation run.
#pragma once

#include "app/block_tree.h"
#include "app/frm_ajuda.h"
#include "app/frm_sobre.h"
#include "check/run.h"
#include "entry/forms/form_frame.h"
#include "entry/frm_bloco01.h"
#include "errors/ui/frm_aguarde.h"
#include "errors/ui/frm_relacao_erros.h"
#include "orv_version.h"
#include "store/fwd.h"

#include <QMainWindow>
#include <QModelIndex>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QDialog;
class QLabel;
class QMdiArea;
class QMenu;
class QPrinter;
class QPrintPreviewDialog;
class QSessionManager;
class QSplitter;
class QStandardItemModel;
class QToolBar;
class QToolButton;
class QTreeView;

namespace orv::ui {
class Context;
}

namespace orv::submit::ui {
class TfrmGravaDisquete;
}

namespace orv::print {
struct QuestionnaireOptions;
}

namespace orv::app {

inline const QString mainTitle = QStringLiteral("Versão " ORV_VERSION " de 23/05/2005 às 16:34");

class TFrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmPrincipal(ui::Context& context, QWidget* parent = nullptr);
    ~TFrmPrincipal() override;

    // The program ends: the window has closed for good (QApplication::quit
    // in the program; tests watch it).
    std::function<void()> onEnd;

    // The program is told to end with no clerk to answer (SIGTERM, SIGHUP,
    // SIGINT): the close box's way out without its question. Every zero goes
    // blank, every pending edit and open table is posted as far as it can
    // be, then onEnd. The prompter should not wait for clicks by then.
    void endUnattended();
    // The desktop session is ending (commitDataRequest). With `mayAsk` the
    // close box's way out, questions and all: false when the clerk chose to
    // stay, and the session is to be cancelled. Without it, everything is
    // posted as by endUnattended and the program stays, as the session may
    // still go on.
    bool sessionEnding(bool mayAsk);

    // Set by tests that look only at the shell; while empty the window does
    // the work itself. loadTree stands in for CarregaArvore, onPrintFilled
    // for the filled print (after the tables are posted).
    std::function<void(TFrmPrincipal&, const std::string& formType)> loadTree;
    std::function<void(TFrmPrincipal&)> onPrintFilled;

    // The program's support folder: the tree files, and help looked for last.
    QString supportFolder = defaultSupportFolder();

    // The rule sets of a validation run (null members: the program's own).
    check::RuleSets ruleSets;

    // Also hands the window's double-click to ListBoxRelacaoErrosDblClick.
    void setErrorList(errors::TFrmRelacaoErros* window);
    errors::TFrmRelacaoErros* errorList() const { return FrmRelacaoErros; }

    // Enabling of the questionnaire commands from whether T_CAD holds a
    // questionnaire and whether the block tree is shown.
    void enableCommands();
    // "Nr. Cad.: " and "Tipo Estab.: " from T_CAD, each shown once filled.
    void refreshHeader();
    void showNrCadastro(const QString& numcad);
    // Shows the tree panel and its splitter with the tree of the form type
    // and switches the commands to the state with the tree shown.
    void showTree(const std::string& formType);

    // The active block form (an MDI child), or nullptr.
    QWidget* activeBlock() const;

    bool GravaTabelas();
    bool VerificaZeros();

    // The block tree (app/block_tree.h), made with the window.
    std::unique_ptr<BlockTree> blockTree;
    bool CarregaArvore(const std::string& formType) { return blockTree->CarregaArvore(supportFolder, formType); }
    // Leaves the open block for the selected node: zero check, posting,
    // closing, then the node's block form or the instructions window.
    void TreeView1Click();
    QWidget* AbreBloco(const QString& className) { return blockTree->AbreBloco(className); }
    void closeBlocks(bool withObservations) { blockTree->closeBlocks(withObservations); }
    // The form-type label at the tool bar's right.
    void showFormType(const std::string& formType);
    QPointer<QLabel> formTypeLabelWidget;

    // A double-click on a line of the error list (error_navigation.cpp);
    // `fieldNames`: the fields the line's rule names, marked on the opened
    // form; `ruleSet` and `rule`: the rule, asked which of its boxes make it
    // fire over the answers as posted, to put the focus there.
    void ListBoxRelacaoErrosDblClick(const QString& line, const QStringList& fieldNames = {},
                                     const QString& ruleSet = {}, int rule = 0);

    // The submission wizard (submission.cpp): made unless one exists, bound
    // to the shell's posting, error list, rule sets and support folder.
    // writeDiskTriggered shows it modally; it frees itself on closing.
    submit::ui::TfrmGravaDisquete* makeWizard();
    QPointer<submit::ui::TfrmGravaDisquete> writeDiskWizard;

    // The commands, as the menu and the tool bar run them.
    void newFormTriggered();
    void newFormClicked();
    void removeDataTriggered();
    void writeDiskTriggered();
    void printerSetupTriggered();
    void EmBranco1Click();
    void Preenchido1Click();
    // The two prints of the questionnaire (printing.cpp), straight to the
    // printer chosen with "&Configurar Impressora".
    void ImprimeEmBranco();
    void ImprimePreenchido();
    // With no usable printer the clerk is told and may set one up; false:
    // nothing is to be printed.
    bool ensurePrinter();

    // How the last command ended, in the status bar until the next one
    // says otherwise (hovering the tool bar never wipes it).
    void showOutcome(const QString& text);
    QString outcome() const;
    QLabel* outcomeLabel = nullptr;
    // What the empty main window tells the clerk to do next.
    QLabel* nextStepLabel = nullptr;
    void updateNextStep();
    // The error report's preview: shown modally unless a test stands in.
    std::function<void(QPrintPreviewDialog&)> showPreview;
    // The printer set-up dialog: shown modally unless a test stands in.
    std::function<void(QDialog&)> showPrinterSetup;
    void exitTriggered();
    void Preenchimento1Click();
    void aboutTriggered();
    void spHelpClick();
    void SBValidaInformacoesClick();

    QPrinter& printer() { return *printer_; }
    store::TDataModuleORV& data() { return data_; }
    ui::Context& context() { return context_; }
    store::Prompter& prompter() { return prompter_; }

    // Menu items.
    QAction* newFormAction = nullptr;
    QAction* removeDataAction = nullptr;
    QAction* writeDiskAction = nullptr;
    QAction* printerSetupAction = nullptr;
    QMenu* printMenu = nullptr;
    QAction* printBlankAction = nullptr;
    QAction* printFilledAction = nullptr;
    QAction* exitAction = nullptr;
    QAction* fillInAction = nullptr;
    QAction* aboutAction = nullptr;

    // Tool bar.
    QToolBar* BarraFerramentas = nullptr;
    QToolButton* SBNovoFormulario = nullptr;
    QToolButton* SBTransmite = nullptr;
    QToolButton* SBValidaInformacoes = nullptr;
    QToolButton* spFilePrinterSetup = nullptr;
    QToolButton* spPrintBlank = nullptr;
    QToolButton* spPrintFilled = nullptr;
    QToolButton* spHelp = nullptr;
    QToolButton* spExit = nullptr;
    QLabel* lblNrCadastro = nullptr;
    QLabel* lblEstabelecimento = nullptr;
    // The holder of the header labels, across the rest of the tool bar.
    QWidget* headerPanel = nullptr;
    // Puts a label at the header's far right (the form type's label).
    void putInHeader(QLabel* label);

    // Block tree and MDI area.
    QSplitter* Splitter1 = nullptr;
    QWidget* Panel1 = nullptr;
    QTreeView* TreeView1 = nullptr;
    QStandardItemModel* treeModel = nullptr;
    entry::BlockArea* blockArea = nullptr;

    // Windows created on use; each reference empties itself when the window goes.
    QPointer<entry::TFrmBloco01> FrmBloco01;
    QPointer<TFrmSobre> FrmSobre;
    QPointer<HelpWindow> helpWindow;
    QPointer<errors::TFrmAguarde> FrmAguarde;

    // F6: the keyboard from the tree to the open block and back.
    void toggleFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenu();
    void buildToolBar();
    void buildArea();
    void loadSession();
    void onIdentificationClosed(bool created);
    void unavailable();
    void endIfTicked();
    // The exit guard, question and posting that every way out shares;
    // false: the program stays open.
    bool exitApproved();
    // The zero guard and the posting of everything, no question asked.
    void postUnattended();
    void onSessionEnd(QSessionManager& session);
    // Lays out the questionnaire, prints it on the chosen printer and tells
    // how it went in the status bar (and in a box when it did not print).
    void printQuestionnaire(const print::QuestionnaireOptions& options);
    // The tree's node of a block form's class, or an invalid index.
    QModelIndex blockNode(const QString& className) const;

    ui::Context& context_;
    store::TDataModuleORV& data_;
    store::Prompter& prompter_;
    QPointer<errors::TFrmRelacaoErros> FrmRelacaoErros;
    std::unique_ptr<QPrinter> printer_;
    bool ended_ = false;
};

} // namespace orv::app
