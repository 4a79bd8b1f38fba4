#include "submit/ui/frm_grava_disquete.h"

#include "check/data_module_reader.h"
#include "errors/ui/frm_relacao_erros.h"
#include "store/data_module.h"
#include "store/prompter.h"
#include "submit/archive.h"
#include "submit/receipt/rpt_recibo.h"
#include "submit/ui/drives.h"
#include "ui/context.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::submit::ui {

namespace {

const std::string caption = wizardBoxCaption;

// clang-format off
const char* const textosApresentacao[] = {
    "Os passos a seguir irão gerar o disquete contendo as informações do(s) Estabelecimento(s) responsável(veis) pelas informações da Pesquisa ORV 2005.",
    "Para isso é necessário que você tenha a mão um disquete formatado e vazio.",
    "Clique no botão Continua para ir para o próximo passo do processo.",
};
const char* const textosValidacao[] = {
    "Para gravar o disquete é necessário que todos os dados digitados sejam válidos.",
    "Para iniciar o procedimento de validação, clique no botão Validar Formulário.",
    "Somente formulários totalmente validados poderão ser gravados em disquete para envio ao ZOLT.",
    "Após a validação ter sido concluída com sucesso, clique no botão Continua para ir para o próximo passo do processo.",
    "Para retornar ao passo anterior, clique no botão Retorna",
};
const char* const textosGravacao[] = {
    "Selecione abaixo o drive no qual serão gravados os dados e em seguida clique no botão Gravar Disquete.",
    "Solicitamos que sejam gravados dois disquetes para que um deles fique como cópia de segurança. Caso seja necessário, o ZOLT poderá solicitálo. ",
    "Após a gravação ter sido concluída com sucesso, clique no botão Continua para ir para o próximo passo do processo.",
    "Para retornar ao passo anterior, clique no botão Retorna",
};
const char* const textosImpressao[] = {
    "Após a gravação do disquete, é necessário que seja impresso o Recibo de Confirmação de Entrega.",
    "Para imprimir o Recibo de Entrega, clique no botão Imprimir Recibo",
    "Após imprimir o Recibo de Entrega, clique no botão Sair para encerrar o processo de gravação do disquete.",
    "Para retornar ao passo anterior, clique no botão Retorna",
};
// clang-format on

template <std::size_t N>
QWidget* pagina(const char* nome, const char* titulo, const char* const (&textos)[N], QVBoxLayout*& corpo)
{
    auto* p = new QWidget;
    p->setObjectName(QString::fromLatin1(nome));
    corpo = new QVBoxLayout(p);
    corpo->setContentsMargins(8, 8, 8, 8);
    corpo->setSpacing(10);
    auto* cabecalho = new QLabel(QString::fromUtf8(titulo), p);
    cabecalho->setObjectName(QStringLiteral("Titulo") + QString::fromLatin1(nome));
    QFont f = cabecalho->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    cabecalho->setFont(f);
    corpo->addWidget(cabecalho);
    for (const char* t : textos) {
        auto* l = new QLabel(QString::fromUtf8(t), p);
        l->setWordWrap(true);
        corpo->addWidget(l);
    }
    return p;
}

// The wizard's picture: a diskette, drawn so that it is sharp at any size.
QPixmap disquete(int lado)
{
    QPixmap p(lado, lado);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const double u = lado / 16.0;
    QPainterPath corpo;
    corpo.moveTo(u, u);
    corpo.lineTo(13 * u, u);
    corpo.lineTo(15 * u, 3 * u);
    corpo.lineTo(15 * u, 15 * u);
    corpo.lineTo(u, 15 * u);
    corpo.closeSubpath();
    g.setPen(QPen(QColor(20, 30, 60), u / 3));
    g.setBrush(QColor(40, 70, 150));
    g.drawPath(corpo);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(200, 205, 215)); // the metal shutter
    g.drawRect(QRectF(4 * u, u, 7 * u, 5 * u));
    g.setBrush(QColor(40, 70, 150));
    g.drawRect(QRectF(8.5 * u, 1.8 * u, 1.5 * u, 3.4 * u));
    g.setBrush(QColor(250, 250, 245)); // the label
    g.drawRect(QRectF(3 * u, 8 * u, 10 * u, 6.2 * u));
    g.setPen(QPen(QColor(150, 160, 180), u / 4));
    for (double y : {10.0, 11.5, 13.0})
        g.drawLine(QPointF(4 * u, y * u), QPointF(12 * u, y * u));
    return p;
}

