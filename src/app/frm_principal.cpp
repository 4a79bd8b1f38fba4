/*
 * Builds the main window and turns the clerk's commands into calls on the tables, the block tree
 * and the print, check and disk dialogs. Opening a node, checking the answers and printing a blank
 * form first run VerificaZeros, then GravaTabelas, and stop when either objects, so that the block
 * stays open. The number, CNPJ and form type of the session live in context_, copied from the
 * first record of tblCad. A normal close passes through closeEvent and exitApproved, the end of
 * the desktop session through sessionEnding, and ended_ keeps a finished window from asking again.
 */
#include "app/frm_principal.h"

#include "app/frm_ajuda.h"
#include "app/frm_sobre.h"
#include "app/guards.h"
#include "check/data_module_reader.h"
#include "entry/forms/block_form.h"
#include "entry/frm_bloco01.h"
#include "errors/ui/check_run.h"
#include "errors/ui/frm_aguarde.h"
#include "errors/ui/frm_relacao_erros.h"
#include "print/ui/print_ui.h"
#include "store/data_module.h"
#include "store/prompter.h"
#include "submit/ui/frm_grava_disquete.h"
#include "ui/context.h"
#include "ui/db_data_source.h"
#include "ui/db_edit.h"
#include "ui/prompter_qt.h"
#include "ui/settings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QSessionManager>
#include <QShortcut>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace orv::app {

namespace {
const std::string title = "ORV 2005";

// The header takes whatever the tool bar has left; asking for its labels'
// full width would push it into the tool bar's overflow menu on a narrow
// screen, out of sight.
class HeaderStrip : public QWidget {
public:
    using QWidget::QWidget;
    // Only the width is overridden: the strip asks for 80 pixels whatever its labels hold, may
    // shrink to 0, and grows through the Expanding policy that buildToolBar gives it. The height
    // still follows the labels.
    QSize sizeHint() const override { return {80, QWidget::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QWidget::minimumSizeHint().height()}; }
};
} // namespace

TFrmPrincipal::TFrmPrincipal(ui::Context& context, QWidget* parent)
    : QMainWindow(parent), context_(context), data_(context.data), prompter_(context.prompter),
      printer_(std::make_unique<QPrinter>())
{
    setObjectName(QStringLiteral("FrmPrincipal"));
    setWindowTitle(mainTitle);
    // The three builders come before enableCommands, which reads the actions, the tool buttons,
    // Panel1 and the next-step label that they create.
    buildMenu();
    buildToolBar();
    buildArea();
    resize(1024, 720);
    setWindowState(windowState() | Qt::WindowMaximized);

    outcomeLabel = new QLabel(statusBar());
    outcomeLabel->setObjectName(QStringLiteral("lblSituacao"));
    statusBar()->addPermanentWidget(outcomeLabel, 1);

    // The printer chosen at an earlier run, while the desktop still has it.
    const QString saved = ui::UserSettings().value(QLatin1String(ui::kPrinterKey)).toString();
    if (!saved.isEmpty() && QPrinterInfo::availablePrinterNames().contains(saved))
        printer_->setPrinterName(saved);

    enableCommands();
    loadSession();
    // The slot runs inside the signal, as it must: its answer goes through the session manager
    // passed to it, and the desktop waits for that answer.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TFrmPrincipal::onSessionEnd);
}

// Defaulted here, where QPrinter is a complete type, because the unique_ptr that holds it needs
// the full type to delete it.
TFrmPrincipal::~TFrmPrincipal() = default;

