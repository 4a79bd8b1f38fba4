// The checks that guard single fields, driven through the data module over
// a real installed folder with the prompter scripted: what is asked, what
// is refused, and what the field holds afterwards.
#include "store/data_module.h"
#include "store/field_checks.h"
#include "testing/scripted_prompter.h"
#include "testing/store_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace {

using orv::store::PromptButton;
using orv::store::PromptIcon;
using orv::store::TableId;
using orv::store::TDataModuleORV;
using orv::test::InstalledDir;
using orv::test::ScriptedPrompter;

// The expected texts are compared whole, so spelling, accents, spacing and the line break inside
// kOperators are part of what is tested.
const std::string kQuantity = "CONFIRMA A QUANTIDADE PARA O ÍTEM INFORMADO ?";
const std::string kOperators = "CONFIRMA O VALOR INFORMADO \r\nPARA O NÚMERO DE OPERADORES ?";
const std::string kCode = "CÓDIGO INVÁLIDO PARA ESTE TIPO DE FORMULÁRIO !!!";
const std::string kYear = "ANO INVÁLIDO !!!";
const std::string kSphere = "ESFERA ADMINISTRATIVA DEVE SER ENTRE 1 E 5 !!!";
const std::string kAttendance = "ATENDIMENTO DEVE SER ENTRE 1 E 2 !!!";
const std::string kDays = "NÚMERO DE DIAS NA SEMANA DEVE SER ENTRE 1 E 7 !!!";
const std::string kShifts = "CÓDIGO PARA TURNOS DE FUNCIONAMENTO DEVE SER ENTRE 1 E 4 !!!";
const std::string kCnpj = "CNPJ INVÁLIDO";

// What the prompter is expected to have recorded after one write; it selects which properties of
// the box are compared.
enum class Shown { Nothing, Question, Refusal, ConversionError };

// One write to one field. The members stand in the order previous, value, while the helpers below
// take value first so that previous can be defaulted; keep this in mind when writing a row out in
// full.
struct Case {
    std::string type; // the session's form type
    std::string field;
    std::string previous; // already in the field ("" blank)
    std::string value;    // what the user types ("" clears)
    std::vector<PromptButton> answers;
    Shown shown;
    std::string text; // the box's text (Question, Refusal); the whole for ConversionError too
    // Decides both the expected status and which of value or previous the field must hold
    // afterwards.
    bool accepted;
};

// A short name for each reaction, to keep the table readable.
Case ok(std::string type, std::string field, std::string value, std::string previous = "")
{
    // No answers are queued and no box may appear; the new value must be stored.
    return {std::move(type), std::move(field), std::move(previous), std::move(value), {}, Shown::Nothing, "", true};
}
// The outcome follows from the answer: Yes stores the value, No keeps the previous one. The
// default "3" gives the No rows something visible to keep.
Case asks(std::string type, std::string field, std::string value, PromptButton answer, std::string previous = "3",
          const std::string& text = kQuantity)
{
    return {std::move(type),
            std::move(field),
            std::move(previous),
            std::move(value),
            {answer},
            Shown::Question,
            text,
            answer == PromptButton::Yes};
}
// A refusal offers only Ok, so there is no answer to queue and the value is never accepted.
Case refused(std::string type, std::string field, std::string value, const std::string& text, std::string previous = "")
{
    return {std::move(type), std::move(field), std::move(previous), std::move(value), {}, Shown::Refusal, text, false};
}

