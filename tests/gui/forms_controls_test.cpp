// The data-aware controls over real tables: what the clerk can type, what
// reaches the field and when, and what a stored value shows.
#include "testing/forms_test_fixture.h"

#include "ui/db_check_box.h"
#include "ui/db_combo_box.h"
#include "ui/db_edit.h"
#include "ui/db_memo.h"
#include "ui/db_radio_group.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

using orv::paradox::State;
using orv::store::TableId;
using orv::ui::TDataSource;
using orv::ui::TDBCheckBox;
using orv::ui::TDBEdit;

// Shared ground for the control tests: a host window that owns the sources and boxes, and a
// counter for refused keys. host stands before layout because layout's initialiser uses it. As
// members of the derived class, both go before the members of the base.
struct Controls : forms_test::Questionnaire {
    QWidget host;
    QVBoxLayout* layout = new QVBoxLayout(&host);
    int beeps = 0;

    // The context belongs to the base fixture, so its SetUp runs first. After it the context's
    // beeps are counted here, which makes a refused keystroke something a test can compare.
    void SetUp() override
    {
        Questionnaire::SetUp();
        ctx->onBeep = [this] { ++beeps; };
    }

    // Makes a new source at each call, already tied to the table and owned by host. Tests with two
    // boxes on one source, or with a later flush, keep the returned pointer.
    TDataSource* source(TableId id)
    {
        auto* s = new TDataSource(*ctx, QStringLiteral("Dts"), &host);
        s->setDataSet(&table(id));
        return s;
    }

    // Sets field and width first and the source last, so the box knows what to load and how much
    // to take when it is bound. The layout places it below the earlier boxes, which also gives Tab
    // a next stop.
    TDBEdit* edit(TDataSource* s, const char* field, int width)
    {
        auto* e = new TDBEdit(&host);
        e->setObjectName(field);
        e->setDataField(field);
        e->setEntryWidth(width);
        e->setDataSource(s);
        layout->addWidget(e);
        return e;
    }

    // Needed where a test depends on focus: hasFocus() is true only in an active window, so this
    // waits until the host is one. ASSERT_TRUE returns from the function it stands in, hence the
    // void result.
    void showHost()
    {
        host.show();
        QApplication::setActiveWindow(&host);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }
};

struct TypingCase {
    const char* name;
    const char* field;
    // The width asked for by the form; the box may take less when its field is shorter, as the
    // case with 40 and 20 shows.
    int width;
    const char* typed;
    const char* shown;  // what the box holds afterwards
    const char* stored; // the field after the flush; "": null
    int beeps;          // one per refused keystroke
};

void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

struct Typing : Controls, ::testing::WithParamInterface<TypingCase> {};

// Looks at the three results of typing in turn: the text left in the box, the beeps, and the field
// after the flush. The table is not posted; asString() reads the open record.
TEST_P(Typing, BoxTakesOnlyWhatItsFieldAndWidthAllow)
{
    const TypingCase& c = GetParam();
    TDataSource* s = source(TableId::T0511);
    TDBEdit* e = edit(s, c.field, c.width);
    forms_test::typeText(e, QString::fromUtf8(c.typed));
    EXPECT_EQ(e->text().toStdString(), c.shown);
    EXPECT_EQ(beeps, c.beeps);
    // A refused keystroke starts no edit of the record.
    EXPECT_EQ(table(TableId::T0511).state(), *c.shown ? State::Edit : State::Browse);
    // Stands in for leaving the box: until the flush the typed text is only in the box, and the
    // field would still give its old value.
    ASSERT_TRUE(s->flushPendingEdits());
    EXPECT_EQ(table(TableId::T0511).asString(c.field), c.stored);
    // An empty expected text means a null field and not an empty string.
    // CountRefusesEveryOtherCharacter checks this: nothing was accepted, so the field stays null.
    EXPECT_EQ(table(TableId::T0511).isNull(c.field), !*c.stored);
}