void TFrmPrincipal::buildMenu()
{
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Makes one menu command. The slot takes no argument, so the checked flag that triggered
    // carries is dropped; the object name is what a lookup by name finds.
    auto item = [this](QMenu* menu, const QString& text, const char* name, void (TFrmPrincipal::*slot)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    QMenu* file = MainMenu1->addMenu(QStringLiteral("&Arquivo"));
    file->setObjectName(QStringLiteral("Arquivo1"));
    newFormAction = item(file, QStringLiteral("&Novo Formulário"), "NovoFormulario1", &TFrmPrincipal::newFormTriggered);
    // The shortcut belongs to the action, so F3 does nothing while enableCommands keeps the action
    // disabled, that is, once a questionnaire exists.
    newFormAction->setShortcut(QKeySequence(Qt::Key_F3));
    file->addSeparator();
    removeDataAction = item(file, QStringLiteral("&Remover dados do Formulário"), "RemoverDados1",
                            &TFrmPrincipal::removeDataTriggered);
    file->addSeparator();
    writeDiskAction =
        item(file, QStringLiteral("&Gravar Disquete"), "GravarDisquete1", &TFrmPrincipal::writeDiskTriggered);
    file->addSeparator();
    printerSetupAction = item(file, QStringLiteral("&Configurar Impressora"), "ConfigurarImpressora1",
                              &TFrmPrincipal::printerSetupTriggered);
    file->addSeparator();
    printMenu = file->addMenu(QStringLiteral("&Imprimir"));
    printMenu->setObjectName(QStringLiteral("Imprimir1"));
    printBlankAction = item(printMenu, QStringLiteral("Em Branco"), "EmBranco1", &TFrmPrincipal::EmBranco1Click);
    printFilledAction = item(printMenu, QStringLiteral("Preenchido"), "Preenchido1", &TFrmPrincipal::Preenchido1Click);
    file->addSeparator();
    exitAction = item(file, QStringLiteral("&Sair do Sistema"), "SairdoSistema1", &TFrmPrincipal::exitTriggered);

    QMenu* form = MainMenu1->addMenu(QStringLiteral("&Formulário"));
    form->setObjectName(QStringLiteral("Formulario1"));
    fillInAction = item(form, QStringLiteral("&Preenchimento"), "Preenchimento1", &TFrmPrincipal::Preenchimento1Click);
    fillInAction->setShortcut(QKeySequence(Qt::Key_F5));

    QMenu* help = MainMenu1->addMenu(QStringLiteral("&Ajuda"));
    help->setObjectName(QStringLiteral("Ajuda1"));
    aboutAction = item(help, QStringLiteral("Sobre o Programa"), "SobreoPrograma1", &TFrmPrincipal::aboutTriggered);
}

void TFrmPrincipal::buildToolBar()
{
    BarraFerramentas = addToolBar(QStringLiteral("Barra de Ferramentas"));
    BarraFerramentas->setObjectName(QStringLiteral("BarraFerramentas"));
    BarraFerramentas->setMovable(false);
    BarraFerramentas->setFloatable(false);
    BarraFerramentas->setIconSize(QSize(28, 28));
    BarraFerramentas->setContextMenuPolicy(Qt::PreventContextMenu);
    // With the context menu prevented as well, the clerk has no way to hide the bar and lose its
    // buttons.
    BarraFerramentas->toggleViewAction()->setEnabled(false);

    // Makes one tool button. The hint serves both as tool tip and as status bar text, and the
    // picture is looked up by the object name.
    auto button = [this](const char* name, const QString& hint, QStyle::StandardPixmap picture,
                         void (TFrmPrincipal::*slot)()) {
        auto* b = new QToolButton(BarraFerramentas);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setStatusTip(hint);
        // The desktop's own pictures where its icon theme has them.
        static const std::pair<const char*, const char*> themes[] = {{"SBNovoFormulario", "document-new"},
                                                                     {"SBTransmite", "media-floppy"},
                                                                     {"SBValidaInformacoes", "tools-check-spelling"},
                                                                     {"spFilePrinterSetup", "document-properties"},
                                                                     {"spPrintBlank", "document-print"},
                                                                     {"spPrintFilled", "document-print-preview"},
                                                                     {"spHelp", "help-contents"},
                                                                     {"spExit", "application-exit"}};
        QIcon defaultPicture = style()->standardIcon(picture);
        QIcon icon = defaultPicture;
        // A button whose name has no row in the table keeps the style's own picture, and so does
        // one whose theme icon the desktop lacks. Rename a button and its row together.
        for (const auto& [buttonTheme, theme] : themes)
            if (qstrcmp(buttonTheme, name) == 0)
                icon = QIcon::fromTheme(QString::fromLatin1(theme), defaultPicture);
        b->setIcon(icon);
        b->setIconSize(QSize(28, 28));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, slot);
        BarraFerramentas->addWidget(b);
        return b;
    };
    SBNovoFormulario = button("SBNovoFormulario", QStringLiteral("Novo formulário para Digitação"), QStyle::SP_FileIcon,
                              &TFrmPrincipal::newFormClicked);
    SBTransmite = button("SBTransmite", QStringLiteral("Gravar disquete para enviar para o ZOLT"),
                         QStyle::SP_DriveFDIcon, &TFrmPrincipal::writeDiskTriggered);
    SBValidaInformacoes = button("SBValidaInformacoes", QStringLiteral("Validação de todos os Formulários"),
                                 QStyle::SP_DialogApplyButton, &TFrmPrincipal::SBValidaInformacoesClick);
    BarraFerramentas->addSeparator();
    spFilePrinterSetup = button("spFilePrinterSetup", QStringLiteral("Configurar a Impressora"),
                                QStyle::SP_ComputerIcon, &TFrmPrincipal::printerSetupTriggered);
    spPrintBlank = button("spPrintBlank", QStringLiteral("Imprime formulário em branco"),
                          QStyle::SP_FileDialogNewFolder, &TFrmPrincipal::EmBranco1Click);
    spPrintFilled = button("spPrintFilled", QStringLiteral("Imprime formulário preenchido"),
                           QStyle::SP_FileDialogContentsView, &TFrmPrincipal::Preenchido1Click);
    BarraFerramentas->addSeparator();
    spHelp = button("spHelp", QStringLiteral("Help Geral"), QStyle::SP_DialogHelpButton, &TFrmPrincipal::spHelpClick);
    spExit = button("spExit", QStringLiteral("Termina o Programa"), QStyle::SP_DialogCloseButton,
                    &TFrmPrincipal::exitTriggered);

    // The labels sit in a holder of their own so that each can be hidden.
    auto* header = new HeaderStrip(BarraFerramentas);
    header->setObjectName(QStringLiteral("PanelCabecalho"));
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    headerPanel = header;
    auto* lc = new QHBoxLayout(header);
    lc->setContentsMargins(12, 0, 8, 0);
    lc->setSpacing(16);
    auto label = [header, lc](const char* name) {
        auto* l = new QLabel(header);
        l->setObjectName(QString::fromLatin1(name));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        // Each label starts hidden, since there may be no record yet; showNrCadastro and
        // refreshHeader show them once they have a text.
        l->hide();
        lc->addWidget(l);
        return l;
    };
    lblNrCadastro = label("lblNrCadastro");
    lblEstabelecimento = label("lblEstabelecimento");
    lc->addStretch(1);
    BarraFerramentas->addWidget(header);
}

