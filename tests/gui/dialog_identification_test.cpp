// The identification dialog driven through the main window over real
// tables: opening state, the per-form-type handling of the establishment
// and outsourcing boxes, the leave-checks, the seven steps of "OK", the
// questionnaire written into all ten tables, and "Cancel".
#include "testing/layout_check.h"
#include "testing/shell_fixture.h"

#include "app/frm_principal.h"
#include "entry/frm_bloco01.h"
#include "ui/db_edit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace orv::test {
namespace {

using app::TFrmPrincipal;
using entry::TFrmBloco01;

// Its check digits are right. For 112223330001 with the weights 5,4,3,2,9,8,7,6,5,4,3,2 the sum is
// 102, remainder 3 by 11, so the first digit is 11 - 3 = 8. With that digit added and the weights
// starting at 6, the sum is 120, remainder 10, so the second is 1. The same number ending in 82
// therefore serves as the wrong one.
const QString validCnpj = QStringLiteral("11.222.333/0001-81");

// What the clerk fills in, top to bottom; -1 leaves a choice untouched.
struct Entries {
    int type = -1;              // 0 Hospitalar, 1 Diagnose, 2 Simplificado
    int establishmentKind = -1; // 0 Único, 1 Terceirizado, 2 com Terceirização
    const char* total = "";
    const char* order = "";
    std::vector<int> marks = {}; // outsourcing boxes ticked (0..3)
    // The defaults for number and CNPJ pass the checks, so a case spells out only what it wants to
    // be different or wrong.
    const char* numcad = "0211000001";
    QString cnpj = validCnpj;
};

class DialogTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        w = std::make_unique<TFrmPrincipal>(*context);
        // Both hooks only record here: ended counts the requests to end the program, and trees
        // keeps the form types for which a tree was asked. No real tree is loaded in these tests.
        w->onEnd = [this] { ++ended; };
        w->loadTree = [this](TFrmPrincipal&, const std::string& type) { trees.push_back(type); };
        w->show();
    }
    void TearDown() override
    {
        // The window was constructed on *context, so it is destroyed before the base fixture tears
        // down.
        w.reset();
        ShellTest::TearDown();
    }

    // GoogleTest's ASSERT macros need a void function, so a failure here is only recorded and the
    // pointer may be null. That is why each caller asserts on the result before using it.
    TFrmBloco01* start()
    {
        w->newFormAction->trigger();
        TFrmBloco01* d = w->FrmBloco01;
        EXPECT_NE(d, nullptr);
        if (d) {
            d->activateWindow();
            // QApplication::focusWidget() is null while no window of the program is active, and
            // many of the tests below depend on it.
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        }
        return d;
    }

    static QRadioButton* type(TFrmBloco01& d, int i)
    {
        return std::array{d.rbHospital, d.rbDiagnose, d.rbSimplified}.at(static_cast<std::size_t>(i));
    }
    static QRadioButton* establishmentKind(TFrmBloco01& d, int i)
    {
        return std::array{d.rbSingle, d.rbOutsourced, d.rbWithOutsourcing}.at(static_cast<std::size_t>(i));
    }

    // The order matters. Choosing a form type or establishment type clears the answers below it,
    // and the total and order boxes open only for certain establishment types, so the choices come
    // first and the two numbers last.
    void fill(TFrmBloco01& d, const Entries& p)
    {
        if (p.type >= 0)
            type(d, p.type)->click();
        if (p.establishmentKind >= 0)
            establishmentKind(d, p.establishmentKind)->click();
        if (*p.total)
            QTest::keyClicks(d.V012A, p.total);
        if (*p.order)
            QTest::keyClicks(d.V015, p.order);
        // Each entry is one click, so a box named twice ends up unticked again: {0, 2, 0} leaves
        // only box 2 ticked.
        for (int m : p.marks)
            d.V013.at(static_cast<std::size_t>(m))->click();
        // setText() moves no focus, so filling in a bad number does not by itself run the check
        // made on leaving the box. The tests of "OK" can thus meet it first.
        d.NUMCAD->setText(QString::fromUtf8(p.numcad));
        d.V028->setText(p.cnpj);
    }

    // Leaves a box the way the clerk does, with Tab.
    void leave(QWidget* box)
    {
        box->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        // A disabled box would not take the focus. A failed assertion returns from this helper
        // only; the calling test carries on.
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_Tab);
    }

    // The dialog is released through a deferred deletion, which processEvents() does not deliver
    // by itself. Run this before checking that w->FrmBloco01 is null.
    void closeDeferred()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    std::unique_ptr<TFrmPrincipal> w;
    int ended = 0;
    std::vector<std::string> trees;
};

