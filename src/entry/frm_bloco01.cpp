/*
 * Runs the non-modal dialog that identifies a questionnaire before its data is typed in. start()
 * binds and shows it; a choice of form type or establishment kind clears the answers below and
 * opens or locks the boxes that apply. The number boxes are checked as they lose focus, through
 * eventFilter(), and ok() checks the answers again before saveQuestionnaire() writes them to ten
 * tables. OK, Cancel and a window-manager close all end in finish(), which emits closed() with
 * true only after a save. The chosen codes wait in establishmentType_, flags_ and the context's
 * SessaoTipoForm; checking_ and ended_ keep the checks and the ending from running twice.
 */
#include "entry/frm_bloco01.h"

#include "store/data_module.h"
#include "store/prompter.h"
#include "ui/context.h"
#include "ui/db_data_source.h"
#include "ui/db_edit.h"
#include "ui/field_writes.h"
#include "ui/screen_fit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace orv::entry {

namespace {

// Indexed by the button id given in buildFormType(), in step with typeCodes: a new form type needs
// its entry at the same position in both arrays and in the button list.
const char* const descriptions[3] = {
    "Para estabelecimentos que prestam atendimento a pacientes em regime ambulatorial, de "
    "emergência ou de internação.",
    "Para estabelecimentos que não prestam consultas ambulatoriais e realizam exclusivamente "
    "serviços de apoio à diagnose e terapia.",
    "Para estabelecimentos que prestam atendimento ambulatorial de menor complexidade, "
    "capacitados a executar atividades básicas de saúde.",
};
const char* const typeCodes[3] = {"H", "D", "S"};

const std::string caption = "ORV 2005";
const std::string confirmation = "CONFIRMAÇÃO";

// The text read as an integer, 0 when it is not one.
long long toInteger(const QString& text)
{
    // Empty, non-numeric and out-of-range text all give 0, so ok() sees a blank total as missing
    // and leaveTotal() sees it as not above its limit.
    bool ok = false;
    long long v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// The two-digit state code inside a registration number. The ranges have gaps on purpose of the
// test: 33 and 35 pass, 34 and 36 do not.
bool validUfCode(int uf)
{
    return (uf >= 11 && uf <= 17) || (uf >= 21 && uf <= 29) || (uf >= 31 && uf <= 33) || uf == 35 ||
           (uf >= 41 && uf <= 43) || (uf >= 50 && uf <= 53);
}

// Needs exactly ten characters as well as a known prefix, so an empty or half-typed number fails
// here too.
bool validPrefix(const QString& t)
{
    const QString p = t.left(2);
    return t.size() == 10 && (p == u"99" || p == u"02" || p == u"05");
}

// Takes the first eight digits by their place in the masked text: "12.345.678/0001-95" gives
// "12345678". A blank box gives eight spaces, which is not the same as eight zeros.
QString cnpjRoot(const QString& m) { return m.mid(0, 2) + m.mid(3, 3) + m.mid(7, 3); }

// Takes the masked text, punctuation included. An absent result counts as a failed check, just
// like false.
bool cnpjMatches(const QString& m)
{
    std::optional<bool> r = store::CNPJValido(m.toStdString());
    return r.has_value() && *r;
}

} // namespace

// The build methods must all run before setOptionHeights(), setTabChain(), connectAnswers() and
// lockAnswers(), which use the widget pointers they fill. No table is bound yet: that waits for
// start().
TFrmBloco01::TFrmBloco01(ui::Context& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), context_(context),
      data_(context.data), prompter_(context.prompter)
{
    setObjectName(QStringLiteral("FrmBloco01"));
    setWindowTitle(QStringLiteral("ORV 2005"));
    // finish() ends in close(), so the dialog frees itself then; whoever made it must not use its
    // pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    // Made before any build method runs, because numberBox() hands it to each box it creates.
    Dtstbl0104 = new ui::TDataSource(context_, QStringLiteral("Dtstbl0104"), this);

    // Built from top to bottom, the order in which the clerk meets them.
    QLabel* title = buildTitle();
    // The questions scroll when the screen is too small for them; the
    // title and the buttons stay in sight.
    auto* scroll = new ui::FitScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBoxIdentificacao"));
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("PanelPerguntas"));
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(12, 8, 12, 4);
    // The build methods create their widgets with the dialog as parent; they move to the content
    // widget once their layouts are attached to this one, and so scroll with it.
    buildWelcome(body);
    buildFormType(body);
    buildEstablishment(body);
    buildOutsourcing(body);
    buildNumbers(body);
    scroll->setWidget(content);
    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(12, 4, 12, 12);
    buildButtons(footer);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    // The stretch gives all spare height to the questions, while the title and the buttons keep
    // their own.
    layout->addWidget(scroll, 1);
    layout->addLayout(footer);
    setMinimumWidth(560);