TEST(FieldChecks, WhatEachValueAsksRefusesOrLetsThrough)
{
    const PromptButton Yes = PromptButton::Yes, No = PromptButton::No;
    // Where a limit matters, rows sit on both sides of it: V0502 takes 5 silently and asks at 6,
    // V2111A takes 3 and asks at 4. The form codes work the same way: H accepts 100 and 141 but
    // refuses 99 and 142, S accepts 300 and 316 but refuses 299. A row with a previous value also
    // shows that a refusal keeps it.
    const std::vector<Case> cases{
        // quantities asked again above their limit
        ok("H", "V0502", "5"),
        asks("H", "V0502", "6", Yes),
        asks("H", "V0502", "6", No),
        ok("S", "V0502", "", "9"), // clearing is never checked
        ok("H", "V0510", "10"),
        asks("H", "V0510", "11", Yes),
        asks("D", "V060109", "101", No),
        asks("H", "V0817", "6", Yes),
        asks("H", "V0819", "6", No), // overflow table
        asks("H", "V090107", "31", Yes),
        ok("H", "V090107", "30"),
        asks("H", "V090413", "51", No),
        asks("H", "V090513", "501", Yes),
        asks("H", "V1731B", "6", No),
        asks("H", "V1907", "11", Yes),
        asks("H", "V2111A", "4", Yes),
        ok("H", "V2111A", "3"),
        asks("H", "V2313", "201", No),
        asks("S", "V2436", "51", Yes),
        asks("H", "V0309OPE", "101", Yes, "3", kOperators),
        asks("H", "V0309OPE", "101", No, "3", kOperators),
        ok("H", "V0309OPE", "100"),
        // block 11's large counts are asked only on a hospital form
        asks("H", "V110101", "60000", Yes),
        asks("H", "V110149", "60000", No),
        ok("D", "V110101", "60000"),
        ok("S", "V110101", "60000"),
        ok("H", "V110101", "50000"),
        asks("D", "V110102", "2001", Yes), // not a hospital-only limit
        asks("S", "V110107", "20001", No),
        // a field without a check of its own
        ok("H", "V0501", "999999"),
        // codes of the form type, years, administrative codes and the CNPJ
        ok("H", "V036C", "141"),
        ok("H", "V036C", "100"),
        refused("H", "V036C", "142", kCode, "120"),
        refused("H", "V036J", "99", kCode),
        ok("S", "V036C", "300"),
        ok("S", "V036C", "316"),
        refused("S", "V036C", "299", kCode, "305"),
        refused("S", "V036A", "141", kCode),
        ok("D", "V036E", "223"),
        refused("D", "V036E", "224", kCode),
        ok("H", "V036C", "", "120"),
        ok("", "V036C", "5"), // no form type yet: no range to test
        ok("H", "V031ANOSIT", "1800"),
        ok("H", "V031ANOSIT", "2005"),
        refused("H", "V031ANOSIT", "1799", kYear, "1990"),
        refused("H", "V031ANOSIT", "2006", kYear),
        refused("D", "V031ANOATIV", "2006", kYear),
        refused("D", "V031ANOATIV", "19x0", kYear, "1950"), // not a number at all
        ok("D", "V031ANOATIV", "1950"),
        refused("H", "V060201", "8", kDays, "5"),
        ok("H", "V060201", "7"),
        ok("H", "V060201", "0"),
        refused("H", "V060301", "5", kShifts),
        ok("H", "V060301", "4"),
        refused("H", "V032", "6", kSphere, "2"),
        ok("H", "V032", "5"),
        refused("H", "V032", "X", kSphere, "2"),
        refused("S", "V033", "3", kAttendance),
        ok("S", "V033", "2"),
        ok("H", "V0411", "11222333000181"),
        ok("H", "V0411", "00000000000191"),
        refused("H", "V0411", "11222333000182", kCnpj, "00000000000191"),
        refused("H", "V0411", "1122233300018X", kCnpj),
        {"H",
         "V0411",
         "00000000000191",
         "ABC22333000181",
         {},
         Shown::ConversionError,
         "'A' não é um valor inteiro válido.",
         false},
        {"H", "V0411", "", "1122233300 181", {}, Shown::ConversionError, "' ' não é um valor inteiro válido.", false},
    };

    InstalledDir dir;
    ScriptedPrompter p;
    TDataModuleORV dm(p);
    ASSERT_TRUE(dm.open(dir.path));
    std::string type;
    // The callback reads the local variable by reference, so assigning type in the loop switches
    // the form type without registering a new callback.
    dm.setFormType([&] { return type; });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " " + c.field + " " + c.previous + " -> \"" + c.value + "\"");
        // The table is looked up from the field name, so a row need not say whether its field sits
        // in a main or an overflow table.
        orv::paradox::Table& t = dm.TabelaDoCampo(c.field);
        ASSERT_TRUE(t.append());
        // The starting value is written with the checks off; otherwise it could raise a box of its
        // own, or be refused, before the write under test.
        dm.setChecksOn(false);
        ASSERT_TRUE(t.setString(c.field, c.previous));
        dm.setChecksOn(true);
        type = c.type;
        // Clearing comes before the answers are queued, so that boxes from the previous case do
        // not count towards this one.
        p.clear();
        for (auto a : c.answers)
            p.answer(a);

        const orv::paradox::Status st = t.setString(c.field, c.value);
        EXPECT_EQ(st.isOk(), c.accepted) << st.message();
        if (!c.accepted) {
            // One code covers the three ways of not accepting a value: the answer No, a refusal
            // and a failed conversion.
            EXPECT_EQ(st.code(), orv::paradox::Status::Code::Refused);
        }
        // Checked on the field itself, since a status alone would not show whether the old value
        // had been overwritten.
        EXPECT_EQ(t.asString(c.field), c.accepted ? c.value : c.previous);

        if (c.shown == Shown::Nothing) {
            // The streamed text is evaluated only when the expectation fails, which means a box
            // exists, so front() is not called on an empty list.
            EXPECT_TRUE(p.shown.empty()) << p.shown.front().text;
        } else {
            // An ASSERT, because front() below needs an element. It also catches a value that
            // raises a second box.
            ASSERT_EQ(p.shown.size(), 1u);
            const orv::store::Prompt& box = p.shown.front();
            EXPECT_EQ(box.caption, std::nullopt); // the platform's own caption
            switch (c.shown) {
            case Shown::Question:
                EXPECT_EQ(box.text, c.text);
                EXPECT_EQ(box.icon, PromptIcon::Information);
                EXPECT_EQ(box.buttons, (std::vector<PromptButton>{PromptButton::Yes, PromptButton::No}));
                break;
            case Shown::Refusal:
                EXPECT_EQ(box.text, c.text);
                EXPECT_EQ(box.buttons, std::vector<PromptButton>{PromptButton::Ok});
                break;
            case Shown::ConversionError:
                // Searched for as a part of the text, so the box may carry more around the
                // message.
                EXPECT_NE(box.text.find(c.text), std::string::npos) << box.text;
                EXPECT_EQ(box.icon, PromptIcon::Error);
                break;
            // Handled by the branch above; the case is listed so that the switch covers the whole
            // enumeration.
            case Shown::Nothing:
                break;
            }
        }
        // Drops the unposted record, so the next append starts fresh even when it lands in the
        // same table.
        t.cancel();
    }
}

