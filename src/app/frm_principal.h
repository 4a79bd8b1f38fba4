// The main window: the MDI parent in which the block forms open, with the
// menu and tool bar from which every command starts, the block-tree panel
// at the left and the two header labels. It lives from start-up to the end
// of the program and owns the questionnaire's lifecycle commands: creation
// through the identification dialog, removal, exit and the validation run.
#pragma once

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

namespace orv::app {

inline const QString tituloPrincipal = QStringLiteral("Versão " ORV_VERSION " de 23/05/2005 às 16:34");

class TFrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmPrincipal(ui::Context& contexto, QWidget* parent = nullptr);
    ~TFrmPrincipal() override;

    // The program ends: the window has closed for good (QApplication::quit
    // in the program; tests watch it).
    std::function<void()> aoEncerrar;

    // Filled in by the features that come with the block tree, printing and
    // the diskette; while empty the shell does what it can by itself.
    // carregaArvore and aoPreenchimento, when set, stand in for CarregaArvore
    // and Preenchimento1Click (tests that look only at the shell).
    std::function<void(TFrmPrincipal&, const std::string& tipoForm)> carregaArvore; // CarregaArvore
    std::function<void(TFrmPrincipal&)> aoPreenchimento;                            // "&Preenchimento"
    std::function<void(TFrmPrincipal&)> aoGravarDisquete;                           // the wizard
    std::function<void(TFrmPrincipal&)> aoImprimirBranco;
    std::function<void(TFrmPrincipal&)> aoImprimirPreenchido; // after the tables are posted

    // The program's support folder: the tree files, and help looked for last.
    QString pastaApoio = pastaApoioPadrao();

    // The rule sets of a validation run (null members: the program's own).
    check::RuleSets conjuntosCritica;

    // Also hands the window's double-click to ListBoxRelacaoErrosDblClick.
    void setRelacaoErros(check::ui::TFrmRelacaoErros* janela);
    check::ui::TFrmRelacaoErros* relacaoErros() const { return FrmRelacaoErros; }

    // Enabling of the questionnaire commands from whether T_CAD holds a
    // questionnaire and whether the block tree is shown.
    void HabilitaComandos();
    // "Nr. Cad.: " and "Tipo Estab.: " from T_CAD, each shown once filled.
    void atualizaCabecalho();
    void mostraNrCadastro(const QString& numcad);
    // Shows the tree panel and its splitter with the tree of the form type
    // and switches the commands to the state with the tree shown.
    void mostraArvore(const std::string& tipoForm);

    // The active block form (an MDI child), or nullptr.
    QWidget* blocoAtivo() const;

    bool GravaTabelas();
    bool VerificaZeros();

    // The block tree (block_tree.cpp). CarregaArvore replaces the tree's
    // nodes with those of the form type's file from the support folder;
    // false (the user told) when the file cannot be read or has a bad level.
    bool CarregaArvore(const std::string& tipoForm);
    // Leaves the open block for the selected node: zero check, posting,
    // closing, then the node's block form or the instructions window.
    void TreeView1Click();
    // Opens one block form by class: shown or created, bound, then what its
    // catalogue entry asks (block 03's and 04's own step, the check-box
    // marking, the form type's adjustments), and painted. nullptr, the user
    // told, for a class the catalogue does not know.
    QWidget* AbreBloco(const QString& classe);
    // Closes the instructions window and every open block form in the
    // catalogue's close order; the observations form too when asked.
    void fechaBlocos(bool observacoes);
    // The form-type label at the tool bar's right.
    void mostraTipoForm(const std::string& tipoForm);
    QPointer<QLabel> lblTipoForm;

    // A double-click on a line of the error list (error_navigation.cpp);
    // `campos`: the fields the line's rule names, marked on the opened form.
    void ListBoxRelacaoErrosDblClick(const QString& linha, const QStringList& campos = {});
    // Closes the submission wizard when it is open; set, it stands in for that.
    std::function<void(TFrmPrincipal&)> fechaAssistente;