    setOptionHeights();
    setTabChain();
    connectAnswers();

    lblDescricao->hide();
    lockAnswers();
}

QLabel* TFrmBloco01::buildTitle()
{
    auto* title = new QLabel(QStringLiteral("Bloco 1 - Identificação do Questionário"), this);
    title->setObjectName(QStringLiteral("PanelTitulo"));
    title->setAlignment(Qt::AlignCenter);
    title->setAutoFillBackground(true);
    title->setStyleSheet(QStringLiteral("background: navy; color: white; font-weight: bold; padding: 6px;"));
    return title;
}

void TFrmBloco01::buildWelcome(QVBoxLayout* body)
{
    auto* welcome = new QLabel(QStringLiteral("Bem vindo ao Sistema de Coleta do ZOLT"), this);
    QFont fb = welcome->font();
    fb.setBold(true);
    fb.setPointSize(fb.pointSize() + 3);
    welcome->setFont(fb);
    welcome->setAlignment(Qt::AlignCenter);
    auto* orv = new QLabel(QStringLiteral("ORV2005"), this);
    orv->setFont(fb);
    orv->setAlignment(Qt::AlignCenter);
    auto* instruction =
        new QLabel(QStringLiteral("Para iniciar a digitação dos dados da pesquisa, favor informar o Número Cadastral, "
                                  "Tipo de Formulário e o Tipo de Estabelecimento que estão registrados na etiqueta do "
                                  "disquete e o tipo de Terceirização. Informe também o CNPJ."),
                   this);
    instruction->setWordWrap(true);
    body->addWidget(welcome);
    body->addWidget(orv);
    body->addWidget(instruction);
}

void TFrmBloco01::buildFormType(QVBoxLayout* body)
{
    // Three columns.
    Tipo_Form = new QGroupBox(QStringLiteral("Tipo Formulário"), this);
    Tipo_Form->setObjectName(QStringLiteral("Tipo_Form"));
    rbHospital = new QRadioButton(QStringLiteral("Hospitalar"), Tipo_Form);
    rbDiagnose = new QRadioButton(QStringLiteral("Diagnose"), Tipo_Form);
    rbSimplified = new QRadioButton(QStringLiteral("Simplificado"), Tipo_Form);
    rbHospital->setObjectName(QStringLiteral("rbHospitalar"));
    rbDiagnose->setObjectName(QStringLiteral("rbDiagnose"));
    rbSimplified->setObjectName(QStringLiteral("rbSimplificado"));
    typeGroup_ = new QButtonGroup(this);
    auto* lt = new QHBoxLayout(Tipo_Form);
    int id = 0;
    for (QRadioButton* rb : {rbHospital, rbDiagnose, rbSimplified}) {
        // The ids 0, 1 and 2 are the indexes chooseFormType() uses for typeCodes and descriptions.
        // With none ticked the group reports -1, which ok() tests for.
        typeGroup_->addButton(rb, id++);
        lt->addWidget(rb);
    }

    lblDescricao = new QLabel(this);
    lblDescricao->setObjectName(QStringLiteral("lblDescricao"));
    lblDescricao->setWordWrap(true);
    // Its place is kept while it is hidden and fits the longest description,
    // so that nothing below it moves when a form type is chosen.
    lblDescricao->setMinimumHeight(lblDescricao->fontMetrics().lineSpacing() * 3 + 4);
    QSizePolicy spare = lblDescricao->sizePolicy();
    spare.setRetainSizeWhenHidden(true);
    lblDescricao->setSizePolicy(spare);
    lblDescricao->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    body->addWidget(Tipo_Form);
    body->addWidget(lblDescricao);
}

