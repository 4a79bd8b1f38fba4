// Conditions in the catalogue's notation: what each form means, how they
// combine, and the faults the compiler reports.
#include "check/engine.h"
#include "check/memory_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::check {
namespace {

// A text that does not compile is recorded as a failure and then gives false without touching the
// null condition. A case that expects false therefore cannot pass by failing to compile.
bool eval(const char* when, const FieldReader& r, const std::vector<Predicate>& predicates = {})
{
    const Compiled c = compileCondition(when, predicates);
    EXPECT_TRUE(c.condition) << when << ": " << c.fault.message() << " at " << c.position;
    return c.condition && c.condition->eval(r);
}

struct Case {
    const char* when;
    bool expected;
};

TEST(Condition, EvaluatesEveryFormOfTheNotation)
{
    // Fields that are not set read as blank, which the lists below rely on: V036C to V036J are
    // never set, so V036A is the only filled field of its run.
    MemoryReader r;
    r.set("V031", "1")
        .set("V032", "4")
        .set("V034", "5B")
        .set("V036A", "301")
        .set("V036B", "")
        .set("V0502", "3")
        .set("V0503", "")
        .set("V060401", "4")
        .set("V060402", "4")
        .set("V060403", "4")
        .set("V060404", "10")
        .set("V030815", "T");
    // num and sum take a blank as 0, so the sum of V0502 and V0503 is 3 and equals num(V0502). The
    // value 10 is below 4 + 4 + 4 = 12. For the precedence pair, the text without brackets holds
    // through V031 = '1' alone, while the brackets make the failing V032 = '1' decide.
    const Case cases[] = {
        {"V031 = '1'", true},
        {"V031 <> '1'", false},
        {"V036B = ''", true},
        {"V036A <> ''", true},
        {"V031 in {'1','2'}", true},
        {"V031 notin {'1','2'}", false},
        {"V034 notin {'3','5B','5C'}", false},
        {"all[V036A..V036J] = ''", false},
        {"all[V036B..V036J] = ''", true},
        {"any[V036A..V036J] = '301'", true},
        {"any[V036A..V036J] = '306'", false},
        {"all[V036A..V036J] <> '312'", true},
        {"any[V0502,V0503] <> ''", true},
        {"all[V0502,V0503] <> ''", false},
        {"all[V036A..V036J] notin {'312','313'}", true},
        {"all[V036A..V036J] notin {'1','301'}", false},
        {"any[V036A..V036J] in {'1','301'}", true},
        {"num(V060404) < sum(V060401,V060402,V060403)", true},
        {"num(V060404) >= sum(V060401..V060403)", false},
        {"num(V0502) > 0", true},
        {"num(V0503) = 0", true},
        {"num(V0502) <= 3", true},
        {"sum(V0502,V0503) <> num(V0502)", false},
        {"0 < num(V0502)", true},
        // and binds tighter than or
        {"V031 = '1' or V031 = '2' and V032 = '1'", true},
        {"(V031 = '1' or V031 = '2') and V032 = '1'", false},
        {"not V031 = '1'", false},
        {"not (V031 = '2' or V032 = '1')", true},
        {"V031 in {'1','2'} and (any[V032,V034] = '' or all[V036A..V036J] = '')", false},
        // Names are case-insensitive
        {"v036a = '301' and any[V036a..v036j] = '301'", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.when, r), c.expected) << c.when;
}

// V0502 to V0510 are nine fields, all blank here. The first already settles the answer, yet nine
// reads are expected: a list does not stop early.
TEST(Condition, ListsReadEveryFieldAsComparaCamposDoes)
{
    MemoryReader r;
    const Compiled c = compileCondition("all[V0502..V0510] <> ''", {});
    ASSERT_TRUE(c.condition);
    r.resetReads();
    EXPECT_FALSE(c.condition->eval(r));
    EXPECT_EQ(r.reads(), 9u);
}

TEST(Condition, ReadsFlagsFromTheirOwnTable)
{
    // Each flag gets the opposite value in the table that does not own it, so a read from the
    // wrong table turns the result round.
    MemoryReader r;
    r.setIn("T_0511", "PAR_AMB", "T").setIn("T_0511A", "PAR_AMB", "F");
    r.setIn("T_0511A", "SUS_INT", "T").setIn("T_0511", "SUS_INT", "F");
    r.setIn("T_0511A", "CON_DIA", "T");
    EXPECT_TRUE(eval("PAR_AMB = 'T'", r));
    EXPECT_TRUE(eval("SUS_INT = 'T'", r));
    EXPECT_TRUE(eval("any[CON_DIA,SUS_INT] = 'T' and par_amb = 'T'", r));
    const Compiled c = compileCondition("PAR_AMB = 'T' or SUS_UTI = 'T'", {});
    // The compiled condition lists its fields in the order of the text, each with the owning table
    // filled in.
    ASSERT_EQ(c.fields.size(), 2u);
    EXPECT_EQ(c.fields[0].table, "T_0511");
    EXPECT_EQ(c.fields[1].table, "T_0511A");
}

// The same field name is given different values in two tables and both are asked for in one
// condition, so the qualified name must not affect how the plain one is read.
TEST(Condition, ReadsATableQualifiedFieldFromThatTable)
{
    MemoryReader r;
    r.set("V012", "3").setIn("T_0104", "V012", "1");
    EXPECT_TRUE(eval("T_0104.V012 = '1' and V012 = '3'", r));
    const Compiled c = compileCondition("T_0104.V012 in {'1','2'}", {});
    ASSERT_EQ(c.fields.size(), 1u);
    EXPECT_EQ(c.fields[0].table, "T_0104");
    EXPECT_EQ(c.fields[0].field, "V012");
}

TEST(Condition, CallsNamedPredicatesWithTheirArguments)
{
    // A static variable needs no capture, so the predicate can stay a lambda without state and
    // still report what it was given.
    static std::vector<std::string> seen;
    const std::vector<Predicate> predicates{
        {"Sempre",
         [](const FieldReader&, const std::vector<std::string>& args) {
             seen = args;
             return true;
         },
         nullptr},
        {"Nunca", [](const FieldReader&, const std::vector<std::string>&) { return false; }, nullptr},
    };
    MemoryReader r;
    EXPECT_TRUE(eval("@Sempre(V036A..V036J, 200,'x') and not @Nunca", r, predicates));
    // Arguments arrive as text: the range is passed unexpanded, the blank before 200 is dropped
    // and the quotes around x are removed. A predicate without arguments may be called without
    // brackets.
    EXPECT_EQ(seen, (std::vector<std::string>{"V036A..V036J", "200", "x"}));
    const Compiled c = compileCondition("@Sempre(V036A..V036C,17,1..3)", predicates);
    // The field list does expand the range that the call itself receives as one text. The number
    // 17 and the range 1..3 name no field and add nothing.
    ASSERT_EQ(c.fields.size(), 3u); // field-like arguments only, ranges expanded
    EXPECT_EQ(c.fields[2].field, "V036C");
}

// The position is a zero-based offset into the text; a fault found at the end gives the length of
// the text.
struct FaultCase {
    const char* when;
    std::size_t position;
};

TEST(Condition, ReportsWhereATextDoesNotCompile)
{
    // The fault is placed where reading stops making sense. The first text is 14 characters long
    // and lacks an operand, so it gives 14; an unclosed quote gives the place where it opens; a
    // range that runs backwards gives its first name. A form that is refused as a whole, such as
    // any with notin, gives the start of the form.
    const FaultCase cases[] = {
        {"V031 = '1' and", 14},
        {"V031 == '1'", 6},
        {"V031 = 1", 7},
        {"any[V036A..V036J = '1'", 17},
        {"all[V0510..V0502] = ''", 4},
        {"@Desconhecido(V031)", 0},
        {"(V031 = '1'", 11},
        {"V031 = '1' V032 = '2'", 11},
        {"any[V0502] notin {'1'}", 0},
        {"V031 = 'aberto", 7},
        {"", 0},
    };
    for (const auto& c : cases) {
        const Compiled compiled = compileCondition(c.when, {});
        EXPECT_FALSE(compiled.condition) << c.when;
        EXPECT_FALSE(compiled.fault) << c.when;
        EXPECT_EQ(compiled.position, c.position) << c.when << ": " << compiled.fault.message();
    }
}

TEST(Condition, RunsReadTheFieldsTheOneGrammarNames)
{
    struct RunCase {
        const char* when;
        std::vector<std::string> fields;
    };
    // A run counts either the number, keeping the letter, or the letter, keeping the number. The
    // last case passes from 12099 to 12100, so the number is counted as a whole and not digit by
    // digit.
    const RunCase cases[] = {
        {"all[V1252A..V1254A] = ''", {"V1252A", "V1253A", "V1254A"}},
        {"any[V036a..V036c] = '1'", {"V036A", "V036B", "V036C"}},
        {"sum(V12098..V12101) > 0", {"V12098", "V12099", "V12100", "V12101"}},
    };
    for (const auto& c : cases) {
        const Compiled compiled = compileCondition(c.when, {});
        ASSERT_TRUE(compiled.condition) << c.when << ": " << compiled.fault.message();
        std::vector<std::string> names;
        for (const auto& f : compiled.fields)
            names.push_back(f.field);
        EXPECT_EQ(names, c.fields) << c.when;
    }
    // Here the number and the letter both change, which leaves no single way to count, so the
    // range is refused and quoted in the message.
    const Compiled bad = compileCondition("all[V1252A..V1254B] = ''", {});
    EXPECT_FALSE(bad.condition);
    EXPECT_NE(bad.fault.message().find("V1252A..V1254B"), std::string::npos) << bad.fault.message();
}

TEST(Condition, ARuleSetThatDoesNotCompileNamesTheRuleAndRefusesToRun)
{
    static const RuleSet set{
        "CriticaX", {{1, "Bloco03 Erro: 1 - a", "V031 = ''"}, {7, "Bloco03 Erro: 2 - b", "V031 = '1' or"}}, {}, {}};
    const CompiledSet& cs = compiled(set);
    ASSERT_EQ(cs.faults.size(), 1u);
    EXPECT_NE(cs.faults[0].message().find("CriticaX"), std::string::npos);
    EXPECT_NE(cs.faults[0].message().find("regra 7"), std::string::npos);
    // The text "V031 = '1' or" has 13 characters, so the missing operand is reported just past its
    // end.
    EXPECT_NE(cs.faults[0].message().find("posição 13"), std::string::npos);
    MemoryReader r;
    ErrorList list;
    // Rule 1 holds on a blank reader, so a run that merely skipped the broken rule would have
    // added its message.
    const SetResult result = runRuleSet(set, r, list);
    EXPECT_FALSE(result.status);
    EXPECT_TRUE(list.empty());
}

} // namespace
} // namespace orv::check