// The beeps are the refused keys: 26 letters in a box of 20 give 6, and none of the nine
// characters of the third row is taken. Shown and stored text differ for numbers, where "-1,5" is
// stored as "-1.5" and "2e2" as "200".
INSTANTIATE_TEST_SUITE_P(
    EditBox, Typing,
    ::testing::Values(TypingCase{"CountRefusesALetter", "V0502", 4, "12a", "12", "12", 1},
                      TypingCase{"CountRefusesALeadingLetter", "V0502", 4, "x7", "7", "7", 1},
                      TypingCase{"CountRefusesEveryOtherCharacter", "V0502", 4, "a/ #%*_?\u00e7", "", "", 9},
                      TypingCase{"WidthThreeRefusesAFourthDigit", "V0801", 3, "1234", "123", "123", 1},
                      TypingCase{"WidthFourRefusesAFifthDigit", "V0502", 4, "12345", "1234", "1234", 1},
                      TypingCase{"WidthOneTakesOneDigit", "V060201", 1, "34", "3", "3", 1},
                      TypingCase{"SignAndDecimalCommaBelongToANumber", "V060401", 6, "-1,5", "-1,5", "-1.5", 0},
                      TypingCase{"DecimalPoint", "V060403", 6, "2.25", "2.25", "2.25", 0},
                      TypingCase{"ExponentLetter", "V060402", 6, "2e2", "2e2", "200", 0},
                      TypingCase{"TextBoxTakesAnyCharacter", "V070207ESP", 20, "Neurologia 2ª ção", "Neurologia 2ª ção",
                                 "Neurologia 2ª ção", 0},
                      TypingCase{"TextBoxStopsAtItsWidth", "V070207ESP", 20, "abcdefghijklmnopqrstuvwxyz",
                                 "abcdefghijklmnopqrst", "abcdefghijklmnopqrst", 6},
                      // The form asks for 40, the table holds 20.
                      TypingCase{"TextBoxNeverExceedsItsField", "V070207ESP", 40, "abcdefghijklmnopqrstuvwxyz",
                                 "abcdefghijklmnopqrst", "abcdefghijklmnopqrst", 6}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

TEST_F(Controls, TypingPutsTheTableIntoEditAndTheValueWaitsForTheFocusToLeave)
{
    // Both boxes share one source, so hasPendingEdits() at the end speaks for the pair.
    TDataSource* s = source(TableId::T0511);
    TDBEdit* first = edit(s, "V0502", 4);
    TDBEdit* second = edit(s, "V0503", 4);
    showHost();
    first->setFocus();
    ASSERT_EQ(table(TableId::T0511).state(), State::Browse);
    QTest::keyClicks(first, "3");
    // The first key already opens the record, though its value has not reached the field; the two
    // steps must not be taken for one.
    EXPECT_EQ(table(TableId::T0511).state(), State::Edit);
    EXPECT_TRUE(table(TableId::T0511).isNull("V0502")); // not yet
    // Tab moves the focus to the second box, and it is this loss of focus that carries the "3"
    // into V0502.
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(table(TableId::T0511).asString("V0502"), "3");
    EXPECT_FALSE(s->hasPendingEdits());
}

TEST_F(Controls, AContextPostsAndBeepsOnlyForItsOwnSources)
{
    // A second set of windows over the same table, with a context of its own.
    orv::test::ScriptedPrompter otherPrompter;
    // Its own module, prompter and context, but the table below is the one from the fixture. Only
    // the context then tells the two sets of boxes apart.
    orv::store::TDataModuleORV otherModule(otherPrompter);
    orv::ui::Context other(otherModule, otherPrompter);
    int otherBeeps = 0;
    other.onBeep = [&] { ++otherBeeps; };
    auto* theirs = new TDataSource(other, QStringLiteral("Dts"), &host);
    theirs->setDataSet(&table(TableId::T0511));
    TDBEdit* theirBox = edit(theirs, "V0503", 4);
    TDBEdit* ourBox = edit(source(TableId::T0511), "V0502", 4);

    forms_test::typeText(ourBox, QStringLiteral("3"));
    // The "4" is taken and the "x" refused, so exactly one beep is due, and it must go to the
    // context of this box.
    forms_test::typeText(theirBox, QStringLiteral("4x"));
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(otherBeeps, 1);

    // Flushes the sources of our context only. V0502 receives its "3", while the "4" stays pending
    // in the other box although both sit on the same table.
    ASSERT_TRUE(ctx->flushAllPendingEdits());
    EXPECT_EQ(table(TableId::T0511).asString("V0502"), "3");
    EXPECT_TRUE(table(TableId::T0511).isNull("V0503")) << "the other context's box still waits";
    EXPECT_TRUE(theirBox->hasPendingEdit());
    // The same table, flushed through the other context, now takes V0503.
    ASSERT_TRUE(other.flushPendingEdits(table(TableId::T0511)));
    EXPECT_EQ(table(TableId::T0511).asString("V0503"), "4");

    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(otherPrompter.shown.empty());
}

TEST_F(Controls, EmptiedBoxStoresNullWhenTheTableIsPosted)
{
    stored(TableId::T0511, {{"V0502", "3"}, {"V070207ESP", "Outra"}});
    TDataSource* s = source(TableId::T0511);
    // A number field and a text field, because an emptied box must give null in both and not 0 or
    // an empty string.
    for (const char* field : {"V0502", "V070207ESP"}) {
        SCOPED_TRACE(field);
        TDBEdit* e = edit(s, field, 20);
        // Makes sure the stored value was loaded; with an empty box the Backspace below would
        // change nothing and the test would prove nothing.
        ASSERT_FALSE(e->text().isEmpty());
        // With the whole text selected a single Backspace empties the box.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        // The post-all routine flushes the boxes, then posts.
        ASSERT_TRUE(ctx->flushPendingEdits(table(TableId::T0511)));
        ASSERT_TRUE(table(TableId::T0511).post());
        EXPECT_TRUE(table(TableId::T0511).isNull(field));
    }
}

// Follows a refusal through its whole life: the question on leaving, the return of the focus, the
// same refusal at a flush, and Esc as the way out.
TEST_F(Controls, RefusedValueKeepsTheFieldAndTheFocusWithTheTextSelected)
{
    stored(TableId::T0511, {{"V0502", "2"}});
    TDataSource* s = source(TableId::T0511);
    TDBEdit* box = edit(s, "V0502", 4);
    TDBEdit* next = edit(s, "V0503", 4);
    showHost();
    box->setFocus();
    // The selected "2" is replaced by the typed "6"; without the selection the box would hold two
    // digits.
    box->selectAll();
    QTest::keyClicks(box, "6");
    // The answer must be queued before the focus moves, because the question comes up during that
    // move.
    prompter.answer(orv::store::PromptButton::No); // "CONFIRMA A QUANTIDADE ..." -> No
    next->setFocus();
    // Runs the events that the change of focus posted, so the checks below see where the focus
    // finally rests.
    QApplication::processEvents();

    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.last()->text, "CONFIRMA A QUANTIDADE PARA O ÍTEM INFORMADO ?");
    // The refused 6 must not have replaced the stored 2, though the box goes on showing the 6.
    EXPECT_EQ(table(TableId::T0511).asString("V0502"), "2");
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), QStringLiteral("6"));
    // The post-all routine meets the same refusal and learns of it.
    prompter.answer(orv::store::PromptButton::No);
    // The edit is still pending, so the flush runs the field check again and asks a second time;
    // that is why another No was queued. The caller gets Refused and can stop before posting.
    EXPECT_EQ(s->flushPendingEdits().code(), orv::paradox::Status::Code::Refused);
    // Esc shows the stored value again and drops the edit.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(box->text(), QStringLiteral("2"));
    EXPECT_FALSE(box->hasPendingEdit());
    // With the edit dropped nothing is left to check: the flush succeeds without a further
    // question.
    EXPECT_TRUE(s->flushPendingEdits());
}