TEST_F(DialogTest, OpensWithItsInitialStateAndOnlyOnce)
{
    TFrmBloco01* d = start();
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->isModal());
    EXPECT_FALSE(d->V012A->isEnabled());
    EXPECT_FALSE(d->V015->isEnabled());
    EXPECT_FALSE(d->V012->isEnabled());
    for (QCheckBox* cb : d->V013)
        EXPECT_FALSE(cb->isEnabled());
    EXPECT_TRUE(d->NUMCAD->isEnabled());
    EXPECT_TRUE(d->V028->isEnabled());
    EXPECT_TRUE(d->lblDescricao->isHidden());
    EXPECT_EQ(d->NUMCAD->maxLength(), 10);
    EXPECT_EQ(d->V012A->maxLength(), 3);
    EXPECT_EQ(d->V015->maxLength(), 3);
    // An empty masked box shows underscores for the missing digits, while cnpjText() gives spaces
    // in the same places, as a later test checks.
    EXPECT_EQ(d->V028->displayText(), QStringLiteral("__.___.___/____-__"));
    EXPECT_TRUE(d->Tipo_Form->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(d->btnOk->isDefault());
    EXPECT_EQ(d->btnOk->text(), QStringLiteral("OK"));
    EXPECT_EQ(d->btnCancel->text(), QStringLiteral("Cancel"));
    // The box edits the very table object the tests read through data->tbl0104(), so a typed total
    // can be checked there without saving.
    EXPECT_EQ(d->V012A->dataSource()->dataSet(), &data->tbl0104());

    // The command given a second time must keep the dialog that is already open, not replace it.
    w->newFormAction->trigger();
    EXPECT_EQ(w->FrmBloco01, d);
}

TEST_F(DialogTest, TabWalksTheQuestionsTopToBottom)
{
    TFrmBloco01* d = start();
    ASSERT_TRUE(d);
    // All answers are acceptable, so tabbing through the boxes must raise no message.
    // Establishment type 2 opens the four outsourcing boxes and the total, making them stops on
    // the way.
    fill(*d, {.type = 0, .establishmentKind = 2, .total = "2", .marks = {1}});
    prompter.clear();
    d->rbHospital->setFocus(Qt::TabFocusReason);
    std::vector<QString> visited;
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* f = QApplication::focusWidget();
        // Inside a group of options the group is the stop.
        visited.push_back(d->V012->isAncestorOf(f) ? d->V012->objectName() : f->objectName());
    }
    // V015 is absent because it stays disabled with this establishment type, and Tab skips
    // disabled controls. The walk starts inside Tipo_Form, so the first stop is the next group.
    const std::vector<QString> expectedOnes = {"V012",  "V013A",  "V013B", "V013C", "V013D",
                                               "V012A", "NUMCAD", "V028",  "btnOk", "btnCancel"};
    EXPECT_EQ(visited, expectedOnes);
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
}

TEST_F(DialogTest, FormTypeShowsItsDescription)
{
    TFrmBloco01* d = start();
    ASSERT_TRUE(d);
    const std::vector<std::pair<int, const char*>> cases = {{0, "H"}, {1, "D"}, {2, "S"}};
    for (const auto& [i, code] : cases) {
        type(*d, i)->click();
        EXPECT_EQ(context->SessaoTipoForm, code);
        EXPECT_FALSE(d->lblDescricao->isHidden());
    }
    // The loop ended on type 2, so this click is a real change back to "H" and the description has
    // to be replaced.
    type(*d, 0)->click();
    EXPECT_TRUE(d->lblDescricao->text().startsWith(
        QStringLiteral("Para estabelecimentos que prestam atendimento a pacientes")));
}

TEST_F(DialogTest, ChoosingAFormTypeMovesNoControl)
{
    TFrmBloco01* d = start();
    ASSERT_TRUE(d);
    QApplication::processEvents();
    // Positions are mapped to the dialog's own coordinates, so a control also counts as moved when
    // only the group around it has shifted.
    auto where = [d] {
        std::vector<QRect> r;
        for (QWidget* c : std::initializer_list<QWidget*>{d->V012, d->NUMCAD, d->V028, d->btnOk, d->btnCancel})
            r.push_back(QRect(c->mapTo(d, QPoint(0, 0)), c->size()));
        return r;
    };
    const std::vector<QRect> before = where();
    const QSize size = d->size();
    for (int i : {0, 1, 2}) {
        type(*d, i)->click();
        QApplication::processEvents();
        EXPECT_EQ(where(), before) << i;
        EXPECT_EQ(d->size(), size) << i;
        // The longest description fits the place kept for it.
        EXPECT_GE(d->lblDescricao->height(), d->lblDescricao->heightForWidth(d->lblDescricao->width())) << i;
    }
}