void TFrmPrincipal::putInHeader(QLabel* label)
{
    // After the stretch: the far right, clear of the other two labels.
    if (auto* lc = qobject_cast<QHBoxLayout*>(headerPanel->layout()))
        lc->addWidget(label);
}

void TFrmPrincipal::buildArea()
{
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);

    Panel1 = new QWidget(Splitter1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* lp = new QVBoxLayout(Panel1);
    lp->setContentsMargins(0, 0, 0, 0);
    TreeView1 = new QTreeView(Panel1);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeModel = new QStandardItemModel(this);
    TreeView1->setModel(treeModel);
    // The index sent by the signal is ignored: TreeView1Click reads the tree's current index, so
    // that the mouse, the keyboard and Preenchimento1Click all open a node in the same way.
    connect(TreeView1, &QTreeView::clicked, this, [this] { TreeView1Click(); });
    // Enter or Space on a node opens it as a click does.
    TreeView1->installEventFilter(this);
    // F6 moves the keyboard between the tree and the open block.
    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    f6->setObjectName(QStringLiteral("atalhoF6"));
    connect(f6, &QShortcut::activated, this, &TFrmPrincipal::toggleFocus);
    lp->addWidget(TreeView1);
    Panel1->setMinimumWidth(120);

    blockArea = new entry::BlockArea(Splitter1);
    blockArea->setObjectName(QStringLiteral("AreaBlocos"));
    // BlockTree keeps references to the model, the area, the context, the data module and the
    // prompter, so all of them must outlive it. The model and the area do: as children of this
    // window they are deleted by the base class, after the members have gone.
    blockTree = std::make_unique<BlockTree>(*treeModel, *blockArea, context_, data_, prompter_);
    // Under the block forms: what to do next while none is open.
    nextStepLabel = new QLabel(blockArea->viewport());
    nextStepLabel->setObjectName(QStringLiteral("lblProximoPasso"));
    nextStepLabel->setAlignment(Qt::AlignCenter);
    nextStepLabel->setWordWrap(true);
    QFont nextFont = nextStepLabel->font();
    nextFont.setPointSizeF(nextFont.pointSizeF() * 1.25);
    nextStepLabel->setFont(nextFont);
    auto* nextLayout = new QVBoxLayout(blockArea->viewport());
    nextLayout->addWidget(nextStepLabel, 0, Qt::AlignCenter);

    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(blockArea);
    // Only the block area stretches, so a wider window gives its extra room to the forms and not
    // to the tree.
    Splitter1->setStretchFactor(1, 1);
    // The tree keeps the width the clerk gave it, across blocks and runs.
    const int width = ui::UserSettings().value(QLatin1String(ui::kTreeWidthKey), 353).toInt();
    // A saved width below the panel's minimum is raised to it: 80 becomes 120, while 353 stays.
    // The second number is only a share, since the splitter fits both to the real width.
    Splitter1->setSizes({std::max(width, Panel1->minimumWidth()), 667});
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = Splitter1->sizes();
        // A hidden panel has size 0; saving that would wipe out the width the clerk chose.
        if (!sizes.isEmpty() && sizes.first() > 0)
            ui::UserSettings().setValue(QLatin1String(ui::kTreeWidthKey), sizes.first());
    });
    // The hidden state of this panel is also the window's state: enableCommands, updateNextStep,
    // newFormClicked and toggleFocus read it to tell whether filling in has begun.
    Panel1->hide();
    setCentralWidget(Splitter1);
}

void TFrmPrincipal::loadSession()
{
    paradox::Table& cad = data_.tblCad();
    if (!cad.isOpen() || cad.isEmpty())
        return;
    // The fields are read from the current record, so the table is moved to its first one before
    // any read. With a closed or empty table the session values stay as they are.
    cad.first();
    context_.SessaoNumCad = cad.asString("NUMCAD");
    context_.SessaoCNPJ = cad.asString("V028");
    context_.SessaoTipoForm = cad.asString("TIPO_FORM");
}