// The field checks run when the value reaches its field: on leaving the
// box, or when the post-all routine flushes the boxes.
struct ReachCase {
    const char* name;
    // Chooses between the two ways a value reaches its field, so the same expectations hold for
    // both.
    bool byPost;                     // else by moving the focus on
    orv::store::PromptButton answer; // to "CONFIRMA A QUANTIDADE ..."
    // "60" when the clerk confirms, "2", the value from before, when not.
    const char* stored;              // V0502 afterwards
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

struct ValueReachesField : Controls, ::testing::WithParamInterface<ReachCase> {};

// Types a value that needs confirming and then lets it reach the field by one of the two ways. The
// question must come once, at that moment and not during typing.
TEST_P(ValueReachesField, FieldCheckRunsThenAndARefusalKeepsThePreviousValue)
{
    const ReachCase& c = GetParam();
    stored(TableId::T0511, {{"V0502", "2"}});
    TDataSource* s = source(TableId::T0511);
    TDBEdit* box = edit(s, "V0502", 4);
    TDBEdit* next = edit(s, "V0503", 4);
    showHost();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "60"); // above the check's limit of 5: it asks
    EXPECT_TRUE(prompter.shown.empty()) << "no check while typing";
    // Queued only after the check that typing asked nothing, and before the step that brings up
    // the question.
    prompter.answer(c.answer);
    if (c.byPost)
        (void)ctx->flushPendingEdits(table(TableId::T0511));
    else
        next->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.last()->text, "CONFIRMA A QUANTIDADE PARA O ÍTEM INFORMADO ?");
    EXPECT_EQ(table(TableId::T0511).asString("V0502"), c.stored);
    // A refused value stays in the box as a pending edit; a confirmed one has reached the field
    // and leaves nothing pending.
    EXPECT_EQ(box->hasPendingEdit(), c.answer == orv::store::PromptButton::No);
}

