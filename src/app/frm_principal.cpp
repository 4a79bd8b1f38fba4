#include "app/frm_principal.h"

#include "app/frm_ajuda.h"
#include "app/frm_sobre.h"
#include "app/guards.h"
#include "check/data_module_reader.h"
#include "entry/forms/block_form.h"
#include "entry/frm_bloco01.h"
#include "errors/ui/frm_aguarde.h"
#include "errors/ui/frm_relacao_erros.h"
#include "print/ui/print_ui.h"
#include "store/data_module.h"
#include "store/prompter.h"
#include "submit/ui/frm_grava_disquete.h"
#include "ui/context.h"
#include "ui/db_data_source.h"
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
const std::string titulo = "ORV 2005";

// The header takes whatever the tool bar has left; asking for its labels'
// full width would push it into the tool bar's overflow menu on a narrow
// screen, out of sight.
class Cabecalho : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {80, QWidget::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QWidget::minimumSizeHint().height()}; }
};
} // namespace

TFrmPrincipal::TFrmPrincipal(ui::Context& contexto, QWidget* parent)
    : QMainWindow(parent), contexto_(contexto), dados_(contexto.dados), prompter_(contexto.prompter),
      printer_(std::make_unique<QPrinter>())
{
    setObjectName(QStringLiteral("FrmPrincipal"));
    setWindowTitle(tituloPrincipal);
    montaMenu();
    montaBarra();
    montaArea();
    resize(1024, 720);
    setWindowState(windowState() | Qt::WindowMaximized);

    lblSituacao = new QLabel(statusBar());
    lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
    statusBar()->addPermanentWidget(lblSituacao, 1);

    // The printer chosen at an earlier run, while the desktop still has it.
    const QString salva = ui::UserSettings().value(QLatin1String(ui::kPrinterKey)).toString();
    if (!salva.isEmpty() && QPrinterInfo::availablePrinterNames().contains(salva))
        printer_->setPrinterName(salva);

    HabilitaComandos();
    carregaSessao();
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TFrmPrincipal::onSessionEnd);
}

TFrmPrincipal::~TFrmPrincipal() = default;