void TFrmPrincipal::enableCommands()
{
    const paradox::Table& cad = data_.tblCad();
    const bool exists = cad.isOpen() && !cad.isEmpty();
    // Tests isHidden and not isVisible, because a panel already shown still counts as not visible
    // until the main window itself is on screen.
    const bool tree = !Panel1->isHidden();

    // There are three cases. Without a record only the new form can be started. With a record and
    // no tree, removal, disk, filled print and F5 are open. With the tree on show F5 closes, and
    // the two tool buttons for disk and check open.
    newFormAction->setEnabled(!exists);
    SBNovoFormulario->setEnabled(!exists);
    removeDataAction->setEnabled(exists);
    writeDiskAction->setEnabled(exists);
    printFilledAction->setEnabled(exists);
    fillInAction->setEnabled(exists && !tree);
    SBTransmite->setEnabled(exists && tree);
    SBValidaInformacoes->setEnabled(exists && tree);
    updateNextStep();
}

void TFrmPrincipal::updateNextStep()
{
    const paradox::Table& cad = data_.tblCad();
    const bool exists = cad.isOpen() && !cad.isEmpty();
    // The label would show through whenever no block form covers the area, so it is hidden for as
    // long as the tree is there.
    if (!Panel1->isHidden()) {
        nextStepLabel->hide();
        return;
    }
    nextStepLabel->setText(
        exists ? QStringLiteral("O questionário já foi criado.\n\nTecle F5 (menu Formulário, Preenchimento) para "
                                "preenchê-lo bloco a bloco.")
               : QStringLiteral("Nenhum questionário foi criado nesta instalação.\n\nTecle F3 (menu Arquivo, Novo "
                                "Formulário) para criá-lo com os dados da etiqueta do disquete;\ndepois tecle F5 "
                                "(menu Formulário, Preenchimento) para preenchê-lo."));
    nextStepLabel->show();
}

void TFrmPrincipal::showOutcome(const QString& text)
{
    outcomeLabel->setText(text);
    // The accessible name follows the text, so that a screen reader gets the same outcome that is
    // seen.
    outcomeLabel->setAccessibleName(text);
}

QString TFrmPrincipal::outcome() const { return outcomeLabel->text(); }

void TFrmPrincipal::showNrCadastro(const QString& numcad)
{
    lblNrCadastro->setText(QStringLiteral("Nr. Cad.: ") + numcad);
    lblNrCadastro->show();
}

void TFrmPrincipal::refreshHeader()
{
    paradox::Table& cad = data_.tblCad();
    if (!cad.isOpen() || cad.isEmpty())
        return;
    cad.first();
    showNrCadastro(QString::fromStdString(cad.asString("NUMCAD")));
    // Only "1" and "2" have a text of their own; any other value, an empty one included, shows as
    // "Com Terceirização".
    const std::string v012 = cad.asString("V012");
    QString type = v012 == "1"   ? QStringLiteral("Único")
                   : v012 == "2" ? QStringLiteral("Terceirizado")
                                 : QStringLiteral("Com Terceirização");
    lblEstabelecimento->setText(QStringLiteral("Tipo Estab.: ") + type);
    lblEstabelecimento->show();
}

void TFrmPrincipal::showTree(const std::string& formType)
{
    // The panel is shown before enableCommands runs at the end; the other way round, the disk and
    // check buttons would stay disabled and the next-step text would stay on screen.
    Panel1->show();
    if (loadTree)
        loadTree(*this, formType);
    else
        CarregaArvore(formType);
    Splitter1->refresh();
    TreeView1->setFocus(Qt::OtherFocusReason);
    enableCommands();
}

QWidget* TFrmPrincipal::activeBlock() const
{
    // QMdiArea may report no active sub-window while another application is in front, so the
    // current one, then the last of the list, stands in. The result is null when no sub-window is
    // open, and it may be the instructions window, which is not a block form.
    QMdiSubWindow* sub = blockArea->activeSubWindow();
    if (!sub)
        sub = blockArea->currentSubWindow();
    if (!sub) {
        const auto list = blockArea->subWindowList();
        if (!list.isEmpty())
            sub = list.last();
    }
    return sub ? sub->widget() : nullptr;
}

// The orv:: prefix is needed: inside the class the plain name finds this method and hides the free
// function.
bool TFrmPrincipal::GravaTabelas() { return orv::GravaTabelas(context_); }

// True here means stop: a zero was met. GravaTabelas answers the other way round, true when the
// posting succeeded, which is why callers write VerificaZeros() || !GravaTabelas(). Null is passed
// on when no block is open.
bool TFrmPrincipal::VerificaZeros() { return orv::VerificaZeros(activeBlock(), prompter_); }

void TFrmPrincipal::unavailable() { prompter_.inform(title, "Função ainda não disponível nesta versão."); }

void TFrmPrincipal::newFormTriggered()
{
    // One identification dialog at a time: asking again while it is open brings it to the front,
    // with whatever was typed in it.
    if (FrmBloco01) {
        FrmBloco01->show();
        FrmBloco01->raise();
        FrmBloco01->activateWindow();
        return;
    }
    auto* dlg = new entry::TFrmBloco01(context_, this);
    FrmBloco01 = dlg;
    // Connected before start, so that a dialog which ends during start is still heard.
    connect(dlg, &entry::TFrmBloco01::closed, this, &TFrmPrincipal::onIdentificationClosed);
    dlg->start();
}