// The field name serves as object name and as bound column, and leaveTotal() reads it back from
// the box to find the value in the table. The event filter is what makes leaving the box run that
// check.
ui::TDBEdit* TFrmBloco01::numberBox(const char* field)
{
    auto* box = new ui::TDBEdit(this);
    box->setObjectName(QString::fromLatin1(field));
    box->setDataField(QString::fromLatin1(field));
    box->setDataSource(Dtstbl0104);
    box->setEntryWidth(3);
    box->setWholeNumber(true); // a total, an order number
    box->setMaximumWidth(60);
    box->installEventFilter(this);
    return box;
}

void TFrmBloco01::buildEstablishment(QVBoxLayout* body)
{
    V012 = new QGroupBox(QStringLiteral("02 - Tipo de Estabelecimento"), this);
    V012->setObjectName(QStringLiteral("V012"));
    rbSingle = new QRadioButton(QStringLiteral("01 - Único"), V012);
    rbOutsourced = new QRadioButton(QStringLiteral("02 - Terceirizado"), V012);
    rbWithOutsourcing = new QRadioButton(QStringLiteral("03 - com Terceirização"), V012);
    rbSingle->setObjectName(QStringLiteral("rbUnico"));
    rbOutsourced->setObjectName(QStringLiteral("rbTerceirizado"));
    rbWithOutsourcing->setObjectName(QStringLiteral("rbComTerceirizacao"));
    groupV012_ = new QButtonGroup(this);
    auto* le = new QVBoxLayout(V012);
    int id = 0;
    for (QRadioButton* rb : {rbSingle, rbOutsourced, rbWithOutsourcing}) {
        // chooseEstablishment() turns the ids 0, 1 and 2 into the stored codes "1", "2" and "3",
        // so the order of this list decides what is saved.
        groupV012_->addButton(rb, id++);
        le->addWidget(rb);
    }

    V012A = numberBox("V012A");
    auto* lblV012A = new QLabel(QStringLiteral("Total de Terceirizações"), this);
    V012A->setProperty(ui::TDBControl::kItemProperty, QStringLiteral("Total de Terceirizações, bloco 01"));

    auto* establishmentKind = new QHBoxLayout;
    establishmentKind->addWidget(V012, 1);
    auto* total = new QVBoxLayout;
    // Equal stretches above and below keep the label and its box at mid-height beside the group.
    total->addStretch(1);
    total->addWidget(lblV012A);
    total->addWidget(V012A);
    total->addStretch(1);
    establishmentKind->addLayout(total);
    body->addLayout(establishmentKind);
}

void TFrmBloco01::buildOutsourcing(QVBoxLayout* body)
{
    GBV013 = new QGroupBox(QStringLiteral("03 - Tipo de Terceirização"), this);
    GBV013->setObjectName(QStringLiteral("GBV013"));
    const char* names[4] = {"V013A", "V013B", "V013C", "V013D"};
    const char* texts[4] = {"01 - Ambulatorial", "02 - Emergência", "03 - Internação", "04 - SADT"};
    auto* lg = new QGridLayout(GBV013);
    for (int i = 0; i < 4; ++i) {
        auto* cb = new QCheckBox(QString::fromUtf8(texts[i]), GBV013);
        cb->setObjectName(QString::fromLatin1(names[i]));
        V013[static_cast<std::size_t>(i)] = cb;
        // Filled row by row in two columns: i = 2 lands at row 1, column 0, so "03" stands under
        // "01".
        lg->addWidget(cb, i / 2, i % 2);
        // Mirrors each tick into flags_, which saveQuestionnaire() writes out. The signal comes
        // only when the state changes, by the clerk or by code, so setting a box to the state it
        // already has leaves its flag as it was.
        connect(cb, &QCheckBox::toggled, this,
                [this, i](bool ticked) { flags_[static_cast<std::size_t>(i)] = ticked ? "T" : "F"; });
    }
    body->addWidget(GBV013);
}