struct FailureCase {
    const char* caseName;
    Entries p;
    const char* message;
    const char* focus; // object name of the control (or its group) that gets the focus
};
// The case by its name in listings and failure reports.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.caseName; }

class OkStepTest : public DialogTest, public testing::WithParamInterface<FailureCase> {};

// The message list must hold exactly one entry: the first failing step stops the rest. The dialog
// stays open, the focus goes to the place to correct, and both the tables looked at and the tree
// panel stay as they were.
TEST_P(OkStepTest, FirstFailingStepReportsAndWritesNothing)
{
    const FailureCase& c = GetParam();
    TFrmBloco01* d = start();
    ASSERT_TRUE(d);
    fill(*d, c.p);
    // Filling in may already have raised messages; only those caused by "OK" are to be counted.
    prompter.clear();
    d->btnOk->click();
    EXPECT_EQ(texts(), (std::vector<std::string>{c.message}));
    for (const store::Prompt& p : prompter.shown)
        EXPECT_EQ(p.caption, std::optional<std::string>("ORV 2005"));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    QWidget* dest = d->findChild<QWidget*>(QString::fromLatin1(c.focus));
    ASSERT_TRUE(dest) << c.focus;
    // For a group such as Tipo_Form the focus lands on one of the buttons inside it, so a
    // descendant of the named control is accepted too.
    EXPECT_TRUE(focus == dest || dest->isAncestorOf(focus)) << focus->objectName().toStdString();
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(data->tblCad().isEmpty());
    EXPECT_TRUE(data->tbl0511().isEmpty());
    EXPECT_TRUE(w->Panel1->isHidden());
}

// Each case passes the steps before the one it names, which fixes their order. "Intocado" lacks
// everything yet reports the CNPJ, so that check precedes the form type. Fourteen zeros satisfy
// the check-digit sums (0 gives digits 0 and 0) and still have to be refused. A total of "0"
// counts as missing. "NumCadCurto" has nine characters instead of ten and names no establishment
// type, because the simplified form chooses it by itself.
INSTANTIATE_TEST_SUITE_P(
    Steps, OkStepTest,
    testing::Values(
        FailureCase{"Intocado", {.numcad = "", .cnpj = ""}, "CNPJ INVÁLIDO", "Tipo_Form"},
        FailureCase{"QuatorzeZeros",
                    {.type = 0, .establishmentKind = 0, .cnpj = "00.000.000/0000-00"},
                    "CNPJ INVÁLIDO",
                    "Tipo_Form"},
        FailureCase{"DigitoVerificador",
                    {.type = 0, .establishmentKind = 0, .cnpj = "11.222.333/0001-82"},
                    "CNPJ INVÁLIDO",
                    "Tipo_Form"},
        FailureCase{"CNPJIncompleto",
                    {.type = 0, .establishmentKind = 0, .cnpj = "11.222.333/0001"},
                    "CNPJ INVÁLIDO",
                    "Tipo_Form"},
        FailureCase{"SemTipo", {}, "TIPO DE FORMULÁRIO É OBRIGATÓRIO !!!", "Tipo_Form"},
        FailureCase{"SemEstabelecimento", {.type = 0}, "TIPO DE ESTABELECIMENTO É OBRIGATÓRIO !!!", "V012"},
        FailureCase{"TotalVazio",
                    {.type = 0, .establishmentKind = 2, .marks = {1}},
                    "TOTAL DE TERCEIRIZAÇOES É OBRIGATÓRIO !!!",
                    "V012A"},
        FailureCase{"TotalZeroDiagnose",
                    {.type = 1, .establishmentKind = 2, .total = "0"},
                    "TOTAL DE TERCEIRIZAÇOES É OBRIGATÓRIO !!!",
                    "V012A"},
        FailureCase{"SemTipoTerceirizacao",
                    {.type = 0, .establishmentKind = 2, .total = "2"},
                    "TIPO DE TERCEIRIZAÇÃO É OBRIGATÓRIA !!!",
                    "GBV013"},
        FailureCase{"NumCadPrefixo",
                    {.type = 0, .establishmentKind = 0, .numcad = "1211000001"},
                    "NÚMERO CADASTRAL É OBRIGATÓRIO !!!",
                    "NUMCAD"},
        FailureCase{"NumCadCurto", {.type = 2, .numcad = "021100000"}, "NÚMERO CADASTRAL É OBRIGATÓRIO !!!", "NUMCAD"}),
    [](const testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.caseName); });