void TFrmPrincipal::newFormClicked()
{
    // The state is tested again here and not left to the enabled flag. With the tree on show
    // nothing happens; with a record in the table the button is disabled, which brings it back in
    // line.
    if (!Panel1->isHidden())
        return;
    if (!data_.tblCad().isEmpty()) {
        SBNovoFormulario->setEnabled(false);
        return;
    }
    SBNovoFormulario->setEnabled(true);
    newFormTriggered();
}

void TFrmPrincipal::onIdentificationClosed(bool created)
{
    if (!created) {
        // Closing the dialog hands the activation back to this window, which
        // ends the program when the dialog left the exit marker.
        QTimer::singleShot(0, this, &TFrmPrincipal::endIfTicked);
        return;
    }
    paradox::Table& cad = data_.tblCad();
    if (!cad.isEmpty()) {
        cad.first();
        // The number goes into the header only when the first record is the one the session now
        // names; otherwise the header is left alone.
        if (cad.asString("NUMCAD") == context_.SessaoNumCad)
            showNrCadastro(QString::fromStdString(context_.SessaoNumCad));
    }
    showTree(context_.SessaoTipoForm);
}

void TFrmPrincipal::removeDataTriggered()
{
    if (!prompter_.askYesNo(std::string("CONFIRMAÇÃO"), "OS DADOS DE TODOS OS FORMULÁRIOS SERÃO EXCLUÍDOS, CONFIRMA ?",
                            store::PromptButton::No))
        return;
    const store::TableId order[] = {store::TableId::Cad,   store::TableId::T0104, store::TableId::T0511,
                                    store::TableId::Obs,   store::TableId::T1213, store::TableId::T1416,
                                    store::TableId::T1720, store::TableId::T2124, store::TableId::T0511A,
                                    store::TableId::T1213A};
    // The tables are handled in the order given, and the first failure ends the loop. Only an open
    // table with a record has something to remove; an empty one counts as done.
    for (store::TableId id : order) {
        paradox::Table& t = data_.table(id);
        // A pending edit is posted first, then goes with its record.
        paradox::Status s = context_.flushPendingEdits(t);
        // The flush may leave the record in edit or insert state with its new values, so it is
        // posted before the table moves to the first record.
        if (s && (t.state() == paradox::State::Edit || t.state() == paradox::State::Insert))
            s = t.post();
        if (s && t.isOpen() && !t.isEmpty()) {
            t.first();
            s = t.remove();
        } else if (s && !t.isOpen()) {
            // A closed table is turned into an error by hand, since its record could not be
            // removed and must not pass for removed.
            s = paradox::Status::error(paradox::Status::Code::WrongState,
                                       "A tabela " + std::string(store::tableSchema(id).name) + " não está aberta.");
        }
        if (!s) {
            prompter_.error(title, "Houve uma exceção, favor entrar em contato com o Analista...\n\n" + s.message());
            break;
        }
    }
    prompter_.inform(title, "A APLICAÇÃO SERÁ FECHADA, FAVOR ENTRAR NOVAMENTE \r\nNO SISTEMA PARA FAZER UMA NOVA "
                            "DIGITAÇÃO !!!");
    // The mark is set before close, because exitApproved skips the zero guard and the exit
    // question when it finds it.
    context_.exitMark();
    close();
}

void TFrmPrincipal::writeDiskTriggered() { makeWizard()->exec(); }

