// Block 03 over a real questionnaire folder: the create handler's
// adaptations per form type, the two click handlers that enable or erase
// the dependent items, and the specialties picker behind "Ver Tipos" —
// its lists, its limit and where its codes land.
#include "testing/forms_test_fixture.h"
#include "testing/shell_fixture.h"

#include "app/frm_principal.h"
#include "app/guards.h"

#include "entry/forms/block03.h"
#include "entry/picker.h"
#include "entry/picker_codes.h"
#include "ui/db_check_box.h"
#include "ui/db_edit.h"
#include "ui/db_radio_group.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <regex>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

using orv::entry::TFrmBloco03;
using orv::entry::TfrmTiposEspecialidades;
using orv::store::PromptIcon;
using orv::store::TableId;
using orv::ui::TDBCheckBox;
using orv::ui::TDBEdit;
using orv::ui::TDBRadioGroup;

// In box order, which the tests rely on when they index it: with A to C filled, the first free box
// is kBoxes[3], V036D.
const char* const kBoxes[] = {"V036A", "V036B", "V036C", "V036D", "V036E", "V036F", "V036G", "V036H", "V036I", "V036J"};

// Creates the folder on demand, so that saving an image does not fail for want of it; a folder
// that already exists is no error.
std::string screenshots()
{
    std::string d = std::string(ORV_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(d);
    return d;
}

// What the test saw of one showing of the picker.
struct Picker {
    // Stays false when no picker was the active modal window, which is how the tests tell a click
    // that ended in a prompt from one that opened the list.
    bool shown = false;
    // -1 is no possible number of empty boxes, so a picker that never showed cannot pass for one
    // with a limit.
    int limit = -1;
    QStringList lines;
    // Starts true and is only ever cleared, so it also reads true when no picker showed; it has
    // meaning together with `shown`.
    bool allUnticked = true;
    bool stayedOpen = false; // still open after the scripted steps
    // Filled only when the picker is still open after the steps, and read before it is cancelled.
    QStringList tickedOnStay;
};

// Ticks or unticks the line of a code with the space bar, as the clerk does.
void toggle(TfrmTiposEspecialidades& p, const char* code)
{
    // The code is matched together with the " - " after it and only at the start of a line, so
    // digits inside a description cannot match. The same call both ticks and unticks, since Space
    // flips the current state.
    QListWidget* list = p.CheckListBoxEspecialidades;
    for (int i = 0; i < list->count(); ++i) {
        if (!list->item(i)->text().startsWith(QString::fromLatin1(code) + QLatin1String(" - ")))
            continue;
        // The key acts on the current row, so the row has to be chosen before Space is sent.
        list->setCurrentRow(i);
        QTest::keyClick(list, Qt::Key_Space);
        return;
    }
    // Reached only when no line has the code. The failure is recorded without stopping the test,
    // so the remaining steps still run and the picker still gets closed.
    ADD_FAILURE() << "no line for " << code;
}

// Gives the three-digit codes in list order, whatever the order in which they were ticked.
QStringList tickedBoxes(const TfrmTiposEspecialidades& p)
{
    QStringList r;
    for (int i = 0; i < p.CheckListBoxEspecialidades->count(); ++i)
        if (p.CheckListBoxEspecialidades->item(i)->checkState() == Qt::Checked)
            r << p.CheckListBoxEspecialidades->item(i)->text().left(3);
    return r;
}

void confirm(TfrmTiposEspecialidades& p) { QTest::mouseClick(p.SpeedButtonConfirmar, Qt::LeftButton); }

// Each test starts with a saved questionnaire of type H but no form yet. That leaves room to put
// values in the tables with stored() first, then open the block with start(), work the picker
// through seeTypes() and, where it matters what was really posted, read the files back with
// reopen().
struct Block03 : orv::test::ShellTest {
    std::unique_ptr<TFrmBloco03> form;

    void SetUp() override
    {
        ShellTest::SetUp();
        saveQuestionnaire("H");
        setFormType("H");
    }

    void TearDown() override
    {
        // The form was built on the session context and bound to its tables, so it has to go
        // before the base class takes those down.
        form.reset();
        ShellTest::TearDown();
    }

    orv::paradox::Table& table(TableId id) { return data->table(id); }

    // The session's form type, which the field checks consult too.
    void setFormType(const std::string& type) { context->SessaoTipoForm = type; }

    // Stores values and posts, as a previous session would have.
    void stored(TableId id, std::initializer_list<std::pair<const char*, const char*>> values)
    {
        // The writes pass through the same field checks as typed ones, and those consult the
        // session's form type. A test storing codes of another type must call setFormType first:
        // under H, "200" would be refused. A failed ASSERT leaves only this helper, not the
        // calling test.
        orv::paradox::Table& t = table(id);
        ASSERT_TRUE(t.edit());
        for (const auto& [f, v] : values)
            ASSERT_TRUE(t.setString(f, v)) << f;
        ASSERT_TRUE(t.post());
    }

    // As the main window opens the block: create, bind, hand over the form
    // type, and back to the event loop.
    void start(const std::string& type)
    {
        // Set before the form exists, so the session and the form never disagree on the type while
        // the block is opening.
        setFormType(type);
        form = std::make_unique<TFrmBloco03>(*context);
        form->resize(1000, 700);
        form->bindTables(*data);
        form->formType = type;
        form->show();
        QCoreApplication::processEvents();
    }

    // A control that is missing and one of another class both give null here, with the failure
    // recorded under the control's name. The default type suits checks that need no more than a
    // QWidget, such as isEnabled().
    template <class T = QWidget>
    T* ctl(const char* name)
    {
        auto* w = qobject_cast<T*>(form->control(QString::fromLatin1(name)));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // What the control shows, while field() below reads the table. The two differ while typed text
    // has not been written yet, so tests that fill boxes check both.
    QString box(const char* field) { return ctl<TDBEdit>(field)->text(); }
    std::string field(const char* f) { return table(TableId::T0104).asString(f); }

    // Presses "Ver Tipos" and runs `passos` on the picker once it shows; a
    // picker that the steps leave open is then cancelled.
    Picker seeTypes(const std::function<void(TfrmTiposEspecialidades&)>& steps)
    {
        // The timer's lambda holds this by reference. That is sound because the events are
        // processed once more before returning, so the timer cannot fire after the local is gone.
        Picker r;
        // The click below does not return while the modal picker is open, so the steps must be
        // queued beforehand. A zero timer fires inside the picker's own event loop, once it is up.
        QTimer::singleShot(0, [&] {
            auto* p = qobject_cast<TfrmTiposEspecialidades*>(QApplication::activeModalWidget());
            // Nothing modal is open when the click was answered by a prompt: the prompter of these
            // tests records prompts instead of showing a window. The steps are then not run at
            // all.
            if (!p)
                return;
            r.shown = true;
            // Limit, lines and ticks are taken before the steps run, so they describe the picker
            // as it opened.
            r.limit = p->limit;
            for (int i = 0; i < p->CheckListBoxEspecialidades->count(); ++i) {
                r.lines << p->CheckListBoxEspecialidades->item(i)->text();
                if (p->CheckListBoxEspecialidades->item(i)->checkState() != Qt::Unchecked)
                    r.allUnticked = false;
            }
            steps(*p);
            // A confirmed or cancelled picker is already hidden at this point. One still visible
            // has refused to close, and without the reject() its event loop would go on and the
            // click would never return.
            if (p->isVisible()) {
                r.stayedOpen = true;
                r.tickedOnStay = tickedBoxes(*p);
                p->reject();
            }
        });
        QTest::mouseClick(ctl<QPushButton>("btnTipo"), Qt::LeftButton);
        // No picker: the timer still has to go before the next test.
        QCoreApplication::processEvents();
        return r;
    }

    // The record as the files hold it: the tables closed and opened again.
    void reopen()
    {
        // The controls let go of the tables before these are closed. Edits not yet posted are lost
        // on closing, and the tests use this to tell a posted value from one that was only in the
        // edit buffer. The form stays unbound afterwards, so only field() and table() are of use
        // then.
        form->unbindTables();
        data->close();
        ASSERT_TRUE(data->open(folder));
    }
};

// ---- The code lists -------------------------------------------------------

struct ListCase {
    // A list is described by its size and first code alone, because its codes are consecutive: 42
    // codes from 100 on means 100 to 141.
    const char* name;
    const char* type;
    int count;
    int first;
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

struct CodeLists : Block03, ::testing::WithParamInterface<ListCase> {};

TEST_P(CodeLists, PickerOffersTheFormTypesConsecutiveCodesUnticked)
{
    const ListCase& c = GetParam();
    start(c.type);
    // No steps: the picker is only looked at, and seeTypes cancels it. The limit is 10 because no
    // box of the new questionnaire is filled.
    const Picker p = seeTypes([](TfrmTiposEspecialidades&) {});
    ASSERT_TRUE(p.shown);
    EXPECT_EQ(p.limit, 10);
    EXPECT_TRUE(p.allUnticked);
    ASSERT_EQ(p.lines.size(), c.count);
    // Exactly three digits, " - " and a text that does not begin with a blank. The fixed width
    // matters because other code takes the first three characters of a line as the code.
    const std::regex line(R"(^(\d{3}) - \S.*$)");
    for (int i = 0; i < p.lines.size(); ++i) {
        std::smatch m;
        const std::string text = p.lines[i].toStdString();
        ASSERT_TRUE(std::regex_match(text, m, line)) << text;
        EXPECT_EQ(std::stoi(m[1]), c.first + i) << text;
    }
}

// Ties the picker's lists to the table's own field check, so that the picker cannot offer a code
// the table would then refuse. No form is opened; each code simply overwrites the one before it in
// the same field.
TEST_P(CodeLists, EveryCodeOfTheListPassesTheFieldCheckOfItsFormType)
{
    const ListCase& c = GetParam();
    setFormType(c.type);
    orv::paradox::Table& t = table(TableId::T0104);
    ASSERT_TRUE(t.edit());
    for (const std::string& l : orv::entry::specialtyCodes(c.type))
        EXPECT_TRUE(t.setString("V036C", l.substr(0, 3))) << l;
    // The neighbours just outside the list are refused.
    const std::string before = std::to_string(c.first - 1), after = std::to_string(c.first + c.count);
    // For H these are 99 and 142, for D 199 and 224, for S 299 and 317. Exactly two prompts at the
    // end also show that no code inside the list raised one.
    EXPECT_FALSE(t.setString("V036C", before));
    EXPECT_FALSE(t.setString("V036C", after));
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].text, "CÓDIGO INVÁLIDO PARA ESTE TIPO DE FORMULÁRIO !!!");
}

// The three ranges do not overlap: 100 to 141, 200 to 223 and 300 to 316. A code therefore belongs
// to one form type at most.
INSTANTIATE_TEST_SUITE_P(FormTypes, CodeLists,
                         ::testing::Values(ListCase{"Hospitalar", "H", 42, 100}, ListCase{"Diagnose", "D", 24, 200},
                                           ListCase{"Simplificado", "S", 17, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LineCase {
    const char* name;
    const char* type;
    // Counted from zero, so it is the code less the first code of the list: 109 is at index 9 of
    // H, 219 at index 19 of D.
    int index;
    const char* text;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

struct CodeLines : ::testing::TestWithParam<LineCase> {};

// Reads the list directly, without a form or tables. The size is asserted first because indexing
// past the end of the list would be undefined.
TEST_P(CodeLines, LineReadsExactly)
{
    const LineCase& c = GetParam();
    const auto& list = orv::entry::specialtyCodes(c.type);
    ASSERT_LT(static_cast<std::size_t>(c.index), list.size());
    EXPECT_EQ(list[static_cast<std::size_t>(c.index)], c.text);
}

// The texts are compared byte for byte, accents, spacing and punctuation included. The two blanks
// after "Urina," in code 200 and the uneven spacing in 303 and 311 are part of the expected text
// and must not be tidied.
INSTANTIATE_TEST_SUITE_P(
    Texts, CodeLines,
    ::testing::Values(
        LineCase{"H100", "H", 0, "100 - Alergia / Imunologia"},
        LineCase{"H109", "H", 9, "109 - Doenças Sexualmente Transmissíveis/Aids"},
        LineCase{"H141", "H", 41, "141 - Atendimento por Médico de Família (PSF - Programa de Saúde da Família)"},
        LineCase{"D200TwoBlanks", "D", 0,
                 "200 - Análises Clínicas (Baciloscopia, Microbiologia, Bioquímica, Parasitologia, Urina,  "
                 "Imunologia, Hematologia e Biologia Molecular)"},
        LineCase{"D219", "D", 19, "219 - Densitometria Óssea"}, LineCase{"D223", "D", 23, "223 - Videolaparoscopia"},
        LineCase{"S303", "S", 3,
                 "303 - Atendimento Básico por Agente de Saúde (PACS- Programa de atendimento por Agente "
                 "Comunitário de Saúde)"},
        LineCase{"S311", "S", 11, "311 - Controle de Zoonozes/ Vacinação Animal (Raiva)"},
        LineCase{"S316", "S", 16, "316 - Vigilância Sanitária"},
        // Any other value gets the simplified list.
        LineCase{"OtherTypeGetsSimplified", "X", 0, "300 - Atenção ao Parto por Parteiras (Casa de Parto)"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Ver Tipos ---------------------------------------------------------------

TEST_F(Block03, SevenEmptyBoxesAllowSevenTicksAndCodesFillTheNextBoxes)
{
    // Three of the ten boxes are filled, which leaves the limit of 7 expected below.
    stored(TableId::T0104, {{"V036A", "100"}, {"V036B", "101"}, {"V036C", "102"}});
    start("H");
    const Picker p = seeTypes([](TfrmTiposEspecialidades& d) {
        for (const char* c : {"103", "117", "131"})
            toggle(d, c);
        confirm(d);
    });
    ASSERT_TRUE(p.shown);
    EXPECT_EQ(p.limit, 7);
    EXPECT_FALSE(p.stayedOpen);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(field("V036D"), "103");
    EXPECT_EQ(field("V036E"), "117");
    EXPECT_EQ(field("V036F"), "131");
    EXPECT_TRUE(table(TableId::T0104).isNull("V036G"));
    EXPECT_EQ(box("V036D"), QStringLiteral("103"));
    EXPECT_EQ(box("V036F"), QStringLiteral("131"));
    // In the edit buffer; posted when the clerk leaves the block.
    EXPECT_EQ(table(TableId::T0104).state(), orv::paradox::State::Edit);
}

TEST_F(Block03, AsManyTicksAsEmptyBoxesFillThemAll)
{
    stored(TableId::T0104, {{"V036A", "100"}, {"V036B", "101"}, {"V036C", "102"}});
    start("H");
    // Seven ticks for seven empty boxes: the boundary case, where the count equals the limit and
    // must be accepted without a warning.
    const char* const codes[] = {"110", "111", "112", "113", "114", "115", "116"};
    const Picker p = seeTypes([&](TfrmTiposEspecialidades& d) {
        for (const char* c : codes)
            toggle(d, c);
        confirm(d);
    });
    EXPECT_FALSE(p.stayedOpen);
    EXPECT_TRUE(prompter.shown.empty());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(field(kBoxes[3 + i]), codes[i]) << kBoxes[3 + i];
}

TEST_F(Block03, CodesTakeTheFirstEmptyBoxesInOrderSkippingFilledOnes)
{
    // Needed before storing: the session still has type H from SetUp, and the field check would
    // refuse codes of the 200 list.
    setFormType("D");
    stored(TableId::T0104, {{"V036A", "200"}, {"V036C", "201"}, {"V036D", "202"}});
    start("D");
    const Picker p = seeTypes([](TfrmTiposEspecialidades& d) {
        // Ticked out of list order; the codes still go in list order.
        toggle(d, "223");
        toggle(d, "203");
        toggle(d, "219");
        confirm(d);
    });
    EXPECT_EQ(p.limit, 7);
    // The ticks 223, 203, 219 are written in list order as 203, 219, 223. The empty boxes are B,
    // E, F and on to J, so 203 goes to B, then C and D are stepped over, and 219 and 223 go to E
    // and F.
    EXPECT_EQ(field("V036A"), "200");
    EXPECT_EQ(field("V036B"), "203");
    EXPECT_EQ(field("V036C"), "201");
    EXPECT_EQ(field("V036D"), "202");
    EXPECT_EQ(field("V036E"), "219");
    EXPECT_EQ(field("V036F"), "223");
    EXPECT_TRUE(table(TableId::T0104).isNull("V036G"));
}

TEST_F(Block03, MoreTicksThanEmptyBoxesWarnAndKeepThePickerOpenWritingNothing)
{
    setFormType("S");
    // Only V036I is left empty, between filled boxes, so the limit is 1 and the two ticks below
    // are one too many.
    stored(TableId::T0104, {{"V036A", "300"},
                            {"V036B", "301"},
                            {"V036C", "302"},
                            {"V036D", "303"},
                            {"V036E", "304"},
                            {"V036F", "305"},
                            {"V036G", "306"},
                            {"V036H", "307"},
                            {"V036J", "309"}});
    start("S");
    bool warnedAgain = false;
    const Picker p = seeTypes([&](TfrmTiposEspecialidades& d) {
        toggle(d, "312");
        toggle(d, "313");
        confirm(d);
        EXPECT_TRUE(d.isVisible());
        // A second try gives the same warning.
        confirm(d);
        // Counted inside the steps, while the picker is open, to show that both refusals came from
        // the two confirmations and not from closing it.
        warnedAgain = prompter.shown.size() == 2;
    });
    EXPECT_EQ(p.limit, 1);
    EXPECT_TRUE(p.stayedOpen);
    // The refusal leaves the ticks in place, so the clerk can correct the selection instead of
    // starting over.
    EXPECT_EQ(p.tickedOnStay, (QStringList{"312", "313"}));
    EXPECT_TRUE(warnedAgain);
    ASSERT_FALSE(prompter.shown.empty());
    EXPECT_EQ(prompter.shown[0].caption, std::optional<std::string>("ZOLT - ORV 2005"));
    EXPECT_EQ(prompter.shown[0].text, "Permitida somente a seleção de 1 Especialidade(s).");
    EXPECT_EQ(prompter.shown[0].icon, PromptIcon::Warning);
    EXPECT_TRUE(table(TableId::T0104).isNull("V036I"));
    EXPECT_TRUE(box("V036I").isEmpty());
}

TEST_F(Block03, UntickingDownToTheLimitAfterTheWarningWritesTheRest)
{
    stored(TableId::T0104, {{"V036A", "100"},
                            {"V036B", "101"},
                            {"V036C", "102"},
                            {"V036D", "103"},
                            {"V036E", "104"},
                            {"V036F", "105"},
                            {"V036G", "106"},
                            {"V036H", "107"}});
    start("H");
    const Picker p = seeTypes([](TfrmTiposEspecialidades& d) {
        for (const char* c : {"120", "121", "122"})
            toggle(d, c);
        confirm(d);
        toggle(d, "121");
        confirm(d);
    });
    EXPECT_FALSE(p.stayedOpen);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Permitida somente a seleção de 2 Especialidade(s).");
    EXPECT_EQ(field("V036I"), "120");
    EXPECT_EQ(field("V036J"), "122");
}

// With no empty box there is nothing to choose for, so the click ends in an error prompt. This is
// a different message and icon from the one for too many ticks.
TEST_F(Block03, AllTenBoxesFilledShowsTheErrorAndNoPicker)
{
    stored(TableId::T0104, {{"V036A", "100"},
                            {"V036B", "101"},
                            {"V036C", "102"},
                            {"V036D", "103"},
                            {"V036E", "104"},
                            {"V036F", "105"},
                            {"V036G", "106"},
                            {"V036H", "107"},
                            {"V036I", "108"},
                            {"V036J", "109"}});
    start("H");
    const Picker p = seeTypes([](TfrmTiposEspecialidades&) {});
    EXPECT_FALSE(p.shown);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].caption, std::optional<std::string>("ZOLT - ORV 2005"));
    EXPECT_EQ(prompter.shown[0].text, "Todos os Tipos de Especialidades estão preenchidos.");
    EXPECT_EQ(prompter.shown[0].icon, PromptIcon::Error);
}

// One way of closing the picker without confirming; each must have the same effect, so the test
// body is shared and only this function varies.
struct CancelCase {
    const char* name;
    std::function<void(TfrmTiposEspecialidades&)> closeForm;
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

struct Cancelling : Block03, ::testing::WithParamInterface<CancelCase> {};

TEST_P(Cancelling, TicksAreDroppedAndNothingIsWritten)
{
    start("H");
    const Picker p = seeTypes([&](TfrmTiposEspecialidades& d) {
        toggle(d, "103");
        toggle(d, "104");
        // The picker must already be hidden when the function returns. Otherwise seeTypes would
        // cancel it itself and the test would prove nothing about this way of closing.
        GetParam().closeForm(d);
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_TRUE(p.shown);
    EXPECT_FALSE(p.stayedOpen);
    EXPECT_TRUE(prompter.shown.empty());
    for (const char* c : kBoxes) {
        EXPECT_TRUE(table(TableId::T0104).isNull(c)) << c;
        EXPECT_TRUE(box(c).isEmpty()) << c;
    }
    // Ticks are not remembered: the next showing starts unticked.
    const Picker another = seeTypes([](TfrmTiposEspecialidades&) {});
    EXPECT_TRUE(another.allUnticked);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Cancelling,
    ::testing::Values(CancelCase{"CancelButton",
                                 [](TfrmTiposEspecialidades& d) {
                                     QTest::mouseClick(d.SpeedButtonCancelar, Qt::LeftButton);
                                 }},
                      CancelCase{"CloseBox", [](TfrmTiposEspecialidades& d) { d.close(); }},
                      CancelCase{"EscapeKey", [](TfrmTiposEspecialidades& d) { QTest::keyClick(&d, Qt::Key_Escape); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Zero ticks are within any limit, so this is an ordinary confirmation without a warning, and not
// an error.
TEST_F(Block03, ConfirmingWithNothingTickedClosesAndWritesNothing)
{
    start("H");
    const Picker p = seeTypes([](TfrmTiposEspecialidades& d) { confirm(d); });
    EXPECT_FALSE(p.stayedOpen);
    EXPECT_TRUE(prompter.shown.empty());
    for (const char* c : kBoxes)
        EXPECT_TRUE(table(TableId::T0104).isNull(c)) << c;
}

TEST_F(Block03, ACodeTypedAndNotYetWrittenIsKeptAndCountedAsFilled)
{
    start("H");
    TDBEdit* a = ctl<TDBEdit>("V036A");
    forms_test::typeText(a, QStringLiteral("105"));
    // Makes sure the code is still only in the control. Pressing the button has to write it before
    // the boxes are counted: V036A then counts as filled, the limit is 9 and not 10, and 106 goes
    // to V036B.
    ASSERT_TRUE(a->hasPendingEdit());
    const Picker p = seeTypes([](TfrmTiposEspecialidades& d) {
        toggle(d, "106");
        confirm(d);
    });
    EXPECT_EQ(p.limit, 9);
    EXPECT_EQ(field("V036A"), "105");
    EXPECT_EQ(field("V036B"), "106");
    EXPECT_EQ(box("V036A"), QStringLiteral("105"));
}

// Writing the pending text comes first, and its failure ends the click. The one prompt is the
// field check's own, and the refused code never reaches the table.
TEST_F(Block03, ATypedCodeTheFieldCheckRefusesStopsBeforeThePicker)
{
    start("H");
    TDBEdit* a = ctl<TDBEdit>("V036A");
    forms_test::typeText(a, QStringLiteral("999"));
    const Picker p = seeTypes([](TfrmTiposEspecialidades&) {});
    EXPECT_FALSE(p.shown);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "CÓDIGO INVÁLIDO PARA ESTE TIPO DE FORMULÁRIO !!!");
    EXPECT_TRUE(table(TableId::T0104).isNull("V036A"));
}

// ---- The create handler ------------------------------------------------------

struct TypeCase {
    // What a form type makes of the block: the buttons of V035 in order, and whether V035 and V033
    // can be answered. Type D has no "01 - Geral", so its button positions no longer match the
    // stored values.
    const char* name;
    const char* type;
    std::vector<std::pair<const char*, const char*>> category; // V035 buttons and values
    bool categoryEnabled;
    bool attendanceEnabled;
};
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

struct FormTypes : Block03, ::testing::WithParamInterface<TypeCase> {};

TEST_P(FormTypes, CategoryAndCareFollowTheFormType)
{
    const TypeCase& c = GetParam();
    start(c.type);
    auto* category = ctl<TDBRadioGroup>("V035");
    // Asserted, not just expected, because the loop below indexes both lists by the same position.
    ASSERT_EQ(category->count(), static_cast<int>(c.category.size()));
    for (int i = 0; i < category->count(); ++i)
        EXPECT_EQ(category->button(i)->text().toStdString(), c.category[static_cast<std::size_t>(i)].first);
    EXPECT_EQ(category->isEnabled(), c.categoryEnabled);
    EXPECT_EQ(ctl("V033")->isEnabled(), c.attendanceEnabled);
    if (!c.categoryEnabled)
        return;
    // The first button stores its own value.
    category->chooseIndex(0);
    // Shows that the value goes with the button and not with its position: index 0 stores "1" for
    // H but "2" for D, whose first button is "02 - Com Especialidades".
    EXPECT_EQ(field("V035"), c.category[0].second);
}

INSTANTIATE_TEST_SUITE_P(
    Types, FormTypes,
    ::testing::Values(TypeCase{"Hospitalar",
                               "H",
                               {{"01 - Geral", "1"}, {"02 - Com Especialidades", "2"}, {"03 - Especializado", "3"}},
                               true,
                               true},
                      TypeCase{
                          "Diagnose", "D", {{"02 - Com Especialidades", "2"}, {"03 - Especializado", "3"}}, true, true},
                      TypeCase{"Simplificado",
                               "S",
                               {{"01 - Geral", "1"}, {"02 - Com Especialidades", "2"}, {"03 - Especializado", "3"}},
                               false,
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

// The value "1" has no button on a type D form. The group then shows no choice, and opening the
// block leaves the stored value as it is.
TEST_F(Block03, DiagnosisCategoryStoredAsGeneralShowsNoChoice)
{
    stored(TableId::T0104, {{"V035", "1"}});
    start("D");
    EXPECT_EQ(ctl<TDBRadioGroup>("V035")->itemIndex(), -1);
    EXPECT_EQ(field("V035"), "1");
}

// Opened as the block tree opens it, through the main window.
TEST_P(FormTypes, MainWindowOpeningAdaptsTheBlock)
{
    const TypeCase& c = GetParam();
    // The main window takes the form type from the questionnaire.
    saveQuestionnaire(c.type);
    // Owned by the test body and not by the fixture, so that the window is gone before TearDown
    // takes away the context it was built on.
    auto w = std::make_unique<orv::app::TFrmPrincipal>(*context);
    w->resize(1100, 760);
    w->show();
    QCoreApplication::processEvents();
    auto* b03 = qobject_cast<TFrmBloco03*>(w->AbreBloco(QStringLiteral("TFrmBloco03")));
    ASSERT_NE(b03, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(b03->formType, c.type);
    auto* category = qobject_cast<TDBRadioGroup*>(b03->control(QStringLiteral("V035")));
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->count(), static_cast<int>(c.category.size()));
    EXPECT_EQ(category->isEnabled(), c.categoryEnabled);
    // V033 is the block tree's too: its adjustments grey it on more form types.
    w.reset();
}

// The opposite order to start(), which hands the type over after binding. No events are processed
// before the check, so the adaptation must be complete when bindTables returns.
TEST_F(Block03, FormTypeHandedOverBeforeBindingAdaptsAtOnce)
{
    setFormType("D");
    form = std::make_unique<TFrmBloco03>(*context);
    form->formType = "D";
    form->bindTables(*data);
    EXPECT_EQ(ctl<TDBRadioGroup>("V035")->count(), 2);
}

// The button for "01 - Geral" is removed from the group, so doing it on each binding would take
// away one more every time. Besides the count, the first button is checked: a second removal would
// leave "03 - Especializado" there.
TEST_F(Block03, BindingAgainDoesNotRemoveAnotherButton)
{
    start("D");
    form->bindTables(*data);
    QCoreApplication::processEvents();
    auto* category = ctl<TDBRadioGroup>("V035");
    ASSERT_EQ(category->count(), 2);
    EXPECT_EQ(category->button(0)->text(), QStringLiteral("02 - Com Especialidades"));
}

struct ComputerCase {
    const char* name;
    const char* stored; // V031701; "" blank
    bool enabled;       // V031702 on opening
};
void PrintTo(const ComputerCase& c, std::ostream* os) { *os << c.name; }

struct StoredComputers : Block03, ::testing::WithParamInterface<ComputerCase> {};

// Only a stored "2" greys the item; an unanswered question leaves it enabled. This differs from
// V0310, which is grey while its own condition, V030901, is blank.
TEST_P(StoredComputers, ConnectedItemFollowsTheStoredAnswerOnOpening)
{
    const ComputerCase& c = GetParam();
    // A blank answer is left as the new questionnaire has it, without any edit or post.
    if (*c.stored)
        stored(TableId::T0104, {{"V031701", c.stored}});
    start("H");
    EXPECT_EQ(ctl("V031702")->isEnabled(), c.enabled);
}

INSTANTIATE_TEST_SUITE_P(Answers, StoredComputers,
                         ::testing::Values(ComputerCase{"Yes", "1", true}, ComputerCase{"No", "2", false},
                                           ComputerCase{"Blank", "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The click handlers ------------------------------------------------------

TEST_F(Block03, AnsweringNoToComputersErasesAndGreysInternetAndPostsIt)
{
    stored(TableId::T0104, {{"V031701", "1"}, {"V031702", "1"}});
    start("H");
    auto* computer = ctl<TDBRadioGroup>("V031701");
    auto* linked = ctl<TDBRadioGroup>("V031702");
    ASSERT_TRUE(linked->isEnabled());
    ASSERT_EQ(linked->itemIndex(), 0);

    // Index 1 stores "2". The handler erases V031702 and posts that, then returns the record to
    // edit state with the new answer in the buffer.
    computer->chooseIndex(1);
    EXPECT_FALSE(linked->isEnabled());
    EXPECT_EQ(linked->itemIndex(), -1);
    EXPECT_TRUE(table(TableId::T0104).isNull("V031702"));
    EXPECT_EQ(field("V031701"), "2");
    // Back in edit state, the choice itself waits for the post.
    EXPECT_EQ(table(TableId::T0104).state(), orv::paradox::State::Edit);

    // Going back to the first answer enables the group again but does not bring the erased choice
    // back.
    computer->chooseIndex(0);
    EXPECT_TRUE(linked->isEnabled());
    EXPECT_EQ(linked->itemIndex(), -1);

    computer->chooseIndex(1);
    reopen();
    // The erasure was posted; the unposted answer was not.
    EXPECT_TRUE(table(TableId::T0104).isNull("V031702"));
    // The file still has the "1" stored at the start: the post of the erasure did not include the
    // "2", and reopening dropped it.
    EXPECT_EQ(field("V031701"), "1");
}

TEST_F(Block03, ManagerOfOwnPlanIsGreyUntilOwnPlanIsTicked)
{
    start("H");
    auto* own = ctl<TDBCheckBox>("V030901");
    auto* manager = ctl<TDBRadioGroup>("V0310");
    EXPECT_FALSE(manager->isEnabled());
    own->click();
    EXPECT_EQ(own->checkState(), Qt::Checked);
    EXPECT_TRUE(manager->isEnabled());
    EXPECT_EQ(manager->itemIndex(), -1);
    EXPECT_EQ(field("V030901"), "T");
}

// Stored values are applied on opening as well, not only on a click. The value "2" is the second
// button, hence index 1.
TEST_F(Block03, StoredOwnPlanEnablesTheManagerOnOpening)
{
    stored(TableId::T0104, {{"V030901", "T"}, {"V0310", "2"}});
    start("H");
    EXPECT_TRUE(ctl("V0310")->isEnabled());
    EXPECT_EQ(ctl<TDBRadioGroup>("V0310")->itemIndex(), 1);
}

TEST_F(Block03, UntickingOwnPlanErasesTheManagerPostsAndGreysIt)
{
    stored(TableId::T0104, {{"V030901", "T"}, {"V0310", "3"}});
    start("H");
    auto* own = ctl<TDBCheckBox>("V030901");
    auto* manager = ctl<TDBRadioGroup>("V0310");
    // The box opens ticked, so this click unticks it. The erasure of V0310 is posted, and the
    // record is back in edit state afterwards, ready for further answers.
    own->click();
    EXPECT_EQ(own->checkState(), Qt::Unchecked);
    EXPECT_FALSE(manager->isEnabled());
    EXPECT_EQ(manager->itemIndex(), -1);
    EXPECT_TRUE(table(TableId::T0104).isNull("V0310"));
    EXPECT_EQ(table(TableId::T0104).state(), orv::paradox::State::Edit);

    // Ticking again offers the group with no choice.
    own->click();
    EXPECT_TRUE(manager->isEnabled());
    EXPECT_EQ(manager->itemIndex(), -1);

    own->click();
    reopen();
    EXPECT_TRUE(table(TableId::T0104).isNull("V0310"));
    // The file had "T" before the test, so the untick was posted along with the erasure. This
    // differs from V031701 above, whose new answer stays in the buffer.
    EXPECT_EQ(field("V030901"), "F");
    EXPECT_TRUE(prompter.shown.empty());
}

// Opening the block shows a stored "unticked" and a stored "no" through the
// click handlers; what they would erase is blank already, so nothing is
// written, on opening nor when the clerk leaves the block untouched. A
// value still to erase is written as before.
struct QuietCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> values;
    // Whether the table file must have been replaced by the time the block is left.
    bool written;
};
void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }

struct QuietOpening : Block03, ::testing::WithParamInterface<QuietCase> {};

TEST_P(QuietOpening, OpeningAndLeavingWritesOnlyWhatChanges)
{
    const QuietCase& c = GetParam();
    orv::paradox::Table& t = table(TableId::T0104);
    // Written out here because stored() takes a braced list, while the values of a case come in a
    // vector.
    ASSERT_TRUE(t.edit());
    for (const auto& [f, v] : c.values)
        ASSERT_TRUE(t.setString(f, v)) << f;
    ASSERT_TRUE(t.post());
    // Every post puts new files in place. A second name keeps the file as
    // it was alive, so that no new file can take its inode number.
    const std::filesystem::path file = std::filesystem::path(folder) / "T_0104.DB";
    const std::filesystem::path kept = std::filesystem::path(folder) / "T_0104.antes";
    std::filesystem::create_hard_link(file, kept);
    struct stat before {};
    // The second name leads to the same file, so this is the inode number T_0104.DB had before the
    // block was opened.
    ASSERT_EQ(::stat(kept.c_str(), &before), 0);

    start("H");
    ASSERT_TRUE(orv::GravaTabelas(*context)); // the post of the block switch
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // A different inode number under the old name means a post took place. The comparison works
    // both ways: it catches a needless write as well as an erasure that was never written.
    EXPECT_EQ(after.st_ino != before.st_ino, c.written);
    EXPECT_FALSE(ctl("V0310")->isEnabled());
    EXPECT_FALSE(ctl("V031702")->isEnabled());
    reopen();
    EXPECT_TRUE(table(TableId::T0104).isNull("V0310"));
    EXPECT_TRUE(table(TableId::T0104).isNull("V031702"));
    EXPECT_EQ(field("V030901"), "F");
    EXPECT_EQ(field("V031701"), "2");
    EXPECT_TRUE(prompter.shown.empty());
}

// The first case has nothing left to erase. Each of the others adds one leftover value, V0310 or
// V031702, so each of the two handlers is shown to cause the write by itself.
INSTANTIATE_TEST_SUITE_P(
    Stored, QuietOpening,
    ::testing::Values(QuietCase{"NothingToErase", {{"V030901", "F"}, {"V031701", "2"}}, false},
                      QuietCase{"ManagerToErase", {{"V030901", "F"}, {"V0310", "2"}, {"V031701", "2"}}, true},
                      QuietCase{"InternetToErase", {{"V030901", "F"}, {"V031701", "2"}, {"V031702", "1"}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Three presses of Down lead from "100", the current line on opening, to "103". Enter is sent to
// the list and not to a button, so the dialog has to take it as a confirmation from there.
TEST_F(Block03, ThePickerIsWorkedFromTheKeyboard)
{
    start("H");
    const Picker p = seeTypes([](TfrmTiposEspecialidades& d) {
        QListWidget* list = d.CheckListBoxEspecialidades;
        // The list holds the dialog's focus from the start.
        EXPECT_EQ(d.focusWidget(), list);
        // Arrows to "103 - Cirurgia Geral", Space ticks it, Enter confirms.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
        QTest::keyClick(list, Qt::Key_Return);
    });
    ASSERT_TRUE(p.shown);
    EXPECT_FALSE(p.stayedOpen);
    EXPECT_EQ(field("V036A"), "103");
    EXPECT_TRUE(table(TableId::T0104).isNull("V036B"));
}

// ---- The look ----------------------------------------------------------------

TEST_F(Block03, Screenshots)
{
    stored(TableId::T0104, {{"V036A", "100"}, {"V036B", "101"}, {"V030901", "T"}, {"V031701", "1"}});
    start("H");
    QWidget* content = form->scrollBox1()->widget();
    // Brings the content to its full size, so that the image shows the whole block and not just
    // the part that fits in the scroll area.
    content->adjustSize();
    EXPECT_TRUE(content->grab().save(QString::fromStdString(screenshots() + "/TFrmBloco03.png")));
    const Picker p = seeTypes([](TfrmTiposEspecialidades& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Tipos de Especialidades"));
        EXPECT_EQ(d.SpeedButtonConfirmar->toolTip(), QStringLiteral(" Confirmar "));
        EXPECT_EQ(d.SpeedButtonCancelar->toolTip(), QStringLiteral(" Cancelar "));
        toggle(d, "103");
        toggle(d, "117");
        // Has to be taken within the steps, while the picker is open; seeTypes cancels it right
        // after, so the two ticks are only there for the image.
        EXPECT_TRUE(d.grab().save(QString::fromStdString(screenshots() + "/TfrmTiposEspecialidades.png")));
    });
    EXPECT_TRUE(p.shown);
}

} // namespace