// Two ways times two answers. The stored result depends on the answer alone.
INSTANTIATE_TEST_SUITE_P(FieldChecks, ValueReachesField,
                         ::testing::Values(ReachCase{"FocusLossConfirmed", false, orv::store::PromptButton::Yes, "60"},
                                           ReachCase{"FocusLossRefused", false, orv::store::PromptButton::No, "2"},
                                           ReachCase{"PostConfirmed", true, orv::store::PromptButton::Yes, "60"},
                                           ReachCase{"PostRefused", true, orv::store::PromptButton::No, "2"}),
                         [](const ::testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.name); });

// Digits and the sign are accepted one by one, so "1-2" can be typed in full; only the conversion
// at the flush finds that it is no number.
TEST_F(Controls, MalformedNumberIsReportedAndNotStored)
{
    stored(TableId::T0511, {{"V0502", "2"}});
    TDataSource* s = source(TableId::T0511);
    TDBEdit* box = edit(s, "V0502", 4);
    box->selectAll();
    QTest::keyClicks(box, "1-2");
    const orv::paradox::Status st = s->flushPendingEdits();
    // InvalidValue, unlike the Refused of a question answered with No: here the clerk is told and
    // not asked.
    EXPECT_EQ(st.code(), orv::paradox::Status::Code::InvalidValue);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.last()->icon, orv::store::PromptIcon::Error);
    EXPECT_EQ(table(TableId::T0511).asString("V0502"), "2");
}

TEST_F(Controls, RebindingShowsTheNewTableAndAnUnboundBoxTakesNothing)
{
    stored(TableId::T0511, {{"V0502", "4"}});
    // Made directly and not through source(), because this test needs a source that has no table
    // yet.
    auto* s = new TDataSource(*ctx, QStringLiteral("Dtstbl0511"), &host);
    TDBEdit* box = edit(s, "V0502", 4);
    EXPECT_TRUE(box->text().isEmpty());
    // Without a table behind it the box refuses the key and beeps, just as a bound box does with a
    // character it cannot take.
    QTest::keyClicks(box, "9");
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(beeps, 1);
    // Giving the source a table is enough: the box already tied to it loads the value by itself.
    s->setDataSet(&table(TableId::T0511));
    EXPECT_EQ(box->text(), QStringLiteral("4"));
    // Taking the table away must also clear the shown text, or the clerk would see a value of a
    // table no longer bound.
    s->setDataSet(nullptr);
    EXPECT_TRUE(box->text().isEmpty());
}