void TFrmPrincipal::printerSetupTriggered()
{
    // The file of an earlier print is never offered again: it would be overwritten.
    if (printer_->outputFormat() == QPrinter::PdfFormat || !printer_->outputFileName().isEmpty())
        printer_->setOutputFileName(print::ui::freeFileName(printer_->outputFileName()));
    QPrintDialog dialog(printer_.get(), this);
    dialog.setWindowTitle(QStringLiteral("Configurar Impressora"));
    // The dialog only stores the choice; printing is another command.
    for (auto* box : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    // A handler set in showPrinterSetup runs the dialog in place of exec. It must finish the
    // dialog either way, since the result read below decides whether the choice is saved.
    if (showPrinterSetup)
        showPrinterSetup(dialog);
    else
        dialog.exec();
    if (dialog.result() != QDialog::Accepted)
        return;
    ui::UserSettings settings;
    // Only a real printer is remembered. Choosing a PDF file removes the saved name, so the next
    // start finds none and keeps the printer that QPrinter picks by itself.
    if (printer_->outputFormat() == QPrinter::NativeFormat && !printer_->printerName().isEmpty())
        settings.setValue(QLatin1String(ui::kPrinterKey), printer_->printerName());
    else
        settings.remove(QLatin1String(ui::kPrinterKey));
}

void TFrmPrincipal::EmBranco1Click()
{
    // What was typed in the open block is posted before the tables close
    // for the blank print, after the zero guard, as on every way out of a
    // block: nothing typed is lost by printing.
    if (VerificaZeros() || !GravaTabelas())
        return;
    ImprimeEmBranco();
}

void TFrmPrincipal::Preenchido1Click()
{
    // What was typed is posted first, and a refused post cancels the print. A handler set in
    // onPrintFilled then takes the place of the usual print.
    if (!GravaTabelas())
        return;
    if (onPrintFilled)
        onPrintFilled(*this);
    else
        ImprimePreenchido();
}

void TFrmPrincipal::exitTriggered()
{
    // The zero guard and the rest run in the close query, as for the close box.
    close();
}

void TFrmPrincipal::Preenchimento1Click()
{
    paradox::Table& cad = data_.tblCad();
    if (!cad.isOpen() || cad.isEmpty())
        return;
    Panel1->show();
    Splitter1->show();
    updateNextStep();
    refreshHeader();
    cad.first();
    const std::string type = cad.asString("TIPO_FORM");
    // The type is checked before the session is touched: an unknown one leaves the session values
    // and the loaded tree as they were.
    if (type != "H" && type != "D" && type != "S") {
        prompter_.error(title, "O tipo de formulário gravado no questionário (\"" + type +
                                   "\") não é Hospitalar, Diagnose nem Simplificado.");
        return;
    }
    // The session is set before the first node is opened, because TreeView1Click labels the header
    // and openNode colours the form by the type kept there.
    context_.SessaoTipoForm = type;
    context_.SessaoNumCad = cad.asString("NUMCAD");
    context_.SessaoCNPJ = cad.asString("V028");
    bool loaded = true;
    // A loadTree handler reports no result, so loaded stays true with one; only CarregaArvore can
    // stop the opening here, after it has told the user.
    if (loadTree)
        loadTree(*this, type);
    else
        loaded = CarregaArvore(type);
    if (!loaded)
        return;
    showFormType(type);

    TreeView1->expandAll();
    // TreeView1Click opens whatever node is current, so the first one is made current beforehand.
    // In an empty tree the index is invalid and nothing is opened.
    const QModelIndex first = treeModel->index(0, 0);
    if (first.isValid()) {
        TreeView1->setCurrentIndex(first);
        TreeView1Click();
    }
    fillInAction->setEnabled(false);
    SBTransmite->setEnabled(true);
    SBValidaInformacoes->setEnabled(true);
    // The arrow keys work on the tree at once.
    TreeView1->setFocus(Qt::OtherFocusReason);
}

void TFrmPrincipal::aboutTriggered()
{
    if (!FrmSobre)
        FrmSobre = new TFrmSobre(this);
    FrmSobre->show();
    FrmSobre->raise();
}

void TFrmPrincipal::spHelpClick()
{
    const QString file = findHelp(QString::fromStdString(data_.folder()), supportFolder);
    if (file.isEmpty()) {
        prompter_.error(title, "O arquivo de ajuda ORV2005.html não foi encontrado na pasta de dados (" +
                                   data_.folder() + "). Execute \"orv instala\" para instalá-lo.");
        return;
    }
    // An open help window is just brought to the front. It deletes itself when closed, so this
    // test counts on the pointer turning null by then, and the next call makes a new window for
    // the file just found.
    if (!helpWindow)
        helpWindow = new HelpWindow(file, this);
    helpWindow->show();
    helpWindow->raise();
}

void TFrmPrincipal::showFormType(const std::string& formType)
{
    // A new label every time; the previous one goes first.
    delete formTypeLabelWidget.data();
    auto* l = new QLabel(formTypeLabel(formType), BarraFerramentas);
    l->setObjectName(QStringLiteral("lblTipoForm"));
    QFont f = entry::formFont();
    f.setBold(true);
    l->setFont(f);
    putInHeader(l);
    l->show();
    l->raise();
    formTypeLabelWidget = l;
}

void TFrmPrincipal::TreeView1Click()
{
    // The order matters: openNode takes the open block off the screen, so its zeros are checked
    // and its values posted while it is still there. If either step fails, the block stays and the
    // new node is not opened.
    if (VerificaZeros())
        return;
    refreshHeader();
    if (!GravaTabelas())
        return;

    showFormType(context_.SessaoTipoForm);
    // The tree keeps its width, the clerk's or the saved one: narrowed, it
    // would cut the block names.
    blockTree->openNode(TreeView1->currentIndex());
}

void TFrmPrincipal::SBValidaInformacoesClick()
{
    // The check reads the data module's tables, so typed values have to be posted first. When they
    // cannot be, the outcome text is replaced too, or the result of an earlier run would still
    // stand there.
    if (VerificaZeros() || !GravaTabelas()) {
        showOutcome(QStringLiteral("Validação não realizada: há um valor a corrigir no bloco aberto."));
        return;
    }
    errors::TFrmRelacaoErros* errors = FrmRelacaoErros;
    if (!errors) {
        // Normally made at start-up; made here only when nobody did.
        errors = new errors::TFrmRelacaoErros(prompter_, data_.folder(), this);
        setErrorList(errors);
    }

    check::DataModuleReader reader(data_);
    check::RunOptions options;
    options.origin = check::Origin::MainWindow;
    // Read only: the list is shown, its saved copy is not tried.
    options.copyFolder = context_.readOnly ? std::string() : data_.folder();
    options.sets = ruleSets;
    // The reader and the list window are passed by reference and are used until the run is over;
    // options is moved away and must not be read afterwards.
    const check::RunResult r =
        errors::runWithWaitWindow(this, FrmAguarde, *errors, context_.SessaoTipoForm, reader, std::move(options));

    const std::size_t n = errors->list().size();
    if (n == 0) {
        // An empty list has nothing to show: an open window from an earlier run goes.
        errors->hide();
        showOutcome(QStringLiteral("Validação concluída: sem erros"));
    } else {
        // One line gives "1 erro"; seven give "7 erros".
        showOutcome(n == 1 ? QStringLiteral("Validação concluída: 1 erro")
                           : QStringLiteral("Validação concluída: %1 erros").arg(n));
    }
    (void)errors::tellRunFailures(prompter_, title, r);
}

bool TFrmPrincipal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Space counts only without modifiers, so that Ctrl+Space keeps its usual meaning in the
        // tree. Both Enter keys count with or without them.
        const bool start = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                           (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier);
        if (start && TreeView1->currentIndex().isValid()) {
            TreeView1Click();
            // Returning true keeps the key from the tree, which would otherwise act on it as well.
            // Other keys pass through, so the arrows move along the nodes without opening each
            // one.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrmPrincipal::toggleFocus()
{
    QWidget* block = activeBlock();
    QWidget* focus = QApplication::focusWidget();
    // isAncestorOf is false for the widget itself, so the tree is compared separately.
    const bool inTree = focus && (focus == TreeView1 || TreeView1->isAncestorOf(focus));
    // From anywhere outside the tree, or with no block open, F6 leads to the tree. Only from the
    // tree with a block open does the code below run.
    if (!inTree || !block) {
        if (!Panel1->isHidden())
            TreeView1->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    // Back to the box where the clerk left the block, else its first
    // enabled box (never a heading, a button or a disabled item).
    auto isBox = [block](QWidget* w) {
        if (!w || !block->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            return false;
        // The focus may sit on an inner part of a data control, so the parents are searched too,
        // but no further than the block itself.
        for (QWidget* p = w; p && p != block; p = p->parentWidget())
            if (dynamic_cast<ui::TDBControl*>(p))
                return true;
        return false;
    };
    // focusWidget on a form gives the child that last had the focus inside it, even while the tree
    // holds it now; that is how the clerk's place is found again.
    QWidget* target = block->focusWidget();
    if (!isBox(target)) {
        target = nullptr;
        // The focus chain is a ring through the whole window, so the walk ends when it is back at
        // the block. Widgets outside the block are met on the way and refused by isBox.
        for (QWidget* w = block->nextInFocusChain(); w && w != block; w = w->nextInFocusChain())
            if (isBox(w)) {
                target = w;
                break;
            }
    }
    if (target)
        target->setFocus(Qt::ShortcutFocusReason);
}

void TFrmPrincipal::endIfTicked()
{
    // Both tests are made when the timer fires, not when it was set: the closed dialog and the
    // activation of the window can each queue a call, and the second must find nothing left to do.
    if (context_.exitMarked() && !ended_)
        close();
}

void TFrmPrincipal::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The close waits for the next turn of the event loop, so that the window does not close in
    // the middle of its own activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && context_.exitMarked())
        QTimer::singleShot(0, this, &TFrmPrincipal::endIfTicked);
}

void TFrmPrincipal::closeEvent(QCloseEvent* event)
{
    // Once the end is approved, a further close is accepted without another question.
    if (ended_) {
        event->accept();
        return;
    }
    if (!exitApproved()) {
        event->ignore();
        return;
    }
    // Set before onEnd is called, so that a close started from there takes the short way above.
    ended_ = true;
    event->accept();
    if (FrmBloco01)
        FrmBloco01->deleteLater();
    if (onEnd)
        onEnd();
}

bool TFrmPrincipal::exitApproved()
{
    // The names are collected before the flush, because a box that has been flushed is no longer
    // pending. They are needed only at the end, to say what would be lost if the posting fails.
    QStringList typedOnes;
    if (!context_.exitMarked()) {
        // Every way out runs the same guard: a zero is never stored from a
        // block form, whether the clerk leaves by the menu, the button, the
        // close box, Alt+F4 or the end of the desktop session.
        if (VerificaZeros())
            return false;
        // The open box's own check before the question: a value it refuses
        // keeps the program open on that box, and no loss need be asked.
        QWidget* block = activeBlock();
        if (block)
            for (QWidget* w : block->findChildren<QWidget*>())
                if (auto* c = dynamic_cast<ui::TDBControl*>(w); c && c->hasPendingEdit()) {
                    // By the item as the form shows it, the block aside.
                    QString item = w->property(ui::TDBControl::kItemProperty).toString();
                    // Cuts the text at its last comma and space: "A, B, C" becomes "A, B". Without
                    // one, lastIndexOf gives -1 and left(-1) returns the whole text.
                    item = item.left(item.lastIndexOf(QStringLiteral(", ")));
                    typedOnes << (item.isEmpty() ? c->dataField() : item);
                }
        if (!context_.flushAllPendingEdits())
            return false;
        // The question comes after the checks and before the posting, so a Cancel leaves the
        // program open with the records not yet posted by this exit.
        store::Prompt p{title,
                        "Confirma a saída do Sistema",
                        store::PromptIcon::Question,
                        {store::PromptButton::Ok, store::PromptButton::Cancel},
                        store::PromptButton::Ok};
        if (prompter_.ask(p) != store::PromptButton::Ok)
            return false;
    }
    // Nothing typed is lost on a normal close. When a table cannot be
    // written the clerk decides: stay and retry, or leave without it.
    if (GravaTabelas())
        return true;
    // Reached only when the posting failed. With a title BLOCO X and the typed items A and B, the
    // text reads " do BLOCO X (A; B)"; without a block form the first part is left out, without
    // typed items the second.
    std::string where;
    if (auto* form = qobject_cast<entry::TFrmBloco*>(activeBlock())) {
        const QLabel* label = form->titleLabel() ? form->titleLabel() : form->headerLabel();
        if (label)
            where = " do " + label->text().toStdString();
    }
    if (!typedOnes.isEmpty())
        where += " (" + typedOnes.join(QStringLiteral("; ")).toStdString() + ")";
    // Yes ends the program without what could not be posted; No, the default, returns to the
    // window for another try.
    return prompter_.askYesNo(title, "Os dados não gravados" + where + " serão perdidos. Sair mesmo assim ?",
                              store::PromptButton::No);
}

void TFrmPrincipal::postUnattended()
{
    // Each pass blanks one zero box; they are finitely many.
    const int boxes = static_cast<int>(findChildren<ui::TDBEdit*>().size());
    // With 3 boxes the guard runs at most 4 times: three passes may each blank a box, and the
    // fourth finds no zero. The limit also ends the loop if a zero should remain.
    for (int i = 0; i <= boxes && VerificaZeros(); ++i) {
    }
    (void)context_.flushAllPendingEdits();
    // Table by table, so that one refusal loses nothing of the others.
    for (store::TableId id : store::openOrder()) {
        paradox::Table& t = data_.table(id);
        if (!t.isOpen())
            continue;
        (void)context_.flushPendingEdits(t);
        // Only a record in edit or insert state has something to post; a table that is merely open
        // is passed over.
        if (t.state() != paradox::State::Edit && t.state() != paradox::State::Insert)
            continue;
        // A post that the table refuses is passed over in silence here, while any other failure is
        // reported. Either way the loop goes on to the next table.
        if (const paradox::Status s = t.post(); !s && s.code() != paradox::Status::Code::Refused)
            prompter_.error(std::string("ORV 2005"), s.message());
    }
}

void TFrmPrincipal::endUnattended()
{
    if (ended_)
        return;
    // Set first: a dialog that was open when the end came returns into
    // code that must not ask or post again.
    ended_ = true;
    // Posting comes before onEnd, so that the tables are still there to be written whatever that
    // handler does.
    postUnattended();
    if (FrmBloco01)
        FrmBloco01->deleteLater();
    if (onEnd)
        onEnd();
}

bool TFrmPrincipal::sessionEnding(bool mayAsk)
{
    // True tells the caller that the session may end, false that the clerk chose to stay or a
    // value must be corrected first.
    if (ended_)
        return true;
    if (!mayAsk) {
        // No box may be shown now: they would wait for a clerk who is gone.
        auto* qt = dynamic_cast<ui::QtPrompter*>(&prompter_);
        // The earlier setting is kept and put back afterwards, so that a prompter already
        // unattended stays so. With another kind of prompter the pointer is null and the posting
        // runs without the switch.
        const bool was = qt && qt->unattended();
        if (qt)
            qt->setUnattended(true);
        postUnattended();
        if (qt)
            qt->setUnattended(was);
        // ended_ is not set on this path: the values are posted but the window goes on working,
        // and a later close runs exitApproved as usual.
        return true;
    }
    if (!exitApproved())
        return false;
    ended_ = true;
    if (onEnd)
        onEnd();
    return true;
}

void TFrmPrincipal::onSessionEnd(QSessionManager& session)
{
    // The desktop is ending: the same way out as the close box. Without
    // the right to ask, what can be posted is posted and the session goes on.
    const bool mayAsk = session.allowsInteraction();
    // False can come only when asking was allowed, so the permission is there to give back: cancel
    // asks the desktop not to end the session, release lets other programs ask in their turn.
    if (!sessionEnding(mayAsk)) {
        session.cancel();
        session.release();
        return;
    }
    // Only a permission that was granted is released.
    if (mayAsk)
        session.release();
}

} // namespace orv::app