void TFrmBloco01::buildNumbers(QVBoxLayout* body)
{
    NUMCAD = new QLineEdit(this);
    NUMCAD->setObjectName(QStringLiteral("NUMCAD"));
    // The same length validPrefix() demands; the limit stops longer text but not shorter.
    NUMCAD->setMaxLength(10);
    NUMCAD->setMinimumWidth(NUMCAD->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 24);
    NUMCAD->installEventFilter(this);
    auto* lblNumCad = new QLabel(QStringLiteral("04 - Número Cadastral"), this);

    V015 = numberBox("V015");
    auto* lblV015 = new QLabel(QStringLiteral("05 - Número de Ordem dos Terceirizados"), this);
    V015->setProperty(ui::TDBControl::kItemProperty,
                      QStringLiteral("05 - Número de Ordem dos Terceirizados, bloco 01"));

    V028 = new QLineEdit(this);
    V028->setObjectName(QStringLiteral("V028"));
    // Each 9 is a required digit, so hasAcceptableInput() holds only with all 14 typed; the
    // underscore marks an unfilled place on screen, which cnpjText() later turns into a space.
    V028->setInputMask(QStringLiteral("99.999.999/9999-99;_"));
    // Wide enough for the whole masked text, whatever the desktop's font.
    V028->setMinimumWidth(V028->fontMetrics().horizontalAdvance(QStringLiteral("00.000.000/0000-00")) + 24);
    V028->installEventFilter(this);
    auto* lblV028 = new QLabel(QStringLiteral("CNPJ"), this);

    auto* fieldNames = new QGridLayout;
    fieldNames->addWidget(lblNumCad, 0, 0);
    fieldNames->addWidget(NUMCAD, 0, 1);
    fieldNames->addWidget(lblV015, 1, 0);
    fieldNames->addWidget(V015, 1, 1);
    fieldNames->addWidget(lblV028, 2, 0);
    fieldNames->addWidget(V028, 2, 1);
    // The empty third column takes the spare width, so the boxes stay next to their labels.
    fieldNames->setColumnStretch(2, 1);
    body->addLayout(fieldNames);
}

void TFrmBloco01::buildButtons(QVBoxLayout* body)
{
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Without this, Cancel would become the default button while it has the focus, and Enter would
    // then press it.
    btnCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    body->addLayout(buttons);
}

void TFrmBloco01::setOptionHeights()
{
    // A capital's accent ("Único") rises above the font's ascent; without a
    // little room the buttons would cut it off.
    const int optionHeight = fontMetrics().height() + 6;
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{rbHospital, rbDiagnose, rbSimplified, rbSingle, rbOutsourced,
                                                 rbWithOutsourcing, V013[0], V013[1], V013[2], V013[3]})
        b->setMinimumHeight(optionHeight);
}

void TFrmBloco01::setTabChain()
{
    // Tab order follows the questions from top to bottom.
    setTabOrder(rbHospital, rbSingle);
    // Each call places its second widget right after its first, so the pairs form one chain and
    // must stay in this sequence. A new question goes in by splitting the pair around it.
    setTabOrder(rbSingle, V013[0]);
    for (std::size_t i = 0; i + 1 < V013.size(); ++i)
        setTabOrder(V013[i], V013[i + 1]);
    setTabOrder(V013[3], V012A);
    setTabOrder(V012A, NUMCAD);
    setTabOrder(NUMCAD, V015);
    setTabOrder(V015, V028);
    setTabOrder(V028, btnOk);
    setTabOrder(btnOk, btnCancel);
}

void TFrmBloco01::connectAnswers()
{
    // The signal comes once for the button that loses the tick and once for the one that gains it;
    // only the second may start the handling.
    connect(typeGroup_, &QButtonGroup::idToggled, this, [this](int i, bool ticked) {
        if (ticked)
            chooseFormType(i);
    });
    // Listens to toggles rather than clicks, because chooseFormType() and chooseEstablishment()
    // tick "01" from code and count on this handler to run. The unticking in clearV012Selection()
    // is ignored here.
    connect(groupV012_, &QButtonGroup::idToggled, this, [this](int i, bool ticked) {
        if (ticked)
            chooseEstablishment(i);
    });
    connect(btnOk, &QPushButton::clicked, this, &TFrmBloco01::ok);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmBloco01::reject);
}