struct CheckCase {
    const char* name;
    const char* field;
    const char* stored; // nullptr: blank
    Qt::CheckState shown;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

struct CheckShown : Controls, ::testing::WithParamInterface<CheckCase> {};

// Stores the text first and binds the box afterwards, so the state seen comes from loading alone.
TEST_P(CheckShown, StoredTextGivesTheShownState)
{
    const CheckCase& c = GetParam();
    orv::paradox::Table& t = table(TableId::T0104);
    // The table takes values only while in Edit. The post() below brings it back to Browse, and so
    // the Browse expected at the end shows that the box opened no new edit.
    ASSERT_TRUE(t.edit());
    // A null pointer in the case means a blank field, which is set with setNull() and not with an
    // empty string.
    ASSERT_TRUE(c.stored ? t.setString(c.field, c.stored) : t.setNull(c.field));
    ASSERT_TRUE(t.post());
    TDBCheckBox box(QStringLiteral("15 - Imunização"), &host);
    box.setDataField(c.field);
    box.setDataSource(source(TableId::T0104));
    EXPECT_EQ(box.checkState(), c.shown);
    // Showing a value is no edit.
    EXPECT_EQ(t.state(), State::Browse);
    EXPECT_FALSE(box.hasPendingEdit());
}

// Only the exact "T" ticks and only the exact "F" unticks; blank, a small "t" and other letters
// are all shown greyed. The rows for V030815 show that it follows the same rule for these texts.
INSTANTIATE_TEST_SUITE_P(CheckBox, CheckShown,
                         ::testing::Values(CheckCase{"BlankIsGreyed", "V030801", nullptr, Qt::PartiallyChecked},
                                           CheckCase{"TIsTicked", "V030801", "T", Qt::Checked},
                                           CheckCase{"FIsUnticked", "V030801", "F", Qt::Unchecked},
                                           CheckCase{"OtherTextIsGreyed", "V030801", "X", Qt::PartiallyChecked},
                                           CheckCase{"LowerCaseTIsGreyed", "V030801", "t", Qt::PartiallyChecked},
                                           CheckCase{"Item15TIsTicked", "V030815", "T", Qt::Checked},
                                           CheckCase{"Item15BlankIsGreyed", "V030815", nullptr, Qt::PartiallyChecked},
                                           CheckCase{"Item15OtherTextIsGreyed", "V030815", "N", Qt::PartiallyChecked}),
                         [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// "NULL" does not fit the one-character fields of this program's tables; a
// table written elsewhere may hold it.
TEST(CheckBoxText, NullTextShowsUntickedOnlyForV030815)
{
    // The field name is matched without regard to case, the text with it: "v030815" with "NULL" is
    // unticked, "V030815" with "null" is greyed. For V030801 "NULL" is just another unknown text.
    EXPECT_EQ(TDBCheckBox::stateFor("V030815", "NULL"), Qt::Unchecked);
    EXPECT_EQ(TDBCheckBox::stateFor("v030815", "NULL"), Qt::Unchecked);
    EXPECT_EQ(TDBCheckBox::stateFor("V030801", "NULL"), Qt::PartiallyChecked);
    EXPECT_EQ(TDBCheckBox::stateFor("V030815", "null"), Qt::PartiallyChecked);
    EXPECT_EQ(TDBCheckBox::stateFor("V030815", "t"), Qt::PartiallyChecked);
}

TEST_F(Controls, ClickOnAGreyedBoxTicksItAndStoresT)
{
    TDataSource* s = source(TableId::T0104);
    TDBCheckBox box(QStringLiteral("01 - Médico 24 Hs"), &host);
    box.setDataField("V030801");
    box.setDataSource(s);
    // The field is blank, so the box starts greyed; the clicks below depend on that start.
    ASSERT_EQ(box.checkState(), Qt::PartiallyChecked);
    // Clicks go from greyed to ticked, then to and fro between unticked and ticked. Qt's own cycle
    // for three states would lead from unticked back to greyed, a state the clerk must not reach
    // by clicking.
    const std::pair<Qt::CheckState, const char*> clicks[] = {
        {Qt::Checked, "T"}, {Qt::Unchecked, "F"}, {Qt::Checked, "T"}};
    for (const auto& [state, text] : clicks) {
        QTest::mouseClick(&box, Qt::LeftButton);
        EXPECT_EQ(box.checkState(), state);
        // Read without a flush: a click stores at once, unlike typed text, which waits for the
        // focus to leave.
        EXPECT_EQ(table(TableId::T0104).asString("V030801"), text);
    }
    // Stored in the open record only; the click does not post.
    EXPECT_EQ(table(TableId::T0104).state(), State::Edit);
}

TEST_F(Controls, EveryChangeOfTheShownStateCountsAsAClick)
{
    stored(TableId::T0104, {{"V030901", "T"}});
    TDataSource* s = source(TableId::T0104);
    TDBCheckBox box(QStringLiteral("01 - Plano Próprio"), &host);
    box.setDataField("V030901"); // unbound so far: greyed
    // Connected before the box is bound, so the change caused by loading is counted as well.
    QSignalSpy clicks(&box, &TDBCheckBox::dbClicked);
    box.setDataSource(s); // loading "T" changes the shown state
    EXPECT_EQ(clicks.count(), 1);
    s->refresh(); // the same value again: no change, no click
    EXPECT_EQ(clicks.count(), 1);
    // The box goes from ticked to unticked, the second change. Taking the table away then turns it
    // greyed, the third.
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 2);
    s->setDataSet(nullptr); // unbound: greyed
    EXPECT_EQ(clicks.count(), 3);
}

// A state set from code sends the signal like a click of the mouse, yet it must not touch the
// field, or a handler could overwrite stored data just by changing what is shown.
TEST_F(Controls, StateSetByCodeCountsAsAClickAndStoresNothing)
{
    stored(TableId::T0104, {{"V030901", "T"}});
    TDataSource* s = source(TableId::T0104);
    TDBCheckBox box(QStringLiteral("01 - Plano Próprio"), &host);
    box.setDataField("V030901");
    box.setDataSource(s);
    // Connected after binding this time, so the count starts at 0 and holds only the changes made
    // below.
    QSignalSpy clicks(&box, &TDBCheckBox::dbClicked);
    box.setCheckState(Qt::Unchecked); // as a handler would
    EXPECT_EQ(clicks.count(), 1);
    box.setCheckState(Qt::Unchecked); // no change, no click
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(table(TableId::T0104).asString("V030901"), "T");
    EXPECT_FALSE(box.hasPendingEdit());
}

// Builds a group of four buttons for the tests below. Captions and values are two lists in step,
// the value at a position belonging to the caption there: button 1 reads "02 a - ..." and stores
// "2A". The parent owns the group.
orv::ui::TDBRadioGroup* nature(QWidget* parent)
{
    auto* r = new orv::ui::TDBRadioGroup(QStringLiteral("4 - NATUREZA JURÍDICA"), parent);
    r->setObjectName("V034");
    r->setDataField("V034");
    r->setColumns(2);
    r->setItems({QStringLiteral("01 -    Adm. Diret Saúde (MS, SES, SMS)"),
                 QStringLiteral("02 a - Adm. Diret Educação (MEC, SEE, SME)"),
                 QStringLiteral("02 b - Adm. Diret outros órgãos (M.MAR.,M.EX.,M.AER., etc.)"),
                 QStringLiteral("03 - Fundação")},
                {"1", "2A", "2B", "3"});
    return r;
}

struct RadioCase {
    const char* name;
    const char* stored; // nullptr: blank
    // Counted from 0 in the order of setItems(), so "2B" is button 2.
    int shown;          // the chosen button, -1: none
};

void PrintTo(const RadioCase& c, std::ostream* os) { *os << c.name; }

struct RadioShown : Controls, ::testing::WithParamInterface<RadioCase> {};

// Binds a group to a stored value and expects the matching button to be chosen, without the table
// being put into Edit.
TEST_P(RadioShown, StoredValueChoosesItsButtonOrNone)
{
    const RadioCase& c = GetParam();
    orv::paradox::Table& t = table(TableId::T0104);
    ASSERT_TRUE(t.edit());
    ASSERT_TRUE(c.stored ? t.setString("V034", c.stored) : t.setNull("V034"));
    ASSERT_TRUE(t.post());
    auto* r = nature(&host);
    r->setDataSource(source(TableId::T0104));
    EXPECT_EQ(r->itemIndex(), c.shown);
    // Checks the buttons themselves beside itemIndex(). With -1 no i matches, so none may be
    // checked.
    for (int i = 0; i < r->count(); ++i)
        EXPECT_EQ(r->button(i)->isChecked(), i == c.shown) << i;
    EXPECT_EQ(t.state(), State::Browse);
}

// The match is with the values and is exact: "2a" differs from "2A" in case, and "03" is how a
// caption starts while its value is "3". A value that fits none leaves the group without a choice
// and raises no error.
INSTANTIATE_TEST_SUITE_P(
    RadioGroup, RadioShown,
    ::testing::Values(RadioCase{"ValueOfTheThirdButton", "2B", 2}, RadioCase{"ValueOfTheFirstButton", "1", 0},
                      RadioCase{"UnknownValueShowsNone", "99", -1}, RadioCase{"ValuesMatchWithTheirCase", "2a", -1},
                      RadioCase{"CaptionIsNoValue", "03", -1}, RadioCase{"BlankShowsNone", nullptr, -1}),
    [](const ::testing::TestParamInfo<RadioCase>& info) { return std::string(info.param.name); });

TEST_F(Controls, ChoosingAButtonStoresItsValueNotItsCaption)
{
    // "99" matches no button, so the click below starts from a group with none chosen and has to
    // replace an unknown value.
    stored(TableId::T0104, {{"V034", "99"}});
    TDataSource* s = source(TableId::T0104);
    auto* r = nature(&host);
    r->setDataSource(s);
    QSignalSpy clicks(r, &orv::ui::TDBRadioGroup::dbClicked);
    QTest::mouseClick(r->button(1), Qt::LeftButton);
    EXPECT_EQ(table(TableId::T0104).asString("V034"), "2A");
    EXPECT_EQ(r->itemIndex(), 1);
    EXPECT_EQ(clicks.count(), 1);
    // Two columns, filled top to bottom: buttons 0 and 1 left, 2 and 3 right.
    r->resize(r->sizeHint());
    // Positions are reliable only once the group has its size and is shown, so this comes before
    // the comparisons of x and y.
    r->show();
    EXPECT_EQ(r->button(0)->x(), r->button(1)->x());
    // With four buttons in two columns, button 2 starts the right column: further right than
    // button 1 and level with button 0.
    EXPECT_GT(r->button(2)->x(), r->button(1)->x());
    EXPECT_EQ(r->button(0)->y(), r->button(2)->y());
}

TEST_F(Controls, RadioGroupValueRefusedByTheFieldCheckIsNotShown)
{
    stored(TableId::T0104, {{"V033", "1"}});
    TDataSource* s = source(TableId::T0104);
    // Built here and not with nature(), since this case needs a field whose check refuses a value
    // that a button offers.
    orv::ui::TDBRadioGroup r(QStringLiteral("3 - ATENDIMENTO"), &host);
    r.setDataField("V033");
    // A button whose value the field check refuses ("entre 1 e 2").
    r.setItems({QStringLiteral("01 - Com Internação"), QStringLiteral("03 - ?")}, {"1", "3"});
    r.setDataSource(s);
    // The click first marks the second button, and "3" goes to the field check. After the refusal
    // the field still holds "1", and the group must go back to button 0, so that screen and field
    // agree.
    QTest::mouseClick(r.button(1), Qt::LeftButton);
    ASSERT_FALSE(prompter.shown.empty());
    EXPECT_EQ(prompter.last()->text, "ATENDIMENTO DEVE SER ENTRE 1 E 2 !!!");
    EXPECT_EQ(table(TableId::T0104).asString("V033"), "1");
    EXPECT_EQ(r.itemIndex(), 0);
}

TEST_F(Controls, DropDownOnlyChoosesAndStoresTheEntryText)
{
    stored(TableId::T0104, {{"V048", "SP"}});
    TDataSource* s = source(TableId::T0104);
    orv::ui::TDBComboBox combo(&host);
    combo.setDataField("V048");
    // Entries are plain texts, and the text itself is stored, with no separate list of values as
    // in the radio group.
    combo.setEntries({"AC", "RJ", "SP"});
    combo.setDataSource(s);
    EXPECT_FALSE(combo.isEditable());
    EXPECT_EQ(combo.currentText(), QStringLiteral("SP"));
    // QComboBox sends activated only for a choice made by the user, not for an index set from
    // code. So the index is set first and the signal sent by hand, and the field receives "RJ".
    combo.setCurrentIndex(1);
    emit combo.activated(1); // as a choice from the list
    EXPECT_EQ(table(TableId::T0104).asString("V048"), "RJ");
    stored(TableId::T0104, {{"V048", "XX"}});
    s->refresh();
    // A stored text outside the list selects no entry; it is neither added to the list nor
    // replaced by the first one.
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(Controls, MemoKeepsTheWholeTextWithItsLines)
{
    TDataSource* s = source(TableId::Obs);
    orv::ui::TDBMemo memo(&host);
    memo.setDataField("OBS");
    memo.setDataSource(s);
    // Has line breaks, accented letters and a last line of 600 characters, so lost breaks, wrong
    // encoding or a cut text would all show in the final comparison.
    const QString text =
        QStringLiteral("Primeira linha.\nSegunda linha, com acentuação: ção.\n") + QString(600, QLatin1Char('x'));
    memo.setFocus();
    forms_test::typeText(&memo, text);
    ASSERT_TRUE(ctx->flushPendingEdits(table(TableId::Obs)));
    ASSERT_TRUE(table(TableId::Obs).post());
    // Empties the view before refresh(), so the text compared below must have come from the table
    // and not from what was typed.
    memo.clear();
    s->refresh();
    EXPECT_EQ(memo.toPlainText(), text);
}

// Tries the limit in two ways, by single keys and by one large insertion, and then checks that
// what was shown is what was stored.
TEST_F(Controls, MemoStopsAtItsLimitCountingLineBreaksAsStored)
{
    TDataSource* s = source(TableId::Obs);
    orv::ui::TDBMemo memo(&host);
    memo.setDataField("OBS");
    memo.setDataSource(s);
    EXPECT_EQ(memo.maxLength(), orv::paradox::kMaxMemoLength) << "the format's own limit by default";
    memo.setMaxLength(10);
    memo.setFocus();
    // Thirteen keys are sent. The line break takes two of the ten places, so after "abc" and the
    // break only five more letters fit, and "ijkl" is refused.
    forms_test::typeText(&memo, QStringLiteral("abc\ndefghijkl"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("abc\ndefgh")) << "3 + CR LF + 5 = 10 bytes";
    memo.selectAll();
    // Text inserted in one piece passes no key handler, yet the limit must hold here too: the
    // selection is replaced and 50 letters are cut to 10.
    memo.insertPlainText(QString(50, QLatin1Char('y')));
    EXPECT_EQ(memo.toPlainText(), QString(10, QLatin1Char('y')));
    ASSERT_TRUE(ctx->flushPendingEdits(table(TableId::Obs)));
    ASSERT_TRUE(table(TableId::Obs).post());
    EXPECT_EQ(table(TableId::Obs).asString("OBS"), std::string(10, 'y'));
}

} // namespace