void TFrmPrincipal::montaMenu()
{
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    auto item = [this](QMenu* menu, const QString& texto, const char* nome, void (TFrmPrincipal::*slot)()) {
        QAction* a = menu->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    QMenu* arquivo = MainMenu1->addMenu(QStringLiteral("&Arquivo"));
    arquivo->setObjectName(QStringLiteral("Arquivo1"));
    NovoFormulario1 =
        item(arquivo, QStringLiteral("&Novo Formulário"), "NovoFormulario1", &TFrmPrincipal::NovoFormulario1Click);
    NovoFormulario1->setShortcut(QKeySequence(Qt::Key_F3));
    arquivo->addSeparator();
    RemoverDados1 = item(arquivo, QStringLiteral("&Remover dados do Formulário"), "RemoverDados1",
                         &TFrmPrincipal::RemoverDados1Click);
    arquivo->addSeparator();
    GravarDisquete1 =
        item(arquivo, QStringLiteral("&Gravar Disquete"), "GravarDisquete1", &TFrmPrincipal::GravarDisquete1Click);
    arquivo->addSeparator();
    ConfigurarImpressora1 = item(arquivo, QStringLiteral("&Configurar Impressora"), "ConfigurarImpressora1",
                                 &TFrmPrincipal::ConfigurarImpressora1Click);
    arquivo->addSeparator();
    Imprimir1 = arquivo->addMenu(QStringLiteral("&Imprimir"));
    Imprimir1->setObjectName(QStringLiteral("Imprimir1"));
    EmBranco1 = item(Imprimir1, QStringLiteral("Em Branco"), "EmBranco1", &TFrmPrincipal::EmBranco1Click);
    Preenchido1 = item(Imprimir1, QStringLiteral("Preenchido"), "Preenchido1", &TFrmPrincipal::Preenchido1Click);
    arquivo->addSeparator();
    SairdoSistema1 = item(arquivo, QStringLiteral("&Sair do Sistema"), "SairdoSistema1", &TFrmPrincipal::Sair1Click);

    QMenu* formulario = MainMenu1->addMenu(QStringLiteral("&Formulário"));
    formulario->setObjectName(QStringLiteral("Formulario1"));
    Preenchimento1 =
        item(formulario, QStringLiteral("&Preenchimento"), "Preenchimento1", &TFrmPrincipal::Preenchimento1Click);
    Preenchimento1->setShortcut(QKeySequence(Qt::Key_F5));

    QMenu* ajuda = MainMenu1->addMenu(QStringLiteral("&Ajuda"));
    ajuda->setObjectName(QStringLiteral("Ajuda1"));
    SobreoPrograma1 =
        item(ajuda, QStringLiteral("Sobre o Programa"), "SobreoPrograma1", &TFrmPrincipal::SobreoPrograma1Click);
}

void TFrmPrincipal::montaBarra()
{
    BarraFerramentas = addToolBar(QStringLiteral("Barra de Ferramentas"));
    BarraFerramentas->setObjectName(QStringLiteral("BarraFerramentas"));
    BarraFerramentas->setMovable(false);
    BarraFerramentas->setFloatable(false);
    BarraFerramentas->setIconSize(QSize(28, 28));
    BarraFerramentas->setContextMenuPolicy(Qt::PreventContextMenu);
    BarraFerramentas->toggleViewAction()->setEnabled(false);

    auto botao = [this](const char* nome, const QString& dica, QStyle::StandardPixmap figura,
                        void (TFrmPrincipal::*slot)()) {
        auto* b = new QToolButton(BarraFerramentas);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        b->setStatusTip(dica);
        // The desktop's own pictures where its icon theme has them.
        static const std::pair<const char*, const char*> temas[] = {{"SBNovoFormulario", "document-new"},
                                                                    {"SBTransmite", "media-floppy"},
                                                                    {"SBValidaInformacoes", "tools-check-spelling"},
                                                                    {"spFilePrinterSetup", "document-properties"},
                                                                    {"spPrintBlank", "document-print"},
                                                                    {"spPrintFilled", "document-print-preview"},
                                                                    {"spHelp", "help-contents"},
                                                                    {"spExit", "application-exit"}};
        QIcon figuraPadrao = style()->standardIcon(figura);
        QIcon icone = figuraPadrao;
        for (const auto& [botaoTema, tema] : temas)
            if (qstrcmp(botaoTema, nome) == 0)
                icone = QIcon::fromTheme(QString::fromLatin1(tema), figuraPadrao);
        b->setIcon(icone);
        b->setIconSize(QSize(28, 28));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, slot);
        BarraFerramentas->addWidget(b);
        return b;
    };
    SBNovoFormulario = botao("SBNovoFormulario", QStringLiteral("Novo formulário para Digitação"), QStyle::SP_FileIcon,
                             &TFrmPrincipal::SBNovoFormularioClick);
    SBTransmite = botao("SBTransmite", QStringLiteral("Gravar disquete para enviar para o ZOLT"),
                        QStyle::SP_DriveFDIcon, &TFrmPrincipal::GravarDisquete1Click);
    SBValidaInformacoes = botao("SBValidaInformacoes", QStringLiteral("Validação de todos os Formulários"),
                                QStyle::SP_DialogApplyButton, &TFrmPrincipal::SBValidaInformacoesClick);
    BarraFerramentas->addSeparator();
    spFilePrinterSetup = botao("spFilePrinterSetup", QStringLiteral("Configurar a Impressora"), QStyle::SP_ComputerIcon,
                               &TFrmPrincipal::ConfigurarImpressora1Click);
    spPrintBlank = botao("spPrintBlank", QStringLiteral("Imprime formulário em branco"), QStyle::SP_FileDialogNewFolder,
                         &TFrmPrincipal::EmBranco1Click);
    spPrintFilled = botao("spPrintFilled", QStringLiteral("Imprime formulário preenchido"),
                          QStyle::SP_FileDialogContentsView, &TFrmPrincipal::Preenchido1Click);
    BarraFerramentas->addSeparator();
    spHelp = botao("spHelp", QStringLiteral("Help Geral"), QStyle::SP_DialogHelpButton, &TFrmPrincipal::spHelpClick);
    spExit =
        botao("spExit", QStringLiteral("Termina o Programa"), QStyle::SP_DialogCloseButton, &TFrmPrincipal::Sair1Click);

    // The labels sit in a holder of their own so that each can be hidden.
    auto* cabecalho = new Cabecalho(BarraFerramentas);
    cabecalho->setObjectName(QStringLiteral("PanelCabecalho"));
    cabecalho->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    PanelCabecalho = cabecalho;
    auto* lc = new QHBoxLayout(cabecalho);
    lc->setContentsMargins(12, 0, 8, 0);
    lc->setSpacing(16);
    auto rotulo = [cabecalho, lc](const char* nome) {
        auto* l = new QLabel(cabecalho);
        l->setObjectName(QString::fromLatin1(nome));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->hide();
        lc->addWidget(l);
        return l;
    };
    lblNrCadastro = rotulo("lblNrCadastro");
    lblEstabelecimento = rotulo("lblEstabelecimento");
    lc->addStretch(1);
    BarraFerramentas->addWidget(cabecalho);
}