TEST(FieldChecks, ARefusedValueLeavesThePreviousOneToBePosted)
{
    InstalledDir dir;
    ScriptedPrompter p;
    {
        // The module must be gone before the second one opens the folder, and reopening proves
        // that the values come from the disk rather than from the record buffer.
        TDataModuleORV dm(p);
        ASSERT_TRUE(dm.open(dir.path));
        dm.setFormType([] { return std::string("H"); });
        ASSERT_TRUE(dm.tbl0511().append());
        ASSERT_TRUE(dm.tbl0511().setString("NUMCAD", "0211000001"));
        // 3 is within the limit of 5 and needs no answer; only the 40 below uses up the queued No.
        ASSERT_TRUE(dm.tbl0511().setInteger("V0502", 3));
        p.answer(PromptButton::No);
        EXPECT_FALSE(dm.tbl0511().setInteger("V0502", 40));
        ASSERT_TRUE(dm.tbl0104().append());
        ASSERT_TRUE(dm.tbl0104().setString("V036A", "110"));
        // 310 would be a valid code on form type S, but the session says H, whose codes run from
        // 100 to 141. It is refused without a question, so no answer is queued.
        EXPECT_FALSE(dm.tbl0104().setString("V036A", "310"));
        // A refused write leaves the record in edit with its other fields intact, so it can still
        // be posted.
        ASSERT_TRUE(dm.tbl0511().post());
        ASSERT_TRUE(dm.tbl0104().post());
    }
    TDataModuleORV dm(p);
    ASSERT_TRUE(dm.open(dir.path));
    EXPECT_EQ(dm.tbl0511().asString("V0502"), "3");
    EXPECT_EQ(dm.tbl0104().asString("V036A"), "110");
}

