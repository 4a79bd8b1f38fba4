/*
 * Leads the user through four pages: instructions, validation, writing the archive and printing
 * the receipt. The buttons below the pages move through them with nextClicked and backClicked;
 * validation and writing also call nextClicked themselves when they succeed. Validado links the
 * steps, since the validation page cannot be left forwards until a clean run has set it. Writing
 * closes the data tables while the archive is made and reopens them afterwards, because the
 * receipt page reads T_CAD again. Page object names tell the code which page is showing, so they
 * have to match the names it compares with.
 */
#include "submit/ui/frm_grava_disquete.h"

#include "check/data_module_reader.h"
#include "errors/ui/check_run.h"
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
const char* const introTexts[] = {
    "Os passos a seguir irão gerar o disquete contendo as informações do(s) Estabelecimento(s) responsável(veis) pelas informações da Pesquisa ORV 2005.",
    "Para isso é necessário que você tenha a mão um disquete formatado e vazio.",
    "Clique no botão Continua para ir para o próximo passo do processo.",
};
const char* const validationTexts[] = {
    "Para gravar o disquete é necessário que todos os dados digitados sejam válidos.",
    "Para iniciar o procedimento de validação, clique no botão Validar Formulário.",
    "Somente formulários totalmente validados poderão ser gravados em disquete para envio ao ZOLT.",
    "Após a validação ter sido concluída com sucesso, clique no botão Continua para ir para o próximo passo do processo.",
    "Para retornar ao passo anterior, clique no botão Retorna",
};
const char* const writingTexts[] = {
    "Selecione abaixo o drive no qual serão gravados os dados e em seguida clique no botão Gravar Disquete.",
    "Solicitamos que sejam gravados dois disquetes para que um deles fique como cópia de segurança. Caso seja necessário, o ZOLT poderá solicitálo. ",
    "Após a gravação ter sido concluída com sucesso, clique no botão Continua para ir para o próximo passo do processo.",
    "Para retornar ao passo anterior, clique no botão Retorna",
};
const char* const printingTexts[] = {
    "Após a gravação do disquete, é necessário que seja impresso o Recibo de Confirmação de Entrega.",
    "Para imprimir o Recibo de Entrega, clique no botão Imprimir Recibo",
    "Após imprimir o Recibo de Entrega, clique no botão Sair para encerrar o processo de gravação do disquete.",
    "Para retornar ao passo anterior, clique no botão Retorna",
};
// clang-format on

template <std::size_t N>
QWidget* page(const char* name, const char* title, const char* const (&texts)[N], QVBoxLayout*& body)
{
    // Builds a page with a bold title and one wrapped label per text. The layout is handed back
    // through body so that the caller can add the page's own controls below the texts. The page
    // has no parent yet; Notebook1 takes ownership when it is added.
    auto* p = new QWidget;
    p->setObjectName(QString::fromLatin1(name));
    body = new QVBoxLayout(p);
    body->setContentsMargins(8, 8, 8, 8);
    body->setSpacing(10);
    auto* header = new QLabel(QString::fromUtf8(title), p);
    header->setObjectName(QStringLiteral("Titulo") + QString::fromLatin1(name));
    QFont f = header->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    header->setFont(f);
    body->addWidget(header);
    for (const char* t : texts) {
        auto* l = new QLabel(QString::fromUtf8(t), p);
        l->setWordWrap(true);
        body->addWidget(l);
    }
    return p;
}