void TFrmPrincipal::poeNoCabecalho(QLabel* rotulo)
{
    // After the stretch: the far right, clear of the other two labels.
    if (auto* lc = qobject_cast<QHBoxLayout*>(PanelCabecalho->layout()))
        lc->addWidget(rotulo);
}

void TFrmPrincipal::montaArea()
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
    modeloArvore = new QStandardItemModel(this);
    TreeView1->setModel(modeloArvore);
    connect(TreeView1, &QTreeView::clicked, this, [this] { TreeView1Click(); });
    // Enter or Space on a node opens it as a click does.
    TreeView1->installEventFilter(this);
    // F6 moves the keyboard between the tree and the open block.
    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    f6->setObjectName(QStringLiteral("atalhoF6"));
    connect(f6, &QShortcut::activated, this, &TFrmPrincipal::toggleFocus);
    lp->addWidget(TreeView1);
    Panel1->setMinimumWidth(120);

    AreaBlocos = new forms::BlockArea(Splitter1);
    AreaBlocos->setObjectName(QStringLiteral("AreaBlocos"));
    // Under the block forms: what to do next while none is open.
    lblProximoPasso = new QLabel(AreaBlocos->viewport());
    lblProximoPasso->setObjectName(QStringLiteral("lblProximoPasso"));
    lblProximoPasso->setAlignment(Qt::AlignCenter);
    lblProximoPasso->setWordWrap(true);
    QFont fp = lblProximoPasso->font();
    fp.setPointSizeF(fp.pointSizeF() * 1.25);
    lblProximoPasso->setFont(fp);
    auto* lv = new QVBoxLayout(AreaBlocos->viewport());
    lv->addWidget(lblProximoPasso, 0, Qt::AlignCenter);

    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(AreaBlocos);
    Splitter1->setStretchFactor(1, 1);
    // The tree keeps the width the clerk gave it, across blocks and runs.
    const int largura = ui::UserSettings().value(QLatin1String(ui::kTreeWidthKey), 353).toInt();
    Splitter1->setSizes({std::max(largura, Panel1->minimumWidth()), 667});
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        const QList<int> tamanhos = Splitter1->sizes();
        if (!tamanhos.isEmpty() && tamanhos.first() > 0)
            ui::UserSettings().setValue(QLatin1String(ui::kTreeWidthKey), tamanhos.first());
    });
    Panel1->hide();
    setCentralWidget(Splitter1);
}

void TFrmPrincipal::carregaSessao()
{
    paradox::Table& cad = dados_.tblCad();
    if (!cad.isOpen() || cad.isEmpty())
        return;
    cad.first();
    contexto_.SessaoNumCad = cad.asString("NUMCAD");
    contexto_.SessaoCNPJ = cad.asString("V028");
    contexto_.SessaoTipoForm = cad.asString("TIPO_FORM");
}

void TFrmPrincipal::HabilitaComandos()
{
    const paradox::Table& cad = dados_.tblCad();
    const bool existe = cad.isOpen() && !cad.isEmpty();
    const bool arvore = !Panel1->isHidden();

    NovoFormulario1->setEnabled(!existe);
    SBNovoFormulario->setEnabled(!existe);
    RemoverDados1->setEnabled(existe);
    GravarDisquete1->setEnabled(existe);
    Preenchido1->setEnabled(existe);
    Preenchimento1->setEnabled(existe && !arvore);
    SBTransmite->setEnabled(existe && arvore);
    SBValidaInformacoes->setEnabled(existe && arvore);
    atualizaProximoPasso();
}