TEST_F(DialogTest, OkWithoutFormTypeLeavesTheExitMarker)
{
    TFrmBloco01* d = start();
    ASSERT_TRUE(d);
    // Empty braces still supply a valid number and CNPJ, so "OK" gets as far as the missing form
    // type. The marker "E" is the same one that "Cancel" leaves behind.
    fill(*d, {});
    d->btnOk->click();
    EXPECT_EQ(context->SessaoTipoForm, "E");
    // Choosing a form type takes the marker away again.
    d->rbDiagnose->click();
    EXPECT_EQ(context->SessaoTipoForm, "D");
}

struct SuccessCase {
    const char* caseName;
    Entries p;
    const char* formType;
    const char* v012;
    std::array<const char*, 4> flags; // V013A..D as stored in T_CAD ("" blank)
    const char* v012a;                // T_0104 ("" blank)
    const char* v015;
};
// The case by its name in listings and failure reports.
void PrintTo(const SuccessCase& c, std::ostream* os) { *os << c.caseName; }

class CreationTest : public DialogTest, public testing::WithParamInterface<SuccessCase> {};

// Follows one accepted dialog from its answers to the window, the session values and the stored
// records. Each table in openOrder() must hold exactly one record carrying the same four
// identifying fields; the outsourcing flags are then read from T_CAD, and the total and order from
// T_0104.
TEST_P(CreationTest, OkWritesTheIdentificationIntoEveryTable)
{
    const SuccessCase& c = GetParam();
    TFrmBloco01* d = start();
    ASSERT_TRUE(d);
    fill(*d, c.p);
    prompter.clear();
    d->btnOk->click();
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
    // The pointer to the dialog is checked next, so the pending deletion has to be carried out
    // first.
    closeDeferred();

    // The dialog is gone, the tree is shown and the commands are those of a
    // questionnaire with its tree.
    EXPECT_FALSE(w->FrmBloco01);
    EXPECT_FALSE(w->Panel1->isHidden());
    EXPECT_EQ(trees, (std::vector<std::string>{c.formType}));
    const std::string numcad = c.p.numcad;
    EXPECT_EQ(w->lblNrCadastro->text(), QStringLiteral("Nr. Cad.: ") + QString::fromStdString(numcad));
    EXPECT_FALSE(w->lblNrCadastro->isHidden());
    EXPECT_FALSE(w->newFormAction->isEnabled());
    EXPECT_FALSE(w->SBNovoFormulario->isEnabled());
    EXPECT_FALSE(w->fillInAction->isEnabled());
    EXPECT_TRUE(w->SBValidaInformacoes->isEnabled());
    EXPECT_TRUE(w->SBTransmite->isEnabled());
    EXPECT_TRUE(w->removeDataAction->isEnabled());
    EXPECT_EQ(context->SessaoNumCad, numcad);
    EXPECT_EQ(context->SessaoCNPJ, "11222333000181");
    EXPECT_EQ(context->SessaoTipoForm, c.formType);
    // Closing through "OK" must not be taken for a request to end the program, as "Cancel" is.
    EXPECT_EQ(ended, 0);

    Disk disk = diskReport();
    for (store::TableId id : store::openOrder()) {
        paradox::Table& t = disk.t(id);
        // The name is used as a plain C string in the failure messages, so the schema's name has
        // to be null-terminated.
        const char* name = store::tableSchema(id).name.data();
        // An assertion, because the field reads below need a record to read from.
        ASSERT_EQ(t.recordCount(), 1) << name;
        EXPECT_EQ(t.asString("NUMCAD"), numcad) << name;
        EXPECT_EQ(t.asString("V028"), "11222333000181") << name;
        EXPECT_EQ(t.asString("V012"), c.v012) << name;
        EXPECT_EQ(t.asString("TIPO_FORM"), c.formType) << name;
    }
    const char* names[4] = {"V013A", "V013B", "V013C", "V013D"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(disk.t(store::TableId::Cad).asString(names[i]), c.flags[static_cast<std::size_t>(i)]) << names[i];
    EXPECT_EQ(disk.t(store::TableId::T0104).asString("V012A"), c.v012a);
    EXPECT_EQ(disk.t(store::TableId::T0104).asString("V015"), c.v015);
}

// The flags tell three states apart. In "HospitalarMarcaDesmarca" box 0 is ticked and unticked and
// is stored as "F", box 2 is ticked and stored as "T", and the untouched boxes 1 and 3 stay blank.
// For "D" the clerk ticks nothing, yet the fourth flag is filled from the establishment type: "T"
// with outsourcing, "F" when outsourced. "Simplificado" gives no establishment type and still
// stores "1".
INSTANTIATE_TEST_SUITE_P(
    Cases, CreationTest,
    testing::Values(
        SuccessCase{"HospitalarUnico", {.type = 0, .establishmentKind = 0}, "H", "1", {"", "", "", ""}, "", ""},
        SuccessCase{"HospitalarTerceirizado",
                    {.type = 0, .establishmentKind = 1, .order = "3"},
                    "H",
                    "2",
                    {"", "", "", ""},
                    "",
                    "3"},
        SuccessCase{"HospitalarComTerceirizacao",
                    {.type = 0, .establishmentKind = 2, .total = "2", .marks = {1}},
                    "H",
                    "3",
                    {"", "T", "", ""},
                    "2",
                    ""},
        SuccessCase{"HospitalarMarcaDesmarca",
                    {.type = 0, .establishmentKind = 2, .total = "2", .marks = {0, 2, 0}},
                    "H",
                    "3",
                    {"F", "", "T", ""},
                    "2",
                    ""},
        SuccessCase{"DiagnoseComTerceirizacao",
                    {.type = 1, .establishmentKind = 2, .total = "4"},
                    "D",
                    "3",
                    {"", "", "", "T"},
                    "4",
                    ""},
        SuccessCase{"DiagnoseTerceirizado",
                    {.type = 1, .establishmentKind = 1, .order = "7"},
                    "D",
                    "2",
                    {"", "", "", "F"},
                    "",
                    "7"},
        SuccessCase{"Simplificado", {.type = 2, .numcad = "9911000001"}, "S", "1", {"", "", "", ""}, "", ""}),
    [](const testing::TestParamInfo<SuccessCase>& i) { return std::string(i.param.caseName); });

TEST_F(DialogTest, SimplifiedLocksTheSingleEstablishment)
{
    TFrmBloco01* d = start();
    ASSERT_TRUE(d);
    d->rbSimplified->click();
    EXPECT_TRUE(d->rbSingle->isChecked());
    EXPECT_FALSE(d->V012->isEnabled());
    EXPECT_FALSE(d->V012A->isEnabled());
    EXPECT_EQ(d->establishmentType(), "1");

    // Another establishment type is turned back to "01 - Único".
    d->V012->setEnabled(true);
    prompter.clear();
    // setChecked() emits toggled() but not clicked(), so the refusal has to work for a change made
    // by code as well as for a click.
    d->rbWithOutsourcing->setChecked(true);
    EXPECT_EQ(texts(), (std::vector<std::string>{"TIPO DE ESTABELECIMENTO INVÁLIDO PARA O TIPO DE INFORMANTE!!!"}));
    EXPECT_TRUE(d->rbSingle->isChecked());
    EXPECT_EQ(d->establishmentType(), "1");
    EXPECT_TRUE(d->Tipo_Form->isAncestorOf(QApplication::focusWidget()));
}

// One combination of form type and establishment type with the state expected afterwards.
// enabledOnes follows the order V013A to V013D; total and order say whether V012A and V015 are
// open.
struct BoxesCase {
    const char* caseName;
    int type;
    int establishmentKind;
    std::array<bool, 4> enabledOnes;
    bool tickedD;
    bool total;
    bool order;
};
// The case by its name in listings and failure reports.
void PrintTo(const BoxesCase& c, std::ostream* os) { *os << c.caseName; }

class OutsourcingBoxesTest : public DialogTest, public testing::WithParamInterface<BoxesCase> {};

TEST_P(OutsourcingBoxesTest, OpenOnlyWhereTheFormTypeAllows)
{
    const BoxesCase& c = GetParam();
    TFrmBloco01* d = start();
    ASSERT_TRUE(d);
    type(*d, c.type)->click();
    establishmentKind(*d, c.establishmentKind)->click();
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(d->V013[i]->isEnabled(), c.enabledOnes[i]) << i;
    EXPECT_EQ(d->V013[3]->isChecked(), c.tickedD);
    EXPECT_EQ(d->V012A->isEnabled(), c.total);
    EXPECT_EQ(d->V015->isEnabled(), c.order);
    // The colour is compared first and the result then matched with c.total: the box has a white
    // background exactly when it is open.
    EXPECT_EQ(d->V012A->palette().color(QPalette::Base) == QColor(Qt::white), c.total);
}

// Only "H" with outsourcing opens the four boxes. "D" with outsourcing keeps them locked and ticks
// the fourth itself. For both form types, establishment type 1 opens the order box and 2 opens the
// total.
INSTANTIATE_TEST_SUITE_P(Types, OutsourcingBoxesTest,
                         testing::Values(BoxesCase{"H01", 0, 0, {false, false, false, false}, false, false, false},
                                         BoxesCase{"H02", 0, 1, {false, false, false, false}, false, false, true},
                                         BoxesCase{"H03", 0, 2, {true, true, true, true}, false, true, false},
                                         BoxesCase{"D01", 1, 0, {false, false, false, false}, false, false, false},
                                         BoxesCase{"D02", 1, 1, {false, false, false, false}, false, false, true},
                                         BoxesCase{"D03", 1, 2, {false, false, false, false}, true, true, false}),
                         [](const testing::TestParamInfo<BoxesCase>& i) { return std::string(i.param.caseName); });

TEST_F(DialogTest, ChangingTheAnswersAboveClearsTheOnesBelow)
{
    TFrmBloco01* d = start();
    ASSERT_TRUE(d);
    fill(*d, {.type = 0, .establishmentKind = 2, .total = "3", .marks = {0, 3}});
    ASSERT_TRUE(d->V013[0]->isChecked());
    // Makes sure the CNPJ was complete beforehand, so that the later check really shows it being
    // cleared.
    ASSERT_TRUE(d->V028->hasAcceptableInput());

    // Another establishment type: boxes unticked, totals and numbers cleared.
    d->rbSingle->click();
    for (QCheckBox* cb : d->V013)
        EXPECT_FALSE(cb->isChecked());
    // The two boxes ticked before now read "F" and not blank: unticking leaves a definite "no".
    EXPECT_EQ(d->outsourcingFlag(0), "F");
    EXPECT_EQ(d->outsourcingFlag(3), "F");
    EXPECT_EQ(d->V012A->text(), QString());
    EXPECT_EQ(d->NUMCAD->text(), QString());
    EXPECT_FALSE(d->V028->hasAcceptableInput());
    // The clearing has to reach the record as a null field, not just empty the box on screen.
    EXPECT_TRUE(data->tbl0104().isNull("V012A"));

    // Another form type: the same, and the establishment type goes too.
    const std::vector<int> types = {1, 2, 0};
    for (int t : types) {
        // Both numbers are filled in again on each round, since the round before has cleared them.
        d->NUMCAD->setText(QStringLiteral("0211000001"));
        d->V028->setText(validCnpj);
        type(*d, t)->click();
        EXPECT_EQ(d->NUMCAD->text(), QString()) << t;
        EXPECT_EQ(d->cnpjText(), QStringLiteral("  .   .   /    -  ")) << t;
        // Changing the form type drops the establishment type, except that the simplified form (2)
        // selects "Único" itself.
        EXPECT_EQ(d->rbSingle->isChecked(), t == 2) << t;
    }
}

struct NumCadCase {
    const char* caseName;
    const char* text;
    const char* message; // "" none
};
// The case by its name in listings and failure reports.
void PrintTo(const NumCadCase& c, std::ostream* os) { *os << c.caseName; }

class NumCadLeaveTest : public DialogTest, public testing::WithParamInterface<NumCadCase> {};

// Leaving the box only warns. A bad number sends the focus back to the form type, a good one lets
// Tab reach V028, and in neither case is the text altered.
TEST_P(NumCadLeaveTest, LeavingTheBoxChecksUnitAndPrefix)
{
    TFrmBloco01* d = start();
    ASSERT_TRUE(d);
    d->rbHospital->click();
    d->rbSingle->click();
    d->NUMCAD->setText(QString::fromUtf8(GetParam().text));
    prompter.clear();
    leave(d->NUMCAD);
    if (*GetParam().message) {
        EXPECT_EQ(texts(), (std::vector<std::string>{GetParam().message}));
        EXPECT_TRUE(d->Tipo_Form->isAncestorOf(QApplication::focusWidget()));
    } else {
        EXPECT_TRUE(prompter.shown.empty());
        EXPECT_EQ(QApplication::focusWidget(), d->V028);
    }
    // The text stays as typed either way.
    EXPECT_EQ(d->NUMCAD->text(), QString::fromUtf8(GetParam().text));
}

// Characters 1-2 are the prefix and 3-4 the unit: "0535123456" has prefix 05 and unit 35, both
// accepted. A refused unit (19, 34) has a different message from a refused prefix (12) or a wrong
// length. "0211" has a good prefix and unit but is too short. In "02AB000001" the unit cannot be
// read as a number, and the message quotes it.
INSTANTIATE_TEST_SUITE_P(
    Numbers, NumCadLeaveTest,
    testing::Values(NumCadCase{"Prefixo02UF11", "0211000001", ""}, NumCadCase{"Prefixo99UF53", "9953000001", ""},
                    NumCadCase{"Prefixo05UF35", "0535123456", ""},
                    NumCadCase{"UF19", "0219000001", "NÚMERO DE CADASTRO INVÁLIDO !!!"},
                    NumCadCase{"UF34", "0234000001", "NÚMERO DE CADASTRO INVÁLIDO !!!"},
                    NumCadCase{"Prefixo12", "1211000001", "NÚMERO DE CADASTRO INVÁLIDO OU NÃO INFORMADO !!!"},
                    NumCadCase{"Curto", "0211", "NÚMERO DE CADASTRO INVÁLIDO OU NÃO INFORMADO !!!"},
                    NumCadCase{"Vazio", "", "NÚMERO DE CADASTRO INVÁLIDO OU NÃO INFORMADO !!!"},
                    NumCadCase{"UFNaoNumerica", "02AB000001", "'AB' não é um valor inteiro válido."}),
    [](const testing::TestParamInfo<NumCadCase>& i) { return std::string(i.param.caseName); });

struct TotalCase {
    const char* caseName;
    bool order; // V015 instead of V012A
    const char* value;
    bool question;
    store::PromptButton answer;
    const char* stored; // in T_0104 afterwards
};
// The case by its name in listings and failure reports.
void PrintTo(const TotalCase& c, std::ostream* os) { *os << c.caseName; }

class TotalLeaveTest : public DialogTest, public testing::WithParamInterface<TotalCase> {};

// A value above ten needs a confirmation. Either answer sends the focus back to the form type;
// "No" also empties both the box and the stored field.
TEST_P(TotalLeaveTest, OverTenAsksForConfirmation)
{
    const TotalCase& c = GetParam();
    TFrmBloco01* d = start();
    ASSERT_TRUE(d);
    d->rbHospital->click();
    (c.order ? d->rbOutsourced : d->rbWithOutsourcing)->click();
    ui::TDBEdit* box = c.order ? d->V015 : d->V012A;
    ASSERT_TRUE(box->isEnabled());
    box->setFocus();
    QTest::keyClicks(box, c.value);
    prompter.clear();
    // The answer has to be ready before leave(), because the question comes up while the focus is
    // moving.
    prompter.answer(c.answer);
    leave(box);
    if (c.question) {
        ASSERT_EQ(prompter.shown.size(), 1u);
        const store::Prompt& p = prompter.shown[0];
        EXPECT_EQ(p.caption, std::optional<std::string>("CONFIRMAÇÃO"));
        // The default is "No", so pressing Enter without reading does not confirm an unusual
        // value.
        EXPECT_EQ(p.defaultButton, store::PromptButton::No);
        EXPECT_EQ(p.text, c.order ? "CONFIRMA O VALOR INFORMADO \r\nPARA O NÚMERO DE ORDEM DOS TERCEIRIZADOS ?"
                                  : "CONFIRMA O VALOR INFORMADO \r\nPARA O TOTAL DE TERCEIRIZAÇÕES ?");
        EXPECT_TRUE(d->Tipo_Form->isAncestorOf(QApplication::focusWidget()));
    } else {
        EXPECT_TRUE(prompter.shown.empty());
    }
    EXPECT_EQ(data->tbl0104().asString(c.order ? "V015" : "V012A"), c.stored);
    EXPECT_EQ(box->text(), QString::fromUtf8(c.stored));
}

// Ten is the last value accepted without a question, and its prepared "No" must have no effect;
// eleven is the first to ask. "100" uses all three characters the box allows.
INSTANTIATE_TEST_SUITE_P(Values, TotalLeaveTest,
                         testing::Values(TotalCase{"TotalDez", false, "10", false, store::PromptButton::No, "10"},
                                         TotalCase{"TotalOnzeSim", false, "11", true, store::PromptButton::Yes, "11"},
                                         TotalCase{"TotalOnzeNao", false, "11", true, store::PromptButton::No, ""},
                                         TotalCase{"OrdemOnzeNao", true, "11", true, store::PromptButton::No, ""},
                                         TotalCase{"OrdemCemSim", true, "100", true, store::PromptButton::Yes, "100"}),
                         [](const testing::TestParamInfo<TotalCase>& i) { return std::string(i.param.caseName); });

TEST_F(DialogTest, TotalRefusedOverTenThenOkFailsOnTheTotal)
{
    TFrmBloco01* d = start();
    ASSERT_TRUE(d);
    // An outsourcing box is ticked, so the total is the only answer still missing.
    fill(*d, {.type = 0, .establishmentKind = 2, .marks = {1}});
    d->V012A->setFocus();
    QTest::keyClicks(d->V012A, "11");
    prompter.answer(store::PromptButton::No);
    leave(d->V012A);
    // Drops the confirmation question, leaving only the message raised by "OK".
    prompter.clear();
    d->btnOk->click();
    EXPECT_EQ(texts(), (std::vector<std::string>{"TOTAL DE TERCEIRIZAÇOES É OBRIGATÓRIO !!!"}));
    EXPECT_TRUE(data->tblCad().isEmpty());
}

struct CnpjCase {
    const char* caseName;
    const char* typed; // typed into the masked box
    const char* message;
    const char* focus; // "V028" stays, "Tipo_Form", or "" (moves on)
};
// The case by its name in listings and failure reports.
void PrintTo(const CnpjCase& c, std::ostream* os) { *os << c.caseName; }

class CnpjLeaveTest : public DialogTest, public testing::WithParamInterface<CnpjCase> {};

TEST_P(CnpjLeaveTest, LeavingTheBoxChecksTheCnpj)
{
    const CnpjCase& c = GetParam();
    TFrmBloco01* d = start();
    ASSERT_TRUE(d);
    d->rbHospital->click();
    d->rbSingle->click();
    d->V028->setFocus();
    // Puts the cursor at the start of the mask without selecting anything, so the typed digits
    // fill the places from the first one on. The mask supplies the punctuation.
    d->V028->home(false);
    QTest::keyClicks(d->V028, c.typed);
    prompter.clear();
    leave(d->V028);
    if (*c.message)
        EXPECT_EQ(texts(), (std::vector<std::string>{c.message}));
    else
        EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
    QWidget* focus = QApplication::focusWidget();
    if (std::string(c.focus) == "V028")
        EXPECT_EQ(focus, d->V028);
    else if (std::string(c.focus) == "Tipo_Form")
        EXPECT_TRUE(d->Tipo_Form->isAncestorOf(focus));
    else
        EXPECT_EQ(focus, d->btnOk);
}

// "RaizZero" has correct check digits: 1 x 2 = 2 gives 11 - 2 = 9, then 1 x 3 + 9 x 2 = 21,
// remainder 10, gives 1. It is refused all the same, and the focus stays in the box. A wrong digit
// shows the same message but sends the focus to the form type. Four digits out of fourteen get a
// message of their own.
INSTANTIATE_TEST_SUITE_P(Values, CnpjLeaveTest,
                         testing::Values(CnpjCase{"Valido", "11222333000181", "", ""},
                                         CnpjCase{"RaizZero", "00000000000191", "CNPJ INVÁLIDO", "V028"},
                                         CnpjCase{"DigitoErrado", "11222333000182", "CNPJ INVÁLIDO", "Tipo_Form"},
                                         CnpjCase{"MeioDigitado", "1122",
                                                  "CNPJ incompleto: digite os 14 dígitos ou apague o que foi digitado.",
                                                  "V028"}),
                         [](const testing::TestParamInfo<CnpjCase>& i) { return std::string(i.param.caseName); });

TEST_F(DialogTest, CnpjDigitsAreTakenWithoutPunctuation)
{
    TFrmBloco01* d = start();
    ASSERT_TRUE(d);
    // This CNPJ begins with a zero, which would be lost if the digits were handled as a number.
    fill(*d, {.type = 0, .establishmentKind = 0, .cnpj = "04.252.011/0001-10"});
    d->btnOk->click();
    EXPECT_EQ(context->SessaoCNPJ, "04252011000110");
}

class CancelTest : public DialogTest, public testing::WithParamInterface<bool> {};

// Esc and the button must end alike: no question even though valid answers are filled in, the
// marker "E" in the session, dialog and main window gone, exactly one request to end, and no
// record in the tables looked at.
TEST_P(CancelTest, CancelEndsTheProgramWithoutAsking)
{
    TFrmBloco01* d = start();
    ASSERT_TRUE(d);
    fill(*d, {.type = 0, .establishmentKind = 0});
    prompter.clear();
    if (GetParam())
        QTest::keyClick(d, Qt::Key_Escape);
    else
        d->btnCancel->click();
    closeDeferred();
    EXPECT_EQ(context->SessaoTipoForm, "E");
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
    EXPECT_FALSE(w->FrmBloco01);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ended, 1);
    Disk disk = diskReport();
    EXPECT_EQ(disk.t(store::TableId::Cad).recordCount(), 0);
    EXPECT_EQ(disk.t(store::TableId::T0511).recordCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Esc" : "Botao"; });

TEST_F(DialogTest, Screenshot)
{
    TFrmBloco01* d = start();
    ASSERT_TRUE(d);
    fill(*d, {.type = 0, .establishmentKind = 2, .total = "2", .marks = {0, 1}});
    // Lets pending layout and paint work finish, so the picture shows the dialog in its final
    // state.
    QApplication::processEvents();
    EXPECT_TRUE(d->grab().save(QString::fromStdString(screenshots() + "/TFrmBloco01.png")));

    // Every choice and both buttons in the picture, none cut off.
    EXPECT_TRUE(d->btnCancel->isVisible());
    const LayoutReport layout = checkLayout(d);
    // If no control had been examined, the empty fault list below would mean nothing.
    EXPECT_GT(layout.checked, 0);
    EXPECT_EQ(layout.faults, "");
}

} // namespace
} // namespace orv::test