// The wizard's picture: a diskette, drawn so that it is sharp at any size.
QPixmap floppy(int side)
{
    QPixmap p(side, side);
    // A new pixmap holds undefined pixels, so it is cleared before anything is drawn around the
    // transparent edges.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Shapes are placed on a grid of 16 units. With side 96 a unit is 6 pixels: the body spans 6
    // to 90, and its cut corner runs from (78, 6) to (90, 18).
    const double u = side / 16.0;
    QPainterPath body;
    body.moveTo(u, u);
    body.lineTo(13 * u, u);
    body.lineTo(15 * u, 3 * u);
    body.lineTo(15 * u, 15 * u);
    body.lineTo(u, 15 * u);
    body.closeSubpath();
    g.setPen(QPen(QColor(20, 30, 60), u / 3));
    g.setBrush(QColor(40, 70, 150));
    g.drawPath(body);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(200, 205, 215)); // the metal shutter
    g.drawRect(QRectF(4 * u, u, 7 * u, 5 * u));
    g.setBrush(QColor(40, 70, 150));
    // The opening in the shutter is painted in the body's colour, so it looks like a hole.
    g.drawRect(QRectF(8.5 * u, 1.8 * u, 1.5 * u, 3.4 * u));
    g.setBrush(QColor(250, 250, 245)); // the label
    g.drawRect(QRectF(3 * u, 8 * u, 10 * u, 6.2 * u));
    g.setPen(QPen(QColor(150, 160, 180), u / 4));
    for (double y : {10.0, 11.5, 13.0})
        g.drawLine(QPointF(4 * u, y * u), QPointF(12 * u, y * u));
    return p;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the drive box
    // could then press one of them.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmGravaDisquete::TfrmGravaDisquete(orv::ui::Context& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      TipoFormWizard(context.SessaoTipoForm), context_(context)
{
    setObjectName(QStringLiteral("frmGravaDisquete"));
    setWindowTitle(QStringLiteral("Gravação de Disquete"));
    // Closing deletes the dialog, so it has to be created with new and not used after it has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // Modal to the main window only, so that the error list window shown
    // from here stays usable.
    setWindowModality(Qt::WindowModal);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("PanelTopo"));
    top->setFrameShape(QFrame::StyledPanel);
    auto* lt = new QHBoxLayout(top);
    lt->setContentsMargins(4, 4, 4, 4);
    SpeedButtonSair = new QToolButton(top);
    SpeedButtonSair->setObjectName(QStringLiteral("SpeedButtonSair"));
    SpeedButtonSair->setToolTip(QStringLiteral(" Sair "));
    SpeedButtonSair->setText(QStringLiteral("Sair"));
    SpeedButtonSair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    SpeedButtonSair->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButtonSair->setAutoRaise(true);
    lt->addWidget(SpeedButtonSair);
    lt->addStretch(1);
    root->addWidget(top);

    auto* medium = new QHBoxLayout;
    medium->setContentsMargins(12, 12, 12, 12);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(floppy(96));
    Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    Image1->setFixedWidth(120);
    medium->addWidget(Image1);
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    medium->addWidget(Notebook1, 1);
    root->addLayout(medium, 1);

    auto* base = new QFrame(this);
    base->setObjectName(QStringLiteral("PanelBotoes"));
    base->setFrameShape(QFrame::StyledPanel);
    auto* lb = new QHBoxLayout(base);
    lb->setContentsMargins(8, 6, 8, 6);
    lb->addStretch(1);
    BitBtnAnterior = button(QStringLiteral("Retorna"), "BitBtnAnterior", base);
    BitBtnAnterior->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    BitBtnProximo = button(QStringLiteral("Continua"), "BitBtnProximo", base);
    BitBtnProximo->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    BitBtnProximo->setLayoutDirection(Qt::RightToLeft); // the glyph on the right
    lb->addWidget(BitBtnAnterior);
    lb->addWidget(BitBtnProximo);
    root->addWidget(base);

    // Creates the page buttons and the drive box, so it has to come before the connections and
    // fillDrives below.
    buildPages();

    connect(SpeedButtonSair, &QToolButton::clicked, this, &TfrmGravaDisquete::exitClicked);
    connect(BitBtnProximo, &QPushButton::clicked, this, &TfrmGravaDisquete::nextClicked);
    connect(BitBtnAnterior, &QPushButton::clicked, this, &TfrmGravaDisquete::backClicked);
    connect(validateButton, &QPushButton::clicked, this, &TfrmGravaDisquete::BitBtnValidarFormularioClick);
    connect(writeDiskButton, &QPushButton::clicked, this, &TfrmGravaDisquete::writeDiskClicked);
    connect(printReceiptButton, &QPushButton::clicked, this, &TfrmGravaDisquete::printReceiptClicked);
    connect(folderButton, &QToolButton::clicked, this, &TfrmGravaDisquete::folderClicked);

    fillDrives();
    // A stick plugged in after the wizard opened shows up on reaching the
    // page, unless the clerk has already typed a folder.
    connect(Notebook1, &QStackedWidget::currentChanged, this, [this] {
        // The list is refilled only if the box is empty or still shows the current item's caption.
        // Text that differs from that caption was typed or chosen as a folder, and a refill would
        // erase it.
        const int i = ComboBoxDrive->currentIndex();
        const QString text = ComboBoxDrive->currentText();
        if (currentPage() == QLatin1String("Gravacao") &&
            (text.isEmpty() || (i >= 0 && text == ComboBoxDrive->itemText(i))))
            fillDrives();
    });
    setFixedSize(640, 460);
}

