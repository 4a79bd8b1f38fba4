/*
 * Builds a window of fixed instructions and draws its icons in code, with no image files. The
 * constructor does nearly all the work: it nests a scroll area, a content widget and two panels,
 * then pours a local table of sections into a grid, icon on the left, heading and text on the
 * right. The text does not change afterwards. Closing the window passes through FormClose before
 * Qt's own handling.
 */
#include "entry/forms/advertencias.h"

#include "entry/forms/form_frame.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orv::entry {

namespace {

// Each value needs its case in picture(); without one the icon would come out fully transparent.
enum class Picture { Checklist, Disk, Printer, Bulb };

// Small drawings of our own beside each heading.
QPixmap picture(Picture kind)
{
    // Coordinates below are pixels in this 36 by 36 square. The transparent fill is needed because
    // a new pixmap starts with undefined content.
    QPixmap pm(36, 36);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 90), 1.5));
    switch (kind) {
    case Picture::Checklist:
        p.setBrush(QColor(255, 255, 240));
        p.drawRect(7, 3, 22, 30);
        // Three rows, at y = 10, 18 and 26. The first tick runs from (11,10) down to (13,12) and
        // up to (16,8), with its line of text from x = 18 to 26.
        for (int y = 10; y <= 26; y += 8) {
            p.drawLine(QPointF(11, y), QPointF(13, y + 2));
            p.drawLine(QPointF(13, y + 2), QPointF(16, y - 2));
            p.drawLine(18, y, 26, y);
        }
        break;
    case Picture::Disk:
        p.setBrush(QColor(60, 90, 170));
        p.drawRect(4, 4, 28, 28);
        p.setBrush(QColor(220, 220, 220));
        p.drawRect(10, 4, 16, 10);
        p.setBrush(Qt::white);
        p.drawRect(8, 19, 20, 13);
        break;
    case Picture::Printer:
        p.setBrush(Qt::white);
        p.drawRect(10, 3, 16, 12);
        // Painting order gives the depth: the body covers the foot of the upper sheet, and the
        // lower sheet is then drawn over the body.
        p.setBrush(QColor(150, 150, 160));
        p.drawRoundedRect(3, 13, 30, 14, 3, 3);
        p.setBrush(Qt::white);
        p.drawRect(9, 23, 18, 10);
        break;
    case Picture::Bulb: {
        p.setBrush(QColor(255, 230, 80));
        p.drawEllipse(QPointF(18, 14), 10, 10);
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(13, 24, 10, 8);
        break;
    }
    }
    return pm;
}

// The pointers refer to string literals, so nothing here is owned or freed.
struct Section {
    Picture picture;
    const char* heading;
    std::vector<const char*> lines;
};

} // namespace

TFrmAdvertencias::TFrmAdvertencias(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmAdvertencias"));
    setWindowTitle(QStringLiteral("Instruções"));
    setFont(formFont());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    scrollBox1_ = new QScrollArea(this);
    scrollBox1_->setObjectName(QStringLiteral("ScrollBox1"));
    scrollBox1_->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the width of the view, so that the wrapped labels reflow when the
    // window is resized.
    scrollBox1_->setWidgetResizable(true);
    outer->addWidget(scrollBox1_);

    auto* content = new QWidget(scrollBox1_);
    // The scroll area owns the content widget from here on.
    scrollBox1_->setWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* panel2 = new QFrame(content);
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setFixedHeight(12);
    markPanel(panel2);
    column->addWidget(panel2);

    panForm_ = new QFrame(content);
    panForm_->setObjectName(QStringLiteral("panForm"));
    markPanel(panForm_);
    // Panel2 has a fixed height, so the stretch gives panForm all the rest.
    column->addWidget(panForm_, 1);

    const Section sections[] = {
        {Picture::Checklist,
         "Instruções de Preenchimento",
         {"1. Selecione seqüencialmente cada bloco do questionário.",
          "2. Preencha todos os dados solicitados para o seu estabelecimento.",
          "3. Utilizando a opção de Validações do Formulário, certifique-se de que não houve erros no "
          "preenchimento."}},
        {Picture::Disk,
         "Registro das Informações",
         {"Ao passar de um bloco para outro ou fechando o questionário, todas as informações digitadas são "
          "automáticamente gravadas."}},
        {Picture::Printer,
         "Impressão do Formulário",
         {"Para imprimir o Formulário selecione a opção Formulário / Imprimir Formulário do Menu Principal ou "
          "clique no Botão de Impressão da Barra de Atalhos."}},
        {Picture::Bulb,
         "Dicas de Utilização",
         {"Para ajustar o tamanho da janela do Formulário, utilize o mouse para movimentar a barra que divide as "
          "duas janelas. Para isso basta clicar sobre a barra e, mantendo o botão do mouse pressionado, "
          "arrastá-la.",
          "Os ítens desabilitados (em tons de cinza), caso existam, não devem ser preenchidos para o tipo de "
          "formulário escolhido pelo Informante."}},
    };

    auto* grid = new QGridLayout(panForm_);
    grid->setContentsMargins(24, 16, 24, 16);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    QFont bold = formFont();
    bold.setBold(true);
    bold.setPixelSize(13);
    // Next free grid row. Icon and heading share one, each text takes its own, and a spacer closes
    // the section: the first section fills rows 0 to 4, so the second heading lands on row 5.
    int r = 0;
    const Section* last = &sections[std::size(sections) - 1];
    for (const Section& s : sections) {
        auto* pic = new QLabel(panForm_);
        pic->setPixmap(picture(s.picture));
        grid->addWidget(pic, r, 0, Qt::AlignTop);
        auto* heading = new QLabel(QString::fromUtf8(s.heading), panForm_);
        heading->setFont(bold);
        grid->addWidget(heading, r++, 1);
        for (std::size_t i = 0; i < s.lines.size(); ++i) {
            auto* text = new QLabel(QString::fromUtf8(s.lines[i]), panForm_);
            text->setWordWrap(true);
            // The closing line of the last section stands out in bold red. It is picked by
            // position, so reordering the sections moves the emphasis. The address comparison
            // works because the loop takes s by reference; a copy would never match.
            if (&s == last && i + 1 == s.lines.size()) {
                QFont f = formFont();
                f.setBold(true);
                text->setFont(f);
                QPalette p = text->palette();
                p.setColor(QPalette::WindowText, Qt::red);
                text->setPalette(p);
            }
            grid->addWidget(text, r++, 1);
        }
        grid->addItem(new QSpacerItem(1, 14), r++, 1);
    }
    grid->setColumnStretch(1, 1);
    // Row r is empty: it takes the spare height and keeps the sections together at the top.
    grid->setRowStretch(r, 1);
}

TFrmAdvertencias::~TFrmAdvertencias() = default;

// FormClose runs first, while the event has not yet reached the base class.
void TFrmAdvertencias::closeEvent(QCloseEvent* event)
{
    FormClose(this);
    QWidget::closeEvent(event);
}

} // namespace orv::entry