void TFrmBloco01::lockAnswers()
{
    // Until the form type is chosen, nothing below it can be answered.
    paint(V012A, false);
    paint(V015, false);
    for (QCheckBox* cb : V013)
        cb->setEnabled(false);
    // chooseFormType() opens the group again, through restart(true) or in its own branch for the
    // simplified form.
    V012->setEnabled(false);
}

TFrmBloco01::~TFrmBloco01() = default;

// To be called once the dialog is built: it gives the number boxes their table, T_0104, which
// finish() takes away again. The focus is set last, when the window is already shown and
// activated.
void TFrmBloco01::start()
{
    Dtstbl0104->setDataSet(&data_.tbl0104());
    lockAnswers();
    ui::fitToScreen(this);
    show();
    raise();
    activateWindow();
    focusFormType();
}

QString TFrmBloco01::cnpjText() const
{
    // The displayed text keeps unfilled places, whereas text() would drop them and shift what
    // follows. The result therefore has its 18 characters in fixed places, as cnpjRoot() and the
    // slicing in ok() require.
    QString m = V028->displayText();
    m.replace(u'_', u' ');
    return m;
}

// Gives the button id, 0 to 2, or -1 while none is ticked; this is not the code that gets saved.
int TFrmBloco01::establishment() const { return groupV012_->checkedId(); }

void TFrmBloco01::focusFormType()
{
    QAbstractButton* b = typeGroup_->checkedButton();
    (b ? b : rbHospital)->setFocus(Qt::OtherFocusReason);
}

void TFrmBloco01::message(const char* text) { prompter_.inform(caption, text); }

// Enables or locks a box and colours it to match: white when open, the dialog's background when
// locked. The colour is set for all palette states, so a box switched by setEnabled() alone would
// keep the wrong one.
void TFrmBloco01::paint(QLineEdit* box, bool enabled)
{
    box->setEnabled(enabled);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, enabled ? QColor(Qt::white) : palette().color(QPalette::Window));
    box->setPalette(p);
}

void TFrmBloco01::clearV012Selection()
{
    // An exclusive group does not let its ticked button be unticked, so the rule is lifted for the
    // loop and put back afterwards.
    groupV012_->setExclusive(false);
    for (QAbstractButton* b : groupV012_->buttons())
        b->setChecked(false);
    groupV012_->setExclusive(true);
}

// Empties the answers that depend on an earlier choice. With full set, after a new form type, the
// establishment kind is cleared and unlocked too; without it, the kind just picked stays. A failed
// write is reported, and the clearing on screen goes on.
void TFrmBloco01::restart(bool full)
{
    // The two totals live in T_0104 from the start: the record is made here
    // when the table is still empty.
    paradox::Status s =
        ui::writeFields(data_.tbl0104(), {{"V012A", std::nullopt}, {"V015", std::nullopt}}, ui::Record::FirstOrNew);
    if (!s)
        prompter_.error(caption, s.message());
    // The fields were written straight to the table, so the bound boxes have to be told to show
    // the new values.
    Dtstbl0104->refresh();

    for (QCheckBox* cb : V013) {
        // Unticking a ticked box also puts its entry in flags_ back to "F" through the toggled
        // handler.
        cb->setChecked(false);
        cb->setEnabled(false);
    }
    NUMCAD->clear();
    V028->clear();

    if (full) {
        clearV012Selection();
        V012->setEnabled(true);
        paint(V012A, false);
        paint(V015, false);
    }
}

void TFrmBloco01::chooseFormType(int id)
{
    // Guards the array indexes below, which hold three entries each.
    if (id < 0 || id > 2) {
        message("TIPO DE INFORMANTE É OBRIGATÓRIO !!!");
        focusFormType();
        return;
    }
    // Must be set before the establishment handling runs, since chooseEstablishment() reads the
    // type from here.
    context_.SessaoTipoForm = typeCodes[id];
    lblDescricao->setText(QString::fromUtf8(descriptions[id]));
    lblDescricao->show();
    // The hospital and diagnosis forms stop here with no kind ticked; the clerk's own choice then
    // runs chooseEstablishment().
    if (id != 2) {
        restart(true);
        return;
    }
    // Simplified form: one establishment only. Choosing it runs the
    // establishment handling even when "01" stood already, so that the later
    // answers are cleared as with the other form types.
    V012->setEnabled(true);
    if (!rbSingle->isChecked())
        rbSingle->setChecked(true); // runs chooseEstablishment(0)
    else
        chooseEstablishment(0);
    paint(V012A, false);
    // Locked after "01" is ticked, so the simplified form keeps that single answer until another
    // type is chosen.
    V012->setEnabled(false);
}