void TFrmPrincipal::atualizaProximoPasso()
{
    const paradox::Table& cad = dados_.tblCad();
    const bool existe = cad.isOpen() && !cad.isEmpty();
    if (!Panel1->isHidden()) {
        lblProximoPasso->hide();
        return;
    }
    lblProximoPasso->setText(
        existe ? QStringLiteral("O questionário já foi criado.\n\nTecle F5 (menu Formulário, Preenchimento) para "
                                "preenchê-lo bloco a bloco.")
               : QStringLiteral("Nenhum questionário foi criado nesta instalação.\n\nTecle F3 (menu Arquivo, Novo "
                                "Formulário) para criá-lo com os dados da etiqueta do disquete;\ndepois tecle F5 "
                                "(menu Formulário, Preenchimento) para preenchê-lo."));
    lblProximoPasso->show();
}

void TFrmPrincipal::mostraSituacao(const QString& texto)
{
    lblSituacao->setText(texto);
    lblSituacao->setAccessibleName(texto);
}

QString TFrmPrincipal::situacao() const { return lblSituacao->text(); }

void TFrmPrincipal::mostraNrCadastro(const QString& numcad)
{
    lblNrCadastro->setText(QStringLiteral("Nr. Cad.: ") + numcad);
    lblNrCadastro->show();
}

void TFrmPrincipal::atualizaCabecalho()
{
    paradox::Table& cad = dados_.tblCad();
    if (!cad.isOpen() || cad.isEmpty())
        return;
    cad.first();
    mostraNrCadastro(QString::fromStdString(cad.asString("NUMCAD")));
    const std::string v012 = cad.asString("V012");
    QString tipo = v012 == "1"   ? QStringLiteral("Único")
                   : v012 == "2" ? QStringLiteral("Terceirizado")
                                 : QStringLiteral("Com Terceirização");
    lblEstabelecimento->setText(QStringLiteral("Tipo Estab.: ") + tipo);
    lblEstabelecimento->show();
}

void TFrmPrincipal::mostraArvore(const std::string& tipoForm)
{
    Panel1->show();
    if (carregaArvore)
        carregaArvore(*this, tipoForm);
    else
        CarregaArvore(tipoForm);
    Splitter1->refresh();
    TreeView1->setFocus(Qt::OtherFocusReason);
    HabilitaComandos();
}

QWidget* TFrmPrincipal::blocoAtivo() const
{
    QMdiSubWindow* sub = AreaBlocos->activeSubWindow();
    if (!sub)
        sub = AreaBlocos->currentSubWindow();
    if (!sub) {
        const auto lista = AreaBlocos->subWindowList();
        if (!lista.isEmpty())
            sub = lista.last();
    }
    return sub ? sub->widget() : nullptr;
}

bool TFrmPrincipal::GravaTabelas() { return orv::GravaTabelas(contexto_); }

bool TFrmPrincipal::VerificaZeros() { return orv::VerificaZeros(blocoAtivo(), prompter_); }

void TFrmPrincipal::indisponivel() { prompter_.inform(titulo, "Função ainda não disponível nesta versão."); }

void TFrmPrincipal::NovoFormulario1Click()
{
    if (FrmBloco01) {
        FrmBloco01->show();
        FrmBloco01->raise();
        FrmBloco01->activateWindow();
        return;
    }
    auto* dlg = new entry::TFrmBloco01(contexto_, this);
    FrmBloco01 = dlg;
    connect(dlg, &entry::TFrmBloco01::fechado, this, &TFrmPrincipal::aoFecharIdentificacao);
    dlg->abre();
}

void TFrmPrincipal::SBNovoFormularioClick()
{
    if (!Panel1->isHidden())
        return;
    if (!dados_.tblCad().isEmpty()) {
        SBNovoFormulario->setEnabled(false);
        return;
    }
    SBNovoFormulario->setEnabled(true);
    NovoFormulario1Click();
}

void TFrmPrincipal::aoFecharIdentificacao(bool criado)
{
    if (!criado) {
        // Closing the dialog hands the activation back to this window, which
        // ends the program when the dialog left the exit marker.
        QTimer::singleShot(0, this, &TFrmPrincipal::encerraSeMarcado);
        return;
    }
    paradox::Table& cad = dados_.tblCad();
    if (!cad.isEmpty()) {
        cad.first();
        if (cad.asString("NUMCAD") == contexto_.SessaoNumCad)
            mostraNrCadastro(QString::fromStdString(contexto_.SessaoNumCad));
    }
    mostraArvore(contexto_.SessaoTipoForm);
}