    // The submission wizard (submission.cpp): made unless one exists, bound
    // to the shell's posting, error list, rule sets and support folder.
    // GravarDisquete1Click shows it modally; it frees itself on closing.
    submit::ui::TfrmGravaDisquete* criaAssistente();
    QPointer<submit::ui::TfrmGravaDisquete> frmGravaDisquete;

    // The commands, as the menu and the tool bar run them.
    void NovoFormulario1Click();
    void SBNovoFormularioClick();
    void RemoverDados1Click();
    void GravarDisquete1Click();
    void ConfigurarImpressora1Click();
    void EmBranco1Click();
    void Preenchido1Click();
    // The two prints of the questionnaire (printing.cpp), straight to the
    // printer chosen with "&Configurar Impressora".
    void ImprimeEmBranco();
    void ImprimePreenchido();
    // With no usable printer the clerk is told and may set one up; false:
    // nothing is to be printed.
    bool preparaImpressora();

    // How the last command ended, in the status bar until the next one
    // says otherwise (hovering the tool bar never wipes it).
    void mostraSituacao(const QString& texto);
    QString situacao() const;
    QLabel* lblSituacao = nullptr;
    // What the empty main window tells the clerk to do next.
    QLabel* lblProximoPasso = nullptr;
    void atualizaProximoPasso();
    // The error report's preview: shown modally unless a test stands in.
    std::function<void(QPrintPreviewDialog&)> mostraPrevia;
    // The printer set-up dialog: shown modally unless a test stands in.
    std::function<void(QDialog&)> mostraConfiguracao;
    void Sair1Click();
    void Preenchimento1Click();
    void SobreoPrograma1Click();
    void spHelpClick();
    void SBValidaInformacoesClick();

    QPrinter& impressora() { return *printer_; }
    TDataModuleORV& dados() { return dados_; }
    ui::Context& contexto() { return contexto_; }
    Prompter& prompter() { return prompter_; }

    // Menu items.
    QAction* NovoFormulario1 = nullptr;
    QAction* RemoverDados1 = nullptr;
    QAction* GravarDisquete1 = nullptr;
    QAction* ConfigurarImpressora1 = nullptr;
    QMenu* Imprimir1 = nullptr;
    QAction* EmBranco1 = nullptr;
    QAction* Preenchido1 = nullptr;
    QAction* SairdoSistema1 = nullptr;
    QAction* Preenchimento1 = nullptr;
    QAction* SobreoPrograma1 = nullptr;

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
    QWidget* PanelCabecalho = nullptr;
    // Puts a label at the header's far right (the form type's label).
    void poeNoCabecalho(QLabel* rotulo);

    // Block tree and MDI area.
    QSplitter* Splitter1 = nullptr;
    QWidget* Panel1 = nullptr;
    QTreeView* TreeView1 = nullptr;
    QStandardItemModel* modeloArvore = nullptr;
    forms::BlockArea* AreaBlocos = nullptr;

    // Windows created on use; each reference empties itself when the window goes.
    QPointer<entry::TFrmBloco01> FrmBloco01;
    QPointer<TFrmSobre> FrmSobre;
    QPointer<TFrmAjuda> FrmAjuda;
    QPointer<check::ui::TFrmAguarde> FrmAguarde;

    // F6: the keyboard from the tree to the open block and back.
    void toggleFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void montaMenu();
    void montaBarra();
    void montaArea();
    void carregaSessao();
    void aoFecharIdentificacao(bool criado);
    void indisponivel();
    void encerraSeMarcado();
    // The exit guard, question and posting that every way out shares;
    // false: the program stays open.
    bool exitApproved();
    void onSessionEnd(QSessionManager& sessao);
    void contaImpressao(bool impresso, int paginas);
    // The tree's node of a block form's class, or an invalid index.
    QModelIndex noDoBloco(const QString& classe) const;

    ui::Context& contexto_;
    TDataModuleORV& dados_;
    Prompter& prompter_;
    QPointer<check::ui::TFrmRelacaoErros> FrmRelacaoErros;
    std::unique_ptr<QPrinter> printer_;
    bool encerrado_ = false;
};

} // namespace orv::app