TfrmGravaDisquete::~TfrmGravaDisquete() = default;

// The order of the addWidget calls is the order of the steps: the navigation moves by index and
// treats the last page as the end. body is set anew by each page() call and refers to the page
// being built.
void TfrmGravaDisquete::buildPages()
{
    QVBoxLayout* body = nullptr;

    Notebook1->addWidget(page("Apresentacao", "Instruções", introTexts, body));
    body->addStretch(1);

    QWidget* validation = page("Validacao", "Validação dos Dados do Formulário", validationTexts, body);
    validateButton = button(QStringLiteral("Validar Formulário"), "BitBtnValidarFormulario", validation);
    validateButton->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    // The stretch takes up the spare height, which keeps the button at the bottom of the page.
    body->addStretch(1);
    body->addWidget(validateButton, 0, Qt::AlignHCenter);
    Notebook1->addWidget(validation);

    QWidget* writing = page("Gravacao", "Gravação dos Dados em Disquete", writingTexts, body);
    auto* line = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Drive :"), writing);
    label->setObjectName(QStringLiteral("LabelDrive"));
    ComboBoxDrive = new QComboBox(writing);
    ComboBoxDrive->setObjectName(QStringLiteral("ComboBoxDrive"));
    ComboBoxDrive->setEditable(true);
    // By default Enter would add typed text to the list as an item without folder data, and
    // targetFolder would then return an empty path for it.
    ComboBoxDrive->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxDrive->setMinimumWidth(280);
    label->setBuddy(ComboBoxDrive);
    folderButton = new QToolButton(writing);
    folderButton->setObjectName(QStringLiteral("SpeedButtonPasta"));
    folderButton->setText(QStringLiteral("…"));
    folderButton->setToolTip(QStringLiteral("Escolher uma pasta"));
    line->addWidget(label);
    line->addWidget(ComboBoxDrive, 1);
    line->addWidget(folderButton);
    body->addLayout(line);
    AbMeter1 = new QProgressBar(writing);
    AbMeter1->setObjectName(QStringLiteral("AbMeter1"));
    AbMeter1->setOrientation(Qt::Horizontal);
    // The meter counts whole percent; writeDiskClicked converts the share from 0 to 1 into this
    // range.
    AbMeter1->setRange(0, 100);
    AbMeter1->setValue(0);
    body->addWidget(AbMeter1);
    writeDiskButton = button(QStringLiteral("Gravar Disquete"), "BitBtnGravarDisquete", writing);
    writeDiskButton->setIcon(style()->standardIcon(QStyle::SP_DriveFDIcon));
    body->addStretch(1);
    body->addWidget(writeDiskButton, 0, Qt::AlignHCenter);
    Notebook1->addWidget(writing);

    QWidget* printing = page("Impressao", "Impressão do Recibo", printingTexts, body);
    printReceiptButton = button(QStringLiteral("Imprimir Recibo"), "BitBtnImprimirRecibo", printing);
    printReceiptButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    body->addStretch(1);
    body->addWidget(printReceiptButton, 0, Qt::AlignHCenter);
    Notebook1->addWidget(printing);
}

// Each item shows the caption but carries the mount folder as its data, which is what targetFolder
// returns.
void TfrmGravaDisquete::fillDrives()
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

// Tells a chosen medium from typed text. "/media/STICK  (DADOS)" left as listed yields its data,
// "/media/STICK"; once the text is edited it no longer equals the item's caption and is taken as a
// folder itself. The index alone is not enough, as it can stay on an item while the text changes.
// An empty box gives "".
std::string TfrmGravaDisquete::targetFolder() const
{
    const QString text = ComboBoxDrive->currentText().trimmed();
    const int i = ComboBoxDrive->currentIndex();
    if (i >= 0 && text == ComboBoxDrive->itemText(i))
        return ComboBoxDrive->itemData(i).toString().toStdString();
    return text.toStdString();
}