TEST(FieldChecks, EveryRowGuardsAFieldOfItsTableOnce)
{
    // Keyed by table and field together; a second row for the same pair makes emplace report
    // false.
    std::set<std::pair<TableId, std::string>> seen;
    for (const auto& v : orv::store::fieldChecks()) {
        const auto& fields = orv::store::tableSchema(v.table).def.fields;
        const auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.name == v.field; });
        ASSERT_NE(it, fields.end()) << v.field << " is not in " << orv::store::tableSchema(v.table).name;
        // The row's table must agree with the general field lookup, or a write found by field name
        // would miss its check.
        EXPECT_EQ(orv::store::TabelaDoCampo(v.field), v.table) << v.field;
        EXPECT_TRUE(seen.emplace(v.table, std::string(v.field)).second) << v.field << " twice";
        // A confirmation compares a quantity with a limit, so it belongs on a numeric field.
        if (v.reaction == orv::store::Reaction::Confirm) {
            EXPECT_EQ(it->type, orv::paradox::FieldType::Number) << v.field;
        }
        EXPECT_FALSE(v.text.empty()) << v.field;
        // Addresses are compared: the lookup has to return this very row, not an equal copy. That
        // is why the loop takes the rows by reference.
        EXPECT_EQ(orv::store::fieldCheckFor(v.table, v.field), &v);
    }
    // The field name is matched without regard to case. The table counts too: V0502 has a row
    // under T0511 and none under T0104.
    EXPECT_EQ(orv::store::fieldCheckFor(TableId::T0511, "v0502"), orv::store::fieldCheckFor(TableId::T0511, "V0502"));
    EXPECT_EQ(orv::store::fieldCheckFor(TableId::T0511, "V0501"), nullptr);
    EXPECT_EQ(orv::store::fieldCheckFor(TableId::T0104, "V0502"), nullptr);
}

TEST(CNPJValido, CheckDigitsWithAndWithoutPunctuation)
{
    // The result has three states: true, false for wrong check digits, and nullopt when a
    // character before the last two cannot be converted to a digit. For 112223330001 the weighted
    // sum is 102; 102 mod 11 is 3, so the first digit is 11 - 3 = 8. With the 8 included the
    // second sum is 120; 120 mod 11 is 10, so the second digit is 1, giving 81.
    const std::vector<std::pair<std::string, std::optional<bool>>> cases{
        {"11222333000181", true},
        {"11.222.333/0001-81", true},
        {"00000000000191", true},
        {"00.000.000/0001-91", true},
        {"11222333000182", false},
        {"11.222.333/0001-82", false},
        {"11222333000171", false}, // first digit wrong
        {"21222333000181", false}, // a changed body digit
        {"1122233300018X", false}, // the check digits are compared, not converted
        {"", false},
        {"  .   .   /    -  ", std::nullopt},
        {"11.222.333/0001 81", std::nullopt},
        {"AB.222.333/0001-81", std::nullopt},
        {"11222333000181\n", false}, // the last two are "1\n", which no check digits equal
    };
    // Comparing optionals keeps false and nullopt apart, so a row expecting one fails on the
    // other.
    for (const auto& [cnpj, expected] : cases)
        EXPECT_EQ(orv::store::CNPJValido(cnpj), expected) << "\"" << cnpj << "\"";
}

} // namespace
