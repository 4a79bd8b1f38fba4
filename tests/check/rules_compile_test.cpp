// Every row of every rule set compiles, names only fields that the tables
// hold (in the table the row reads them from), and runs over an empty
// questionnaire.
#include "check/engine.h"
#include "check/memory_reader.h"
#include "store/schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace orv::check {
namespace {

// Each loop over all sets takes its list from here, so a rule set added to the program is checked
// only once it is listed.
std::vector<const RuleSet*> allSets() { return {&criticaS(), &criticaD(), &criticaH1(), &criticaH2()}; }

// Only the schema's name is raised to upper case; the field is compared as written. A schema name
// "v0502" therefore matches the field "V0502", but a rule that spells the field "v0502" finds
// nothing.
bool tableHas(store::TableId id, const std::string& field)
{
    for (const auto& f : store::tableSchema(id).def.fields) {
        // Equal lengths are needed before the loop, which indexes both names with the same i.
        if (f.name.size() != field.size())
            continue;
        // The cast in the loop matters because toupper is undefined for negative values, which a
        // plain char above 127 can have.
        bool same = true;
        for (std::size_t i = 0; same && i < field.size(); ++i)
            same = std::toupper(static_cast<unsigned char>(f.name[i])) == field[i];
        if (same)
            return true;
    }
    return false;
}

// A reference without a table is looked up in the table that TabelaDoCampo gives for its name; one
// with a table must exist in exactly that table, even if another table holds a field of the same
// name.
void expectFieldsExist(const RuleSet& set, const std::string& where, const Compiled& c)
{
    for (const auto& ref : c.fields) {
        if (ref.table.empty()) {
            EXPECT_TRUE(tableHas(store::TabelaDoCampo(ref.field), ref.field))
                << set.name << " " << where << ": " << ref.field << " não existe na tabela dona do nome";
        } else {
            const auto id = store::findTable(ref.table);
            // This must be an ASSERT because id is dereferenced next. It leaves only this helper,
            // so the row's remaining references go unchecked while the caller goes on with the
            // next row.
            ASSERT_TRUE(id) << set.name << " " << where << ": tabela " << ref.table;
            EXPECT_TRUE(tableHas(*id, ref.field)) << set.name << " " << where << ": " << ref.table << "." << ref.field;
        }
    }
}

TEST(RuleSets, EveryRowCompilesAndNamesExistingFields)
{
    for (const RuleSet* set : allSets()) {
        const CompiledSet& cs = compiled(*set);
        for (const auto& e : cs.faults)
            ADD_FAILURE() << e.message();
        // Compiled rows are matched to their source rows by index, so cs.rules must keep the order
        // and length of set->rules.
        for (std::size_t i = 0; i < set->rules.size(); ++i) {
            const Rule& rule = set->rules[i];
            const std::string where = "regra " + std::to_string(rule.n);
            EXPECT_FALSE(cs.rules[i].fields.empty()) << set->name << " " << where << " não lê nenhum campo";
            expectFieldsExist(*set, where, cs.rules[i]);
            // Every message is a check message: "Bloco" + tag + " Erro: " + code.
            EXPECT_EQ(rule.message.substr(0, 5), "Bloco") << set->name << " " << where;
            EXPECT_NE(rule.message.find(" Erro: "), std::string_view::npos) << set->name << " " << where;
            // Strictly rising numbers rule out duplicates as well as disorder, but gaps pass here;
            // the tests that compare n with the index rule those out for CriticaD and the hospital
            // halves.
            if (i > 0) {
                EXPECT_GT(rule.n, set->rules[i - 1].n) << set->name << " " << where << " fora de ordem";
            }
        }
        for (std::size_t g = 0; g < set->groups.size(); ++g)
            expectFieldsExist(*set, "grupo " + std::to_string(g + 1), cs.groups[g]);
    }
}

// A row may count 0 steps when it shares the step of another, so the total can be lower than the
// number of rows: CriticaD has 139 rules but 138 steps.
int stepsOf(const RuleSet& set)
{
    int steps = 0;
    for (const auto& r : set.rules)
        steps += r.steps;
    return steps;
}

TEST(RuleSets, SimplifiedAndDiagnosisHaveTheirRulesAndSteps)
{
    EXPECT_EQ(criticaS().name, "CriticaS");
    EXPECT_EQ(criticaS().rules.size(), 61u);
    EXPECT_EQ(stepsOf(criticaS()), 61);
    EXPECT_EQ(criticaD().name, "CriticaD");
    EXPECT_EQ(criticaD().rules.size(), 139u);
    EXPECT_EQ(stepsOf(criticaD()), 138);
    for (std::size_t i = 0; i < criticaD().rules.size(); ++i)
        EXPECT_EQ(criticaD().rules[i].n, static_cast<int>(i) + 1);
}

TEST(RuleSets, HospitalHalvesHaveTheirRulesAndSteps)
{
    EXPECT_EQ(criticaH1().rules.size(), 179u);
    EXPECT_EQ(stepsOf(criticaH1()), 179);
    EXPECT_EQ(criticaH2().rules.size(), 246u);
    EXPECT_EQ(stepsOf(criticaH2()), 246);
    for (const RuleSet* set : {&criticaH1(), &criticaH2()})
        for (std::size_t i = 0; i < set->rules.size(); ++i)
            EXPECT_EQ(set->rules[i].n, static_cast<int>(i) + 1) << set->name;
}

TEST(RuleSets, EachRunsOverAnEmptyQuestionnaire)
{
    for (const RuleSet* set : allSets()) {
        MemoryReader empty;
        ErrorList list;
        int steps = 0;
        // The braces fill the two hooks: a step callback that counts, and the folder for the
        // printable copy, left empty.
        const SetResult r = runRuleSet(*set, empty, list, {[&] { ++steps; }, {}});
        EXPECT_TRUE(r.status) << set->name << ": " << r.status.message();
        EXPECT_FALSE(r.gated);
        EXPECT_EQ(r.passed, list.empty()) << set->name;
        // With groups the total is not fixed: a group whose condition fails on blank fields is
        // skipped without steps, so only sets without groups must reach the full sum.
        if (set->groups.empty()) {
            EXPECT_EQ(steps, stepsOf(*set)) << set->name;
        }
    }
    // The first rule of these sets reports the missing condition of operation.
    for (const RuleSet* set : {&criticaS(), &criticaD(), &criticaH1()}) {
        // Calling front() on an empty vector is undefined, so a set without rules is passed over.
        if (set->rules.empty())
            continue;
        MemoryReader empty;
        ErrorList list;
        runRuleSet(*set, empty, list);
        const std::string first(set->rules.front().message);
        EXPECT_NE(std::find(list.items().begin(), list.items().end(), first), list.items().end()) << set->name;
    }
}

} // namespace
} // namespace orv::check