QString TfrmGravaDisquete::currentPage() const
{
    const QWidget* p = Notebook1->currentWidget();
    // Without a page the name is empty and matches none of the names compared with it.
    return p ? p->objectName() : QString();
}

void TfrmGravaDisquete::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. They must not send the user back to the first page or discard the validation.
    if (event->spontaneous())
        return;
    Notebook1->setCurrentIndex(0);
    BitBtnAnterior->setEnabled(false);
    BitBtnProximo->setEnabled(true);
    Validado = false;
    if (QWidget* parent = parentWidget()) {
        // The frame is measured rather than the client area, so that the title bar counts when
        // centring on the parent.
        QRect frame = frameGeometry();
        frame.moveCenter(parent->frameGeometry().center());
        move(frame.topLeft());
    }
}

// Serves both the button and the steps that move on by themselves. With four pages lastPage is 3:
// going from 2 to 3 disables "Continua", and a call on the last page moves nothing.
void TfrmGravaDisquete::nextClicked()
{
    const int lastPage = Notebook1->count() - 1;
    if (Notebook1->currentIndex() < lastPage) {
        // This is the only page that holds the user back; the writing page can be passed without
        // writing.
        if (currentPage() == QLatin1String("Validacao") && !Validado) {
            context_.prompter.warn(caption, mustValidateText);
            return;
        }
        Notebook1->setCurrentIndex(Notebook1->currentIndex() + 1);
    }
    if (Notebook1->currentIndex() == lastPage)
        BitBtnProximo->setEnabled(false);
    BitBtnAnterior->setEnabled(true);
}

// Validado is left alone, so going back and forward again does not require another validation.
void TfrmGravaDisquete::backClicked()
{
    if (Notebook1->currentIndex() > 0)
        Notebook1->setCurrentIndex(Notebook1->currentIndex() - 1);
    if (Notebook1->currentIndex() == 0)
        BitBtnAnterior->setEnabled(false);
    BitBtnProximo->setEnabled(true);
}

// Runs the checks over the data and shows the findings in the error list window. A clean run whose
// failures, if any, did not stop it sets Validado and moves to the writing page; otherwise the
// page stays where it is.
void TfrmGravaDisquete::BitBtnValidarFormularioClick()
{
    // The hook is optional; when set, it must succeed before the checks run, so a failed save ends
    // the step here.
    if (saveTables && !saveTables())
        return;
    errors::TFrmRelacaoErros* errors = FrmRelacaoErros;
    if (!errors) {
        // The program makes it at start-up; made here only when nobody did.
        errors = new errors::TFrmRelacaoErros(context_.prompter, context_.data.folder());
        // The window is reused by later validations, so closing it must not delete it. Its end is
        // tied to the wizard's instead, by the connection below.
        errors->setAttribute(Qt::WA_DeleteOnClose, false);
        FrmRelacaoErros = errors;
        connect(this, &QObject::destroyed, errors, &QObject::deleteLater);
    }

    check::DataModuleReader reader(context_.data);
    check::RunOptions options;
    options.origin = check::Origin::Wizard;
    // Read only: the list is shown, its saved copy is not tried.
    options.copyFolder = context_.readOnly ? std::string() : context_.data.folder();
    options.sets = ruleSets;
    const check::RunResult r =
        errors::runWithWaitWindow(this, FrmAguarde, *errors, TipoFormWizard, reader, std::move(options));
    // tellRunFailures stands first so that failures are reported even when the run is not clean.
    if (errors::tellRunFailures(context_.prompter, caption, r) && r.clean) {
        context_.prompter.inform(caption, check::wizardCleanText);
        // Must be set before nextClicked, which would otherwise answer with the warning that
        // validation is still needed.
        Validado = true;
        nextClicked();
    }
}

void TfrmGravaDisquete::FechaTabelas()
{
    // The folder is noted before closing, because AbreTabelas needs it to open the same data
    // again.
    dataFolder_ = context_.data.folder();
    context_.data.close();
}