void TFrmBloco01::chooseEstablishment(int id)
{
    // Comes first because it unticks and disables the four outsourcing boxes; the branches below
    // then open only what fits. Kind 2 opens V012A, kind 1 opens V015 for types "H" and "D", and
    // kind 0 opens neither.
    restart(false);

    const std::string& type = context_.SessaoTipoForm;
    if (type == "S" && (id == 1 || id == 2)) {
        message("TIPO DE ESTABELECIMENTO INVÁLIDO PARA O TIPO DE INFORMANTE!!!");
        rbSingle->setChecked(true); // runs this handling again for "01"
        focusFormType();
        return;
    }
    if (type == "D") {
        if (id == 2) {
            establishmentType_ = "3";
            for (std::size_t i = 0; i < 3; ++i)
                V013[i]->setEnabled(false);
            // For type "D" with outsourcing the fourth box, SADT, is the one possible answer: it
            // is ticked for the clerk and all four stay locked.
            V013[3]->setChecked(true);
            flags_[3] = "T";
            V013[3]->setEnabled(false);
            paint(V012A, true);
            paint(V015, false);
        } else if (id == 1) {
            // Stays open to the end of the method, because the general branch for kind 1 further
            // down locks V012A and the tick boxes but leaves V015 alone.
            paint(V015, true);
            V013[3]->setChecked(false);
            flags_[3] = "F";
            V013[3]->setEnabled(false);
        }
    }
    if (id == 0) {
        establishmentType_ = "1";
        paint(V012A, false);
        for (QCheckBox* cb : V013)
            cb->setEnabled(false);
        paint(V015, false);
    } else if (id == 1) {
        establishmentType_ = "2";
        paint(V012A, false);
        for (QCheckBox* cb : V013)
            cb->setEnabled(false);
    }
    // Only the hospital form lets the clerk tick the outsourcing types. Example: "H" with kind 2
    // stores "3", opens V012A and the four boxes, and locks V015; ok() then asks for a total and
    // at least one tick.
    if (type == "H" && id == 2) {
        establishmentType_ = "3";
        paint(V012A, true);
        for (QCheckBox* cb : V013)
            cb->setEnabled(true);
        paint(V015, false);
    }
    if (type == "H" && id == 1)
        paint(V015, true);
}

void TFrmBloco01::leaveTotal(ui::TDBEdit* box, const char* question)
{
    // Committing first brings the typed text into the table, so the limit below is tested on the
    // stored value and not on the text.
    if (!box->commit())
        return; // the box keeps the focus with the refused text
    paradox::Table* t = box->table();
    if (!t)
        return;
    const std::string field = box->dataField().toStdString();
    // Values up to 10 pass without a question: 10 is accepted at once, 11 asks for confirmation.
    if (t->isNull(field) || toInteger(QString::fromStdString(t->asString(field))) <= 10)
        return;
    if (!prompter_.askYesNo(confirmation, question, store::PromptButton::No)) {
        // A table that is only being browsed must enter edit mode before the field can be emptied;
        // one already being edited is left in its state.
        paradox::Status s = t->state() == paradox::State::Browse ? t->edit() : paradox::Status::ok();
        if (s)
            s = t->setNull(field);
        if (!s)
            prompter_.error(caption, s.message());
        // The table now holds null, and the box still shows the refused number until it is
        // reloaded.
        box->reload();
    }
    focusFormType();
}

void TFrmBloco01::leaveNumCad()
{
    const QString t = NUMCAD->text();
    // The third and fourth characters are the state code: "9935001234" gives 35 and passes,
    // "9934001234" gives 34 and is refused. A text of another length skips this test and fails on
    // validPrefix() below, so one visit shows one message at most.
    if (t.size() == 10) {
        bool number = false;
        int uf = t.mid(2, 2).toInt(&number);
        if (!number) {
            prompter_.error(caption, "'" + t.mid(2, 2).toStdString() + "' não é um valor inteiro válido.");
            focusFormType();
            return;
        }
        if (!validUfCode(uf)) {
            message("NÚMERO DE CADASTRO INVÁLIDO !!!");
            focusFormType();
            return;
        }
    }
    if (!validPrefix(t)) {
        message("NÚMERO DE CADASTRO INVÁLIDO OU NÃO INFORMADO !!!");
        focusFormType();
    }
}

