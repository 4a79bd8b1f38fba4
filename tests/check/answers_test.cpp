// Answers: the questionnaire held by slot. Each field is read from the table
// that owns it, unknown names are refused, and a run over Answers gives the
// very messages of a run over the real tables.
#include "check/answers.h"
#include "check/data_module_reader.h"
#include "check/run.h"
#include "testing/scripted_prompter.h"
#include "testing/tables_fixture.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace orv::check {
namespace {

// Every case is read twice, by name through text or textIn and by the slot resolveSlot gives, so
// the two ways of reading must agree, on names that do not exist as well as on real ones.
TEST(Answers, ReadsEachFieldFromTheTableThatOwnsTheName)
{
    Answers a;
    // Setting without a table stores the value under the owner of the name. The next line gives
    // the same field name another value in T_0104, so a read that mixes up the two tables returns
    // 1 where 3 is expected, or the reverse.
    ASSERT_TRUE(a.set("V012", "3"));           // owner: T_CAD
    ASSERT_TRUE(a.set("T_0104", "V012", "1")); // the copy in T_0104
    // Names are written here in small letters and read back below in capitals, so case must not
    // matter when storing either, for the table name as well as the field name.
    ASSERT_TRUE(a.set("v0502", "12"));
    ASSERT_TRUE(a.set("t_0511", "PAR_AMB", "T"));
    ASSERT_TRUE(a.set("T_0511A", "PAR_INT", "F"));

    struct Case {
        const char* table; // "" : the owner of the name
        const char* field;
        const char* expected;
    };
    // A named table is taken literally: T_0511A has no V0502, so the read gives an empty text and
    // does not fall back to the 12 held in T_0511. Unknown fields and tables also read as empty,
    // whereas setting one is refused, as the next test shows.
    const Case cases[] = {
        {"", "V012", "3"},           {"", "v012", "3"},         {"T_0104", "V012", "1"},  {"T_CAD", "V012", "3"},
        {"", "V0502", "12"},         {"T_0511", "v0502", "12"}, {"T_0511A", "V0502", ""}, {"T_0511", "PAR_AMB", "T"},
        {"T_0511A", "par_int", "F"}, {"", "V0503", ""},         {"", "NAOEXISTE", ""},    {"T_XYZ", "V012", ""},
    };
    for (const auto& c : cases) {
        const std::string table = c.table;
        const std::string read = table.empty() ? a.text(c.field) : a.textIn(table, c.field);
        EXPECT_EQ(read, c.expected) << c.table << "." << c.field;
        // An empty table name asks for the owner here too. The names no table holds still yield a
        // slot, and reading that slot must give an empty text.
        const FieldSlot slot = resolveSlot(table, c.field);
        std::string scratch;
        EXPECT_EQ(a.value(slot, scratch), c.expected) << c.table << "." << c.field << " by slot";
    }
    a.clear();
    EXPECT_EQ(a.text("V012"), "");
}

TEST(Answers, RefusesANameTheSchemaLacksAndKeepsTheRest)
{
    Answers a;
    ASSERT_TRUE(a.set("V0502", "7"));
    // The field is real and only the table is wrong, so the message has to name the table.
    const paradox::Status noTable = a.set("T_9999", "V0502", "1");
    EXPECT_FALSE(noTable);
    EXPECT_NE(noTable.message().find("T_9999"), std::string::npos) << noTable.message();
    // Here the table is real and the field is not; the message must name both, because the same
    // field name can be valid in another table.
    const paradox::Status noField = a.set("T_0511", "V0599X", "1");
    EXPECT_FALSE(noField);
    EXPECT_NE(noField.message().find("V0599X"), std::string::npos) << noField.message();
    EXPECT_NE(noField.message().find("T_0511"), std::string::npos) << noField.message();
    // Both refused calls tried to store 1, so a 7 here shows that neither of them wrote anything.
    EXPECT_EQ(a.text("V0502"), "7");
}

// A field set again, longer or shorter, or from another field's value (or
// part of its own) reads as last set, leaves the other fields alone, and a
// copy taken before keeps what it had.
TEST(Answers, AFieldSetAgainReadsAsLastSetWhateverTheTextCameFrom)
{
    Answers a;
    // Two fields of one table and one of another are resolved once, and the steps below then write
    // by table and column without looking up a name.
    const FieldSlot name = resolveSlot("T_CAD", "V021"), street = resolveSlot("T_CAD", "V022"),
                    other = resolveSlot("T_0104", "V012");
    a.set(name.table, name.column, "Hospital Geral");
    a.set(street.table, street.column, "Rua A");
    // The copy is taken before any step runs and is read again at the end, so storage shared
    // between the two objects would show there as a changed value.
    const Answers before = a;

    const std::string longText(300, 'x');
    struct Step {
        const char* what;
        std::function<void()> run;
        std::string name, street;
    };
    // The steps run in order on the same object, so each expected pair includes what earlier steps
    // left behind. For example, substr(9) drops "Hospital " from the name set two steps before and
    // leaves "Geral de Bonsucesso", while the street keeps the full text copied to it in between.
    const Step steps[] = {
        {"shorter", [&] { a.set(name.table, name.column, "HG"); }, "HG", "Rua A"},
        {"longer", [&] { a.set(name.table, name.column, "Hospital Geral de Bonsucesso"); },
         "Hospital Geral de Bonsucesso", "Rua A"},
        {"from another field", [&] { a.set(street.table, street.column, a.at(name)); }, "Hospital Geral de Bonsucesso",
         "Hospital Geral de Bonsucesso"},
        {"from part of itself", [&] { a.set(name.table, name.column, a.at(name).substr(9)); }, "Geral de Bonsucesso",
         "Hospital Geral de Bonsucesso"},
        // Many long values first, so that the storage grows while one of its
        // own values is being copied.
        {"from another field while growing",
         [&] {
             // Fifty writes of 301 or 302 characters go to one field, and the last ends in 49,
             // which is the text the name takes over next.
             for (int i = 0; i < 50; ++i)
                 a.set(other.table, other.column, longText + std::to_string(i));
             a.set(name.table, name.column, a.at(other));
         },
         longText + "49", "Hospital Geral de Bonsucesso"},
        {"blank", [&] { a.set(street.table, street.column, ""); }, longText + "49", ""},
    };
    for (const Step& s : steps) {
        // Both fields are checked after each step, the untouched one as well, so a write that
        // spills into its neighbour is caught at the step that caused it.
        s.run();
        EXPECT_EQ(a.at(name), s.name) << s.what;
        EXPECT_EQ(a.at(street), s.street) << s.what;
    }
    EXPECT_EQ(before.at(name), "Hospital Geral");
    EXPECT_EQ(before.at(street), "Rua A");
    a.clear();
    EXPECT_EQ(a.at(name), "");
    EXPECT_EQ(a.at(other), "");
}

TEST(Answers, ARuleSetNamingAFieldNoTableHoldsRefusesToRun)
{
    // Rule 1 is sound, rule 4 has an unknown field inside a list, and rule 5 an unknown table in
    // the second half of an "or". A condition is therefore checked in full, not just up to its
    // first valid field.
    static const RuleSet set{"CriticaY",
                             {{1, "Bloco03 Erro: 1 - a", "V031 = ''"},
                              {4, "Bloco05 Erro: 2 - b", "any[V0502,V0599X] = '1'"},
                              {5, "Bloco05 Erro: 3 - c", "T_0511.V0502 = '1' or T_9999.V0502 = '1'"}},
                             {},
                             {}};
    const CompiledSet& cs = compiled(set);
    // One fault for each bad rule, in the order of the rules. The text quotes the rule's own
    // number: the second rule of the set is reported as "regra 4".
    ASSERT_EQ(cs.faults.size(), 2u);
    EXPECT_NE(cs.faults[0].message().find("CriticaY, regra 4"), std::string::npos) << cs.faults[0].message();
    EXPECT_NE(cs.faults[0].message().find("V0599X"), std::string::npos) << cs.faults[0].message();
    EXPECT_NE(cs.faults[1].message().find("T_9999.V0502"), std::string::npos) << cs.faults[1].message();
    Answers answers;
    ErrorList list;
    // Rule 1 would hold on these blank answers, so the empty list shows that one bad rule keeps
    // the whole set from running, not only itself.
    const SetResult r = runRuleSet(set, answers, list);
    EXPECT_FALSE(r.status);
    EXPECT_EQ(r.status.code(), paradox::Status::Code::NotFound);
    EXPECT_TRUE(list.empty());
}

// A questionnaire whose neighbouring fields differ, so that a read from the
// wrong column or the wrong table changes the messages.
std::map<std::string, std::string> varied(unsigned seed)
{
    // The draw is reduced modulo 9 for this list and modulo 8 for the numbers, so a change in the
    // length of either list needs the same change in the expression that picks from it.
    static const char* const alpha[] = {"", "1", "2", "T", "F", "3", "4", "1", "T"};
    static const char* const number[] = {"", "0", "1", "2", "3", "12", "40000", "7"};
    std::map<std::string, std::string> out;
    unsigned k = seed;
    for (const auto& t : store::schema()) {
        if (t.id == store::TableId::Obs)
            continue;
        // The scan starts after the key fields, which are left for the code that builds the
        // records.
        for (std::size_t i = t.def.primaryKeyFields; i < t.def.fields.size(); ++i) {
            const auto& f = t.def.fields[i];
            // A linear congruential step: unsigned overflow wraps, so a seed gives the same
            // questionnaire on each run. The upper bits are used because the low ones repeat
            // quickly. Seed 1 first draws 16838, which picks "40000" for a number (remainder 6 of
            // 8) and "T" otherwise (remainder 8 of 9).
            k = k * 1103515245u + 12345u;
            const unsigned pick = (k >> 16) & 0x7fffu;
            const char* v = f.type == paradox::FieldType::Number ? number[pick % 8] : alpha[pick % 9];
            if (f.type == paradox::FieldType::Alpha && f.size < 1)
                v = "";
            out[std::string(t.name) + "." + f.name] = v;
        }
    }
    // These two replace whatever was drawn. A drawn 3 or 4 in V031 would mean a closed
    // establishment, for which the hospital rules do not run, leaving little to compare.
    out[testing::tableOf("V031") + ".V031"] = "1";
    out[testing::tableOf("V033") + ".V033"] = "1";
    return out;
}

struct RunCase {
    const char* formType;
    unsigned seed;
};

class SameMessages : public ::testing::TestWithParam<RunCase> {};

TEST_P(SameMessages, AsARunOverTheTables)
{
    const RunCase c = GetParam();
    const paradox_test::TempDir dir;
    const paradox::Status made = testing::makeDataFolder(dir.path, varied(c.seed));
    ASSERT_TRUE(made) << made.message();
    orv::test::ScriptedPrompter prompter;
    store::TDataModuleORV module(prompter);
    ASSERT_TRUE(module.open(dir.path));

    ErrorList fromTables;
    const RunResult byName = runCheck(c.formType, DataModuleReader(module), fromTables);
    // The answers are taken from the module while it is still open, after the run by name has
    // finished with it.
    const Answers answers = answersOf(module);
    ErrorList fromAnswers;
    const RunResult bySlot = runCheck(c.formType, answers, fromAnswers);
    module.close();

    EXPECT_TRUE(byName.status) << byName.status.message();
    EXPECT_FALSE(fromTables.empty()); // the questionnaire breaks rules: the comparison means something
    // The lists are compared item by item, so the order of the messages must match as well as
    // their texts.
    EXPECT_EQ(fromAnswers.items(), fromTables.items());
    EXPECT_EQ(bySlot.clean, byName.clean);
}

TEST(Answers, OneQuestionnaireCheckedFromSeveralThreadsGivesOneList)
{
    Answers answers;
    // The generated keys have the form table.field, so each is split at the dot and set in its own
    // table.
    for (const auto& [name, value] : varied(11)) {
        const auto dot = name.find('.');
        ASSERT_TRUE(answers.set(name.substr(0, dot), name.substr(dot + 1), value)) << name;
    }
    ErrorList alone;
    ASSERT_TRUE(runCheck("H", answers, alone).status);
    ASSERT_FALSE(alone.empty());
    // One list per thread, sized before the threads start. Each thread writes only its own
    // element, so no lock is needed and no element moves.
    std::vector<std::vector<std::string>> seen(4);
    std::vector<std::thread> threads;
    // The loop counter is captured by value because it changes while the threads run; the rest is
    // shared by reference. Odd threads check the form H and even ones D, so different rule sets
    // run over the same answers at once. Only the last of the 20 lists is kept.
    for (std::size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                ErrorList list;
                (void)runCheck(t % 2 ? "H" : "D", answers, list);
                if (t % 2)
                    seen[t] = list.items();
            }
        });
    // The lists may be read only after the joins. Elements 0 and 2 stay empty, since those threads
    // ran the other form.
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(seen[1], alone.items());
    EXPECT_EQ(seen[3], alone.items());
}

// Each case has its own seed, so no two of them compare the same questionnaire.
INSTANTIATE_TEST_SUITE_P(Answers, SameMessages,
                         ::testing::Values(RunCase{"S", 1}, RunCase{"S", 2}, RunCase{"D", 3}, RunCase{"D", 4},
                                           RunCase{"H", 5}, RunCase{"H", 6}, RunCase{"H", 7}));

} // namespace
} // namespace orv::check