// Relies on FechaTabelas having stored the folder. It reports a failure itself, so the caller only
// has to decide how to go on.
bool TfrmGravaDisquete::AbreTabelas()
{
    const paradox::Status s = context_.data.open(dataFolder_);
    if (!s) {
        context_.prompter.error(caption, s.message());
        return false;
    }
    return true;
}

// Checks the target, saves, closes the tables, writes, and reopens them. The refusals and the save
// come before FechaTabelas, so those early returns leave the tables open and need no reopening.
void TfrmGravaDisquete::writeDiskClicked()
{
    const std::string target = targetFolder();
    const TargetCheck dest = inspectTarget(target);
    if (dest.state == TargetState::NotEmpty) {
        context_.prompter.warn(caption, notEmptyText);
        return;
    }
    if (dest.state == TargetState::Unreadable) {
        // A medium that cannot be read is a failure, not an empty one.
        context_.prompter.error(caption, writeFailedText);
        return;
    }

    // Closing a table drops an edit not yet posted: whatever is still
    // being edited is posted first, so that nothing is lost and the archive
    // holds it.
    if (saveTables && !saveTables())
        return;
    AbMeter1->setValue(0);
    // Also sets dataFolder_, which writeArchive is given below, so it has to run first.
    FechaTabelas();
    WriteOptions options;
    // The event loop does not run while this handler is busy, so repaint draws the meter at once.
    // Adding 0.5 rounds to the nearest percent: a share of 0.376 gives 38.1 and shows 38.
    options.progress = [this](double part) {
        AbMeter1->setValue(static_cast<int>(part * 100 + 0.5));
        AbMeter1->repaint();
    };
    const WriteResult r = writeArchive(dataFolder_, target, archiveName(TipoFormWizard), options);
    // Reopening comes before the result is examined, so that a failed write also leaves the wizard
    // with its tables.
    const bool reopened = AbreTabelas();
    if (!r.ok) {
        AbMeter1->setValue(0);
        context_.prompter.error(caption, writeFailedText);
        return;
    }
    context_.prompter.inform(caption, writtenText);
    // The archive counts as written even if the tables could not be reopened, but the wizard then
    // stays here, since the receipt needs T_CAD.
    if (reopened)
        nextClicked();
}

void TfrmGravaDisquete::printReceiptClicked()
{
    // A new report for each click keeps the module title from being appended twice. Without a
    // support folder the header has no logo.
    TRptRecibo recibo(supportFolder.empty() ? std::string() : receiptLogo(supportFolder));
    recibo.appendModuleTitle(TipoFormWizard);
    // The receipt is for T_CAD's current record; openFor fails only when the table is closed.
    if (!recibo.openFor(context_.data.tblCad())) {
        context_.prompter.error(caption, "A tabela T_CAD não está aberta.");
        return;
    }
    // When set, showReceipt takes the place of the preview. The receipt is a local object, so the
    // hook must not keep a reference to it after returning.
    if (showReceipt)
        showReceipt(recibo);
    else
        showPrintPreview(recibo);
}

// Shows the receipt with Qt's own preview dialog, from which it can also be printed.
void TfrmGravaDisquete::showPrintPreview(TRptRecibo& recibo)
{
    QPrinter printer(QPrinter::HighResolution);
    // The printer takes the report's page layout, so that the preview uses the paper and margins
    // the positions were computed for.
    printer.setPageLayout(recibo.QuickRepRecibo.pageLayout());
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("Recibo de Entrega"));
    // The signal can come several times, for the preview and again for printing, and each time the
    // report is drawn anew. Capturing recibo by reference holds because exec returns only after
    // the dialog is closed.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&recibo](QPrinter* p) { report::print(recibo.reports(), *p); });
    preview.exec();
}

void TfrmGravaDisquete::exitClicked()
{
    accept();
    close();
}

void TfrmGravaDisquete::folderClicked()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Pasta para gravação dos dados"),
                                                             QString::fromStdString(targetFolder()));
    // A cancelled dialog returns an empty string and leaves the box as it was. A chosen folder
    // goes in as typed text, which targetFolder then returns as it stands.
    if (!folder.isEmpty())
        ComboBoxDrive->setEditText(folder);
}

} // namespace orv::submit::ui