QPushButton* botao(const QString& texto, const char* nome, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmGravaDisquete::TfrmGravaDisquete(orv::ui::Context& contexto, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      TipoFormWizard(contexto.SessaoTipoForm), contexto_(contexto)
{
    setObjectName(QStringLiteral("frmGravaDisquete"));
    setWindowTitle(QStringLiteral("Gravação de Disquete"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Modal to the main window only, so that the error list window shown
    // from here stays usable.
    setWindowModality(Qt::WindowModal);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* topo = new QFrame(this);
    topo->setObjectName(QStringLiteral("PanelTopo"));
    topo->setFrameShape(QFrame::StyledPanel);
    auto* lt = new QHBoxLayout(topo);
    lt->setContentsMargins(4, 4, 4, 4);
    SpeedButtonSair = new QToolButton(topo);
    SpeedButtonSair->setObjectName(QStringLiteral("SpeedButtonSair"));
    SpeedButtonSair->setToolTip(QStringLiteral(" Sair "));
    SpeedButtonSair->setText(QStringLiteral("Sair"));
    SpeedButtonSair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    SpeedButtonSair->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButtonSair->setAutoRaise(true);
    lt->addWidget(SpeedButtonSair);
    lt->addStretch(1);
    raiz->addWidget(topo);

    auto* meio = new QHBoxLayout;
    meio->setContentsMargins(12, 12, 12, 12);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(disquete(96));
    Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    Image1->setFixedWidth(120);
    meio->addWidget(Image1);
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    meio->addWidget(Notebook1, 1);
    raiz->addLayout(meio, 1);

    auto* base = new QFrame(this);
    base->setObjectName(QStringLiteral("PanelBotoes"));
    base->setFrameShape(QFrame::StyledPanel);
    auto* lb = new QHBoxLayout(base);
    lb->setContentsMargins(8, 6, 8, 6);
    lb->addStretch(1);
    BitBtnAnterior = botao(QStringLiteral("Retorna"), "BitBtnAnterior", base);
    BitBtnAnterior->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    BitBtnProximo = botao(QStringLiteral("Continua"), "BitBtnProximo", base);
    BitBtnProximo->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    BitBtnProximo->setLayoutDirection(Qt::RightToLeft); // the glyph on the right
    lb->addWidget(BitBtnAnterior);
    lb->addWidget(BitBtnProximo);
    raiz->addWidget(base);

    montaPaginas();

    connect(SpeedButtonSair, &QToolButton::clicked, this, &TfrmGravaDisquete::SpeedButtonSairClick);
    connect(BitBtnProximo, &QPushButton::clicked, this, &TfrmGravaDisquete::BitBtnProximoClick);
    connect(BitBtnAnterior, &QPushButton::clicked, this, &TfrmGravaDisquete::BitBtnAnteriorClick);
    connect(BitBtnValidarFormulario, &QPushButton::clicked, this, &TfrmGravaDisquete::BitBtnValidarFormularioClick);
    connect(BitBtnGravarDisquete, &QPushButton::clicked, this, &TfrmGravaDisquete::BitBtnGravarDisqueteClick);
    connect(BitBtnImprimirRecibo, &QPushButton::clicked, this, &TfrmGravaDisquete::BitBtnImprimirReciboClick);
    connect(SpeedButtonPasta, &QToolButton::clicked, this, &TfrmGravaDisquete::SpeedButtonPastaClick);

    preencheDrives();
    // A stick plugged in after the wizard opened shows up on reaching the
    // page, unless the clerk has already typed a folder.
    connect(Notebook1, &QStackedWidget::currentChanged, this, [this] {
        const int i = ComboBoxDrive->currentIndex();
        const QString texto = ComboBoxDrive->currentText();
        if (paginaAtual() == QLatin1String("Gravacao") &&
            (texto.isEmpty() || (i >= 0 && texto == ComboBoxDrive->itemText(i))))
            preencheDrives();
    });
    setFixedSize(640, 460);
}

TfrmGravaDisquete::~TfrmGravaDisquete() = default;

void TfrmGravaDisquete::montaPaginas()
{
    QVBoxLayout* corpo = nullptr;

    Notebook1->addWidget(pagina("Apresentacao", "Instruções", textosApresentacao, corpo));
    corpo->addStretch(1);

    QWidget* validacao = pagina("Validacao", "Validação dos Dados do Formulário", textosValidacao, corpo);
    BitBtnValidarFormulario = botao(QStringLiteral("Validar Formulário"), "BitBtnValidarFormulario", validacao);
    BitBtnValidarFormulario->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    corpo->addStretch(1);
    corpo->addWidget(BitBtnValidarFormulario, 0, Qt::AlignHCenter);
    Notebook1->addWidget(validacao);

    QWidget* gravacao = pagina("Gravacao", "Gravação dos Dados em Disquete", textosGravacao, corpo);
    auto* linha = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Drive :"), gravacao);
    rotulo->setObjectName(QStringLiteral("LabelDrive"));
    ComboBoxDrive = new QComboBox(gravacao);
    ComboBoxDrive->setObjectName(QStringLiteral("ComboBoxDrive"));
    ComboBoxDrive->setEditable(true);
    ComboBoxDrive->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxDrive->setMinimumWidth(280);
    rotulo->setBuddy(ComboBoxDrive);
    SpeedButtonPasta = new QToolButton(gravacao);
    SpeedButtonPasta->setObjectName(QStringLiteral("SpeedButtonPasta"));
    SpeedButtonPasta->setText(QStringLiteral("…"));
    SpeedButtonPasta->setToolTip(QStringLiteral("Escolher uma pasta"));
    linha->addWidget(rotulo);
    linha->addWidget(ComboBoxDrive, 1);
    linha->addWidget(SpeedButtonPasta);
    corpo->addLayout(linha);
    AbMeter1 = new QProgressBar(gravacao);
    AbMeter1->setObjectName(QStringLiteral("AbMeter1"));
    AbMeter1->setOrientation(Qt::Horizontal);
    AbMeter1->setRange(0, 100);
    AbMeter1->setValue(0);
    corpo->addWidget(AbMeter1);
    BitBtnGravarDisquete = botao(QStringLiteral("Gravar Disquete"), "BitBtnGravarDisquete", gravacao);
    BitBtnGravarDisquete->setIcon(style()->standardIcon(QStyle::SP_DriveFDIcon));
    corpo->addStretch(1);
    corpo->addWidget(BitBtnGravarDisquete, 0, Qt::AlignHCenter);
    Notebook1->addWidget(gravacao);

    QWidget* impressao = pagina("Impressao", "Impressão do Recibo", textosImpressao, corpo);
    BitBtnImprimirRecibo = botao(QStringLiteral("Imprimir Recibo"), "BitBtnImprimirRecibo", impressao);
    BitBtnImprimirRecibo->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    corpo->addStretch(1);
    corpo->addWidget(BitBtnImprimirRecibo, 0, Qt::AlignHCenter);
    Notebook1->addWidget(impressao);
}

void TfrmGravaDisquete::preencheDrives()
{
    ComboBoxDrive->clear();
    for (const Medium& m : removableMedia())
        ComboBoxDrive->addItem(QString::fromStdString(mediumCaption(m)), QString::fromStdString(m.folder));
    // The first medium preselected; with none the box stays empty for a folder.
    if (ComboBoxDrive->count() > 0)
        ComboBoxDrive->setCurrentIndex(0);
    else
        ComboBoxDrive->setEditText(QString());
}

std::string TfrmGravaDisquete::pastaDestino() const
{
    const QString texto = ComboBoxDrive->currentText().trimmed();
    const int i = ComboBoxDrive->currentIndex();
    if (i >= 0 && texto == ComboBoxDrive->itemText(i))
        return ComboBoxDrive->itemData(i).toString().toStdString();
    return texto.toStdString();
}

QString TfrmGravaDisquete::paginaAtual() const
{
    const QWidget* p = Notebook1->currentWidget();
    return p ? p->objectName() : QString();
}

void TfrmGravaDisquete::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    Notebook1->setCurrentIndex(0);
    BitBtnAnterior->setEnabled(false);
    BitBtnProximo->setEnabled(true);
    Validado = false;
    if (QWidget* pai = parentWidget()) {
        QRect moldura = frameGeometry();
        moldura.moveCenter(pai->frameGeometry().center());
        move(moldura.topLeft());
    }
}

void TfrmGravaDisquete::BitBtnProximoClick()
{
    const int ultima = Notebook1->count() - 1;
    if (Notebook1->currentIndex() < ultima) {
        if (paginaAtual() == QLatin1String("Validacao") && !Validado) {
            contexto_.prompter.warn(caption, mustValidateText);
            return;
        }
        Notebook1->setCurrentIndex(Notebook1->currentIndex() + 1);
    }
    if (Notebook1->currentIndex() == ultima)
        BitBtnProximo->setEnabled(false);
    BitBtnAnterior->setEnabled(true);
}

void TfrmGravaDisquete::BitBtnAnteriorClick()
{
    if (Notebook1->currentIndex() > 0)
        Notebook1->setCurrentIndex(Notebook1->currentIndex() - 1);
    if (Notebook1->currentIndex() == 0)
        BitBtnAnterior->setEnabled(false);
    BitBtnProximo->setEnabled(true);
}

void TfrmGravaDisquete::BitBtnValidarFormularioClick()
{
    if (gravaTabelas && !gravaTabelas())
        return;
    errors::TFrmRelacaoErros* erros = FrmRelacaoErros;
    if (!erros) {
        // The program makes it at start-up; made here only when nobody did.
        erros = new errors::TFrmRelacaoErros(contexto_.prompter, contexto_.dados.folder());
        erros->setAttribute(Qt::WA_DeleteOnClose, false);
        FrmRelacaoErros = erros;
        connect(this, &QObject::destroyed, erros, &QObject::deleteLater);
    }

    auto* aguarde = new errors::TFrmAguarde(this);
    FrmAguarde = aguarde;
    aguarde->mostra();
    aguarde->ProgressBar1->setValue(0);
    aguarde->ProgressBar1->setMaximum(check::progressMaximum);
    erros->limpa();

    check::DataModuleReader leitor(contexto_.dados);
    check::RunOptions opcoes;
    opcoes.origin = check::Origin::Wizard;
    opcoes.step = [this] {
        if (FrmAguarde)
            FrmAguarde->avanca();
    };
    opcoes.showList = [erros] { erros->mostra(); };
    // Read only: the list is shown, its saved copy is not tried.
    opcoes.copyFolder = contexto_.readOnly ? std::string() : contexto_.dados.folder();
    opcoes.sets = conjuntosCritica;
    check::RunResult r = check::runCheck(TipoFormWizard, leitor, erros->lista(), opcoes);
    erros->concludeRun(r);

    if (!r.copyFault)
        contexto_.prompter.error(caption, r.copyFault.message() +
                                              "\n\nA relação de erros está completa; só a cópia salva para "
                                              "impressão posterior não foi atualizada.");
    if (!r.fault) {
        contexto_.prompter.error(caption, r.fault.message());
    } else if (r.clean) {
        contexto_.prompter.inform(caption, check::wizardCleanText);
        Validado = true;
        BitBtnProximoClick();
    }
    delete aguarde;
}

void TfrmGravaDisquete::FechaTabelas()
{
    pastaDados_ = contexto_.dados.folder();
    contexto_.dados.close();
}

bool TfrmGravaDisquete::AbreTabelas()
{
    const paradox::Status s = contexto_.dados.open(pastaDados_);
    if (!s) {
        contexto_.prompter.error(caption, s.message());
        return false;
    }
    return true;
}

void TfrmGravaDisquete::BitBtnGravarDisqueteClick()
{
    const std::string destino = pastaDestino();
    const TargetCheck alvo = inspectTarget(destino);
    if (alvo.state == TargetState::NotEmpty) {
        contexto_.prompter.warn(caption, notEmptyText);
        return;
    }
    if (alvo.state == TargetState::Unreadable) {
        // A medium that cannot be read is a failure, not an empty one.
        contexto_.prompter.error(caption, writeFailedText);
        return;
    }

    // Closing a table drops an edit not yet posted: whatever is still
    // being edited is posted first, so that nothing is lost and the archive
    // holds it.
    if (gravaTabelas && !gravaTabelas())
        return;
    AbMeter1->setValue(0);
    FechaTabelas();
    WriteOptions opcoes;
    opcoes.progress = [this](double parte) {
        AbMeter1->setValue(static_cast<int>(parte * 100 + 0.5));
        AbMeter1->repaint();
    };
    const WriteResult r = writeArchive(pastaDados_, destino, archiveName(TipoFormWizard), opcoes);
    const bool reaberto = AbreTabelas();
    if (!r.ok) {
        AbMeter1->setValue(0);
        contexto_.prompter.error(caption, writeFailedText);
        return;
    }
    contexto_.prompter.inform(caption, writtenText);
    if (reaberto)
        BitBtnProximoClick();
}

void TfrmGravaDisquete::BitBtnImprimirReciboClick()
{
    TRptRecibo recibo(pastaApoio.empty() ? std::string() : receiptLogo(pastaApoio));
    recibo.appendModuleTitle(TipoFormWizard);
    if (!recibo.openFor(contexto_.dados.tblCad())) {
        contexto_.prompter.error(caption, "A tabela T_CAD não está aberta.");
        return;
    }
    if (mostraRecibo)
        mostraRecibo(recibo);
    else
        mostraPreview(recibo);
}

void TfrmGravaDisquete::mostraPreview(TRptRecibo& recibo)
{
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPageLayout(recibo.QuickRepRecibo.pageLayout());
    QPrintPreviewDialog preview(&impressora, this);
    preview.setWindowTitle(QStringLiteral("Recibo de Entrega"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&recibo](QPrinter* p) { report::print(recibo.reports(), *p); });
    preview.exec();
}

void TfrmGravaDisquete::SpeedButtonSairClick()
{
    accept();
    close();
}

void TfrmGravaDisquete::SpeedButtonPastaClick()
{
    const QString pasta = QFileDialog::getExistingDirectory(this, QStringLiteral("Pasta para gravação dos dados"),
                                                            QString::fromStdString(pastaDestino()));
    if (!pasta.isEmpty())
        ComboBoxDrive->setEditText(pasta);
}

} // namespace orv::submit::ui