void TFrmPrincipal::RemoverDados1Click()
{
    if (!prompter_.askYesNo(std::string("CONFIRMAÇÃO"), "OS DADOS DE TODOS OS FORMULÁRIOS SERÃO EXCLUÍDOS, CONFIRMA ?",
                            PromptButton::No))
        return;
    const TableId ordem[] = {TableId::Cad,   TableId::T0104, TableId::T0511, TableId::Obs,    TableId::T1213,
                             TableId::T1416, TableId::T1720, TableId::T2124, TableId::T0511A, TableId::T1213A};
    for (TableId id : ordem) {
        paradox::Table& t = dados_.tabela(id);
        // A pending edit is posted first, then goes with its record.
        paradox::Status s = contexto_.flushPendingEdits(t);
        if (s && (t.state() == paradox::State::Edit || t.state() == paradox::State::Insert))
            s = t.post();
        if (s && t.isOpen() && !t.isEmpty()) {
            t.first();
            s = t.remove();
        } else if (s && !t.isOpen()) {
            s = paradox::Status::error(paradox::Status::Code::WrongState,
                                       "A tabela " + std::string(tableSchema(id).name) + " não está aberta.");
        }
        if (!s) {
            prompter_.error(titulo, "Houve uma exceção, favor entrar em contato com o Analista...\n\n" + s.message());
            break;
        }
    }
    prompter_.inform(titulo, "A APLICAÇÃO SERÁ FECHADA, FAVOR ENTRAR NOVAMENTE \r\nNO SISTEMA PARA FAZER UMA NOVA "
                             "DIGITAÇÃO !!!");
    contexto_.marcaSaida();
    close();
}

void TFrmPrincipal::GravarDisquete1Click()
{
    if (aoGravarDisquete) {
        aoGravarDisquete(*this);
        return;
    }
    criaAssistente()->exec();
}