// False when the box keeps the focus.
bool TFrmBloco01::leaveCnpj()
{
    const QString m = cnpjText();
    const bool anyDigit = m.contains(QRegularExpression(QStringLiteral("[0-9]")));
    // Catches a number begun but not finished, and only when the clerk has edited the box. A blank
    // box has no digit and goes on to the check below.
    if (V028->isModified() && anyDigit && !V028->hasAcceptableInput()) {
        prompter_.error(caption, "CNPJ incompleto: digite os 14 dígitos ou apague o que foi digitado.");
        V028->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Tested apart from the check digits, so a number starting with eight zeros is refused
    // whatever its last six digits are.
    if (cnpjRoot(m) == u"00000000") {
        message("CNPJ INVÁLIDO");
        V028->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (!cnpjMatches(m)) {
        message("CNPJ INVÁLIDO");
        focusFormType();
    }
    return true;
}

bool TFrmBloco01::eventFilter(QObject* watched, QEvent* event)
{
    // An empty masked box takes its digits from its first position, wherever
    // the mouse put the cursor: the digits would otherwise land mid-mask.
    if (watched == V028 && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyPress)) {
        // The text of an empty masked box still holds the dots, slash and dash, so emptiness is
        // judged by the absence of digits.
        const QString text = V028->text();
        const bool empty = std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
        // Only keys that produce a printable character count as typing; arrows, Tab and Backspace
        // leave the cursor where it is.
        const bool typing = event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty() &&
                            static_cast<QKeyEvent*>(event)->text().at(0).isPrint();
        if (empty && (typing || event->type() == QEvent::MouseButtonRelease) && !V028->hasSelectedText())
            V028->setCursorPosition(0);
    }
    if (event->type() == QEvent::FocusOut && !checking_) {
        auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A box popping up or the window losing focus is not leaving the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // A check's own message box takes the focus away again: that is
            // no leaving, until the check is over.
            const QScopedValueRollback<bool> checking(checking_, true);
            if (watched == V012A)
                leaveTotal(V012A, "CONFIRMA O VALOR INFORMADO \r\nPARA O TOTAL DE TERCEIRIZAÇÕES ?");
            else if (watched == V015)
                leaveTotal(V015, "CONFIRMA O VALOR INFORMADO \r\nPARA O NÚMERO DE ORDEM DOS TERCEIRIZADOS ?");
            else if (watched == NUMCAD)
                leaveNumCad();
            else if (watched == V028)
                leaveCnpj();
        }
    }
    // The event still goes on to the box, which handles it after the check has run.
    return QDialog::eventFilter(watched, event);
}