void TFrmPrincipal::ConfigurarImpressora1Click()
{
    // The file of an earlier print is never offered again: it would be overwritten.
    if (printer_->outputFormat() == QPrinter::PdfFormat || !printer_->outputFileName().isEmpty())
        printer_->setOutputFileName(print::ui::arquivoLivre(printer_->outputFileName()));
    QPrintDialog dialogo(printer_.get(), this);
    dialogo.setWindowTitle(QStringLiteral("Configurar Impressora"));
    // The dialog only stores the choice; printing is another command.
    for (auto* caixa : dialogo.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = caixa->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    if (mostraConfiguracao)
        mostraConfiguracao(dialogo);
    else
        dialogo.exec();
    if (dialogo.result() != QDialog::Accepted)
        return;
    ui::UserSettings ajustes;
    if (printer_->outputFormat() == QPrinter::NativeFormat && !printer_->printerName().isEmpty())
        ajustes.setValue(QLatin1String(ui::kPrinterKey), printer_->printerName());
    else
        ajustes.remove(QLatin1String(ui::kPrinterKey));
}

void TFrmPrincipal::EmBranco1Click()
{
    // What was typed in the open block is posted before the tables close
    // for the blank print, after the zero guard, as on every way out of a
    // block: nothing typed is lost by printing.
    if (VerificaZeros() || !GravaTabelas())
        return;
    if (aoImprimirBranco)
        aoImprimirBranco(*this);
    else
        ImprimeEmBranco();
}

void TFrmPrincipal::Preenchido1Click()
{
    if (!GravaTabelas())
        return;
    if (aoImprimirPreenchido)
        aoImprimirPreenchido(*this);
    else
        ImprimePreenchido();
}

void TFrmPrincipal::Sair1Click()
{
    // The zero guard and the rest run in the close query, as for the close box.
    close();
}

void TFrmPrincipal::Preenchimento1Click()
{
    if (aoPreenchimento) {
        aoPreenchimento(*this);
        return;
    }
    paradox::Table& cad = dados_.tblCad();
    if (!cad.isOpen() || cad.isEmpty())
        return;
    Panel1->show();
    Splitter1->show();
    atualizaProximoPasso();
    atualizaCabecalho();
    cad.first();
    const std::string tipo = cad.asString("TIPO_FORM");
    if (tipo != "H" && tipo != "D" && tipo != "S") {
        prompter_.error(titulo, "O tipo de formulário gravado no questionário (\"" + tipo +
                                    "\") não é Hospitalar, Diagnose nem Simplificado.");
        return;
    }
    contexto_.SessaoTipoForm = tipo;
    contexto_.SessaoNumCad = cad.asString("NUMCAD");
    contexto_.SessaoCNPJ = cad.asString("V028");
    bool carregou = true;
    if (carregaArvore)
        carregaArvore(*this, tipo);
    else
        carregou = CarregaArvore(tipo);
    if (!carregou)
        return;
    mostraTipoForm(tipo);

    TreeView1->expandAll();
    const QModelIndex primeiro = modeloArvore->index(0, 0);
    if (primeiro.isValid()) {
        TreeView1->setCurrentIndex(primeiro);
        TreeView1Click();
    }
    Preenchimento1->setEnabled(false);
    SBTransmite->setEnabled(true);
    SBValidaInformacoes->setEnabled(true);
    // The arrow keys work on the tree at once.
    TreeView1->setFocus(Qt::OtherFocusReason);
}

void TFrmPrincipal::SobreoPrograma1Click()
{
    if (!FrmSobre)
        FrmSobre = new TFrmSobre(this);
    FrmSobre->show();
    FrmSobre->raise();
}

void TFrmPrincipal::spHelpClick()
{
    const QString arquivo = localizaAjuda(QString::fromStdString(dados_.pasta()), pastaApoio);
    if (arquivo.isEmpty()) {
        prompter_.error(titulo, "O arquivo de ajuda ORV2005.html não foi encontrado na pasta de dados (" +
                                    dados_.pasta() + "). Execute \"orv instala\" para instalá-lo.");
        return;
    }
    if (!FrmAjuda)
        FrmAjuda = new TFrmAjuda(arquivo, this);
    FrmAjuda->show();
    FrmAjuda->raise();
}

void TFrmPrincipal::SBValidaInformacoesClick()
{
    if (VerificaZeros() || !GravaTabelas()) {
        mostraSituacao(QStringLiteral("Validação não realizada: há um valor a corrigir no bloco aberto."));
        return;
    }
    check::ui::TFrmRelacaoErros* erros = FrmRelacaoErros;
    if (!erros) {
        // Normally made at start-up; made here only when nobody did.
        erros = new check::ui::TFrmRelacaoErros(prompter_, dados_.pasta(), this);
        setRelacaoErros(erros);
    }

    auto* aguarde = new check::ui::TFrmAguarde(this);
    FrmAguarde = aguarde;
    aguarde->mostra();
    aguarde->ProgressBar1->setValue(0);
    aguarde->ProgressBar1->setMaximum(check::progressMaximum);
    erros->limpa();

    check::DataModuleReader leitor(dados_);
    check::RunOptions opcoes;
    opcoes.origin = check::Origin::MainWindow;
    opcoes.step = [this] {
        if (FrmAguarde)
            FrmAguarde->avanca();
    };
    opcoes.showList = [erros] { erros->mostra(); };
    // Read only: the list is shown, its saved copy is not tried.
    opcoes.copyFolder = contexto_.readOnly ? std::string() : dados_.pasta();
    opcoes.sets = conjuntosCritica;
    check::RunResult r = check::runCheck(contexto_.SessaoTipoForm, leitor, erros->lista(), opcoes);

    // What the error report prints is this run's list, whatever the disk did.
    erros->concludeRun(r);
    delete aguarde;

    const std::size_t n = erros->lista().size();
    if (n == 0) {
        // An empty list has nothing to show: an open window from an earlier run goes.
        erros->hide();
        mostraSituacao(QStringLiteral("Validação concluída: sem erros"));
    } else {
        mostraSituacao(n == 1 ? QStringLiteral("Validação concluída: 1 erro")
                              : QStringLiteral("Validação concluída: %1 erros").arg(n));
    }
    if (!r.fault)
        prompter_.error(titulo, r.fault.message());
    // Told once, after the list: the list itself is whole.
    if (!r.copyFault)
        prompter_.error(titulo, r.copyFault.message() +
                                    "\n\nA relação de erros acima está completa; só a cópia salva para "
                                    "impressão posterior não foi atualizada.");
}

bool TFrmPrincipal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(event);
        const bool abre = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter ||
                          (tecla->key() == Qt::Key_Space && tecla->modifiers() == Qt::NoModifier);
        if (abre && TreeView1->currentIndex().isValid()) {
            TreeView1Click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrmPrincipal::toggleFocus()
{
    QWidget* bloco = blocoAtivo();
    QWidget* foco = QApplication::focusWidget();
    const bool naArvore = foco && (foco == TreeView1 || TreeView1->isAncestorOf(foco));
    if (!naArvore || !bloco) {
        if (!Panel1->isHidden())
            TreeView1->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    // Back to the box where the clerk left the block, else its first
    // enabled box (never a heading, a button or a disabled item).
    auto caixa = [bloco](QWidget* w) {
        if (!w || !bloco->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            return false;
        for (QWidget* p = w; p && p != bloco; p = p->parentWidget())
            if (dynamic_cast<ui::TDBControl*>(p))
                return true;
        return false;
    };
    QWidget* destino = bloco->focusWidget();
    if (!caixa(destino)) {
        destino = nullptr;
        for (QWidget* w = bloco->nextInFocusChain(); w && w != bloco; w = w->nextInFocusChain())
            if (caixa(w)) {
                destino = w;
                break;
            }
    }
    if (destino)
        destino->setFocus(Qt::ShortcutFocusReason);
}

void TFrmPrincipal::encerraSeMarcado()
{
    if (contexto_.saidaMarcada() && !encerrado_)
        close();
}

void TFrmPrincipal::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && contexto_.saidaMarcada())
        QTimer::singleShot(0, this, &TFrmPrincipal::encerraSeMarcado);
}

void TFrmPrincipal::closeEvent(QCloseEvent* event)
{
    if (encerrado_) {
        event->accept();
        return;
    }
    if (!exitApproved()) {
        event->ignore();
        return;
    }
    encerrado_ = true;
    event->accept();
    if (FrmBloco01)
        FrmBloco01->deleteLater();
    if (aoEncerrar)
        aoEncerrar();
}

bool TFrmPrincipal::exitApproved()
{
    QStringList digitados;
    if (!contexto_.saidaMarcada()) {
        // Every way out runs the same guard: a zero is never stored from a
        // block form, whether the clerk leaves by the menu, the button, the
        // close box, Alt+F4 or the end of the desktop session.
        if (VerificaZeros())
            return false;
        // The open box's own check before the question: a value it refuses
        // keeps the program open on that box, and no loss need be asked.
        QWidget* bloco = blocoAtivo();
        if (bloco)
            for (QWidget* w : bloco->findChildren<QWidget*>())
                if (auto* c = dynamic_cast<ui::TDBControl*>(w); c && c->hasPendingEdit()) {
                    // By the item as the form shows it, the block aside.
                    QString item = w->property(ui::TDBControl::kItemProperty).toString();
                    item = item.left(item.lastIndexOf(QStringLiteral(", ")));
                    digitados << (item.isEmpty() ? c->dataField() : item);
                }
        if (!contexto_.flushAllPendingEdits())
            return false;
        Prompt p{titulo,
                 "Confirma a saída do Sistema",
                 PromptIcon::Question,
                 {PromptButton::Ok, PromptButton::Cancel},
                 PromptButton::Ok};
        if (prompter_.ask(p) != PromptButton::Ok)
            return false;
    }
    // Nothing typed is lost on a normal close. When a table cannot be
    // written the clerk decides: stay and retry, or leave without it.
    if (GravaTabelas())
        return true;
    std::string onde;
    if (auto* form = qobject_cast<forms::TFrmBloco*>(blocoAtivo())) {
        const QLabel* rotulo = form->titleLabel() ? form->titleLabel() : form->headerLabel();
        if (rotulo)
            onde = " do " + rotulo->text().toStdString();
    }
    if (!digitados.isEmpty())
        onde += " (" + digitados.join(QStringLiteral("; ")).toStdString() + ")";
    return prompter_.askYesNo(titulo, "Os dados não gravados" + onde + " serão perdidos. Sair mesmo assim ?",
                              PromptButton::No);
}

void TFrmPrincipal::onSessionEnd(QSessionManager& sessao)
{
    // The desktop is ending: the same way out as the close box. Without
    // the right to ask, what can be posted is posted and the session goes on.
    if (encerrado_)
        return;
    if (!sessao.allowsInteraction()) {
        VerificaZeros();
        GravaTabelas();
        return;
    }
    if (!exitApproved()) {
        sessao.cancel();
        sessao.release();
        return;
    }
    sessao.release();
    encerrado_ = true;
    if (aoEncerrar)
        aoEncerrar();
}

} // namespace orv::app