void TFrmBloco01::ok()
{
    // The first failing answer stops the save and gets the message. The leave-checks alone are not
    // enough, because a box that was never entered has run none.
    const QString m = cnpjText();
    if (cnpjRoot(m) == u"00000000" || !cnpjMatches(m)) {
        message("CNPJ INVÁLIDO");
        focusFormType();
        return;
    }
    if (typeGroup_->checkedId() < 0) {
        message("TIPO DE FORMULÁRIO É OBRIGATÓRIO !!!");
        context_.exitMark();
        focusFormType();
        return;
    }
    const int establishmentKind = establishment();
    if (establishmentKind < 0) {
        message("TIPO DE ESTABELECIMENTO É OBRIGATÓRIO !!!");
        (rbSingle->isEnabled() ? rbSingle : static_cast<QWidget*>(V012))->setFocus(Qt::OtherFocusReason);
        return;
    }
    // An empty total reads as 0 and is refused with it, so one test covers both.
    if (establishmentKind == 2 && toInteger(V012A->text()) == 0) {
        message("TOTAL DE TERCEIRIZAÇOES É OBRIGATÓRIO !!!");
        V012A->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Type "D" needs no such test: chooseEstablishment() has already ticked its fourth box.
    if (context_.SessaoTipoForm == "H" && establishmentKind == 2) {
        bool any = false;
        for (QCheckBox* cb : V013)
            any = any || cb->isChecked();
        if (!any) {
            message("TIPO DE TERCEIRIZAÇÃO É OBRIGATÓRIA !!!");
            V013[0]->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (!validPrefix(NUMCAD->text())) {
        message("NÚMERO CADASTRAL É OBRIGATÓRIO !!!");
        NUMCAD->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Drops the punctuation by position: "12.345.678/0001-95" becomes "12345678000195". It must be
    // set before saveQuestionnaire() and finish(), which both read it.
    cnpjDigits_ = (m.mid(0, 2) + m.mid(3, 3) + m.mid(7, 3) + m.mid(11, 4) + m.mid(16, 2)).toStdString();
    // After a failed save the dialog stays open with its answers, so the clerk can press OK again.
    if (!saveQuestionnaire())
        return;
    finish(true);
}

bool TFrmBloco01::saveQuestionnaire()
{
    // What was typed in the two totals reaches T_0104 before it is posted.
    paradox::Status s = Dtstbl0104->flushPendingEdits();
    const std::string numcad = NUMCAD->text().toStdString();
    const store::TableId order[] = {store::TableId::T0104, store::TableId::T0511,  store::TableId::T0511A,
                                    store::TableId::T1213, store::TableId::T1213A, store::TableId::T1416,
                                    store::TableId::T1720, store::TableId::T2124,  store::TableId::Obs,
                                    store::TableId::Cad};
    for (store::TableId id : order) {
        // Also stops before the first table when flushing the typed totals failed; later, the
        // first table that fails ends the loop and its message is the one shown.
        if (!s)
            break;
        paradox::Table& t = data_.table(id);
        if (!t.isOpen()) {
            s = paradox::Status::error(paradox::Status::Code::WrongState,
                                       "A tabela " + std::string(store::tableSchema(id).name) + " não está aberta.");
            break;
        }
        // Each of the ten tables gets the same four identifying values in its record; Cad alone
        // also takes the four outsourcing flags.
        std::vector<ui::FieldValue> values = {{"NUMCAD", numcad},
                                              {"V028", cnpjDigits_},
                                              {"V012", establishmentType_},
                                              {"TIPO_FORM", context_.SessaoTipoForm}};
        if (id == store::TableId::Cad) {
            const char* names[4] = {"V013A", "V013B", "V013C", "V013D"};
            for (std::size_t i = 0; i < 4; ++i)
                values.push_back({names[i], flags_[i]});
        }
        s = ui::writeFields(t, values, ui::Record::FirstOrNew);
    }
    if (!s) {
        prompter_.error(caption, s.message());
        return false;
    }
    return true;
}

void TFrmBloco01::finish(bool created)
{
    if (ended_)
        return;
    // Set before close(), whose closeEvent() would otherwise take this ending for a window-manager
    // close and call exitMark().
    ended_ = true;
    context_.SessaoNumCad = NUMCAD->text().toStdString();
    context_.SessaoCNPJ = cnpjDigits_;
    // The boxes must not run their leave-checks while the dialog goes away.
    for (QObject* o : {static_cast<QObject*>(V012A), static_cast<QObject*>(V015), static_cast<QObject*>(NUMCAD),
                       static_cast<QObject*>(V028)})
        o->removeEventFilter(this);
    Dtstbl0104->setDataSet(nullptr);
    // Emitted while the dialog still exists and after the session values are set, so a receiver
    // can read both; close() then lets it be deleted.
    emit closed(created);
    close();
}

// Reached by the Cancel button and by Escape. It ends through finish() instead of the base
// reject(), so that closed(false) is sent and the table is unbound.
void TFrmBloco01::reject()
{
    context_.exitMark();
    finish(false);
}

void TFrmBloco01::closeEvent(QCloseEvent* event)
{
    if (!ended_) {
        // Closed by the window manager: the same as "Cancel".
        context_.exitMark();
        finish(false);
    }
    // Accepts the event itself and leaves out the base handler, which would call reject() on a
    // visible dialog and so run exitMark() once more.
    event->accept();
}

} // namespace orv::entry
