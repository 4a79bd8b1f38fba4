// CriticaD: the rules stated in prose (specialty counts, repeated codes,
// complementary beds, equipment lines) and the edge cases of the others.
#include "check/memory_reader.h"
#include "check/run.h"
#include "testing/rules_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace orv::check {
namespace {

using testing::fires;
using testing::firing;

using testing::Fields;
using testing::with;

struct Case {
    const char* what;
    int rule;
    Fields fields;
    bool fires;
};

// Each case gets a fresh questionnaire built from its fields alone, and only the rule it names is
// asked, so other rules that may fire on the same answers do not matter here.
void check(const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c)
        EXPECT_EQ(fires(criticaD(), c->rule, with(c->fields)), c->fires) << "rule " << c->rule << ": " << c->what;
}

// With nothing answered only rule 1 fires, although nearly everything is missing. Once V031 is
// given, rule 1 falls silent and rules 2 and 3 take over.
TEST(CriticaD, EmptyAndInActivity)
{
    EXPECT_EQ(firing(criticaD(), with({})), (std::vector<int>{1}));
    EXPECT_EQ(firing(criticaD(), with({{"V031", "1"}})), (std::vector<int>{2, 3}));
}

TEST(CriticaD, SpecialtyCodes)
{
    // Rule 6 wants exactly one code from 200 to 223 when V035 is 3: none and two both fire, and
    // 199 and 224 lie just outside. Rule 7 wants at least two when V035 is 2, so 205 with 301
    // counts as one and fires. Rule 27 looks at the values, not at whether the fields are filled:
    // 5 and 0 do not count as an offer, while 4 does.
    const Case cases[] = {
        {"specialised, no code", 6, {{"V035", "3"}}, true},
        {"specialised, codes outside 200..223", 6, {{"V035", "3"}, {"V036A", "199"}, {"V036B", "224"}}, true},
        {"specialised, one code", 6, {{"V035", "3"}, {"V036D", "223"}}, false},
        {"specialised, two codes", 6, {{"V035", "3"}, {"V036A", "200"}, {"V036J", "210"}}, true},
        {"not specialised", 6, {{"V035", "1"}}, false},
        {"with specialties, one code", 7, {{"V035", "2"}, {"V036A", "205"}}, true},
        {"with specialties, two codes", 7, {{"V035", "2"}, {"V036A", "205"}, {"V036B", "206"}}, false},
        {"with specialties, one in range and one outside",
         7,
         {{"V035", "2"}, {"V036A", "205"}, {"V036B", "301"}},
         true},
        {"repeated code", 8, {{"V036A", "200"}, {"V036B", "200"}}, true},
        {"repeated code far apart", 8, {{"V036C", "212"}, {"V036J", "212"}}, true},
        {"blank fields never match", 8, {{"V036A", "200"}}, false},
        {"different codes", 8, {{"V036A", "200"}, {"V036B", "201"}}, false},
        {"renal therapy without offer", 27, {{"V036C", "215"}}, true},
        {"renal therapy with odd values", 27, {{"V036C", "215"}, {"V1264", "5"}, {"V1265", "0"}}, true},
        {"renal therapy offered", 27, {{"V036C", "215"}, {"V1266", "4"}}, false},
        {"clinical analyses, one cell of 24", 9, {{"V036A", "200"}, {"V1299", "2"}}, false},
        {"clinical analyses, none", 9, {{"V036A", "200"}}, true},
    };
    check(std::begin(cases), std::end(cases));
}

// There are two separate repetitions, 200 three times and 201 twice, which make several equal
// pairs. The message must still appear once, however many pairs match.
TEST(CriticaD, RepeatedCodesAddTheMessageOnce)
{
    MemoryReader r =
        with({{"V031", "1"}, {"V036A", "200"}, {"V036B", "200"}, {"V036C", "200"}, {"V036D", "201"}, {"V036E", "201"}});
    ErrorList list;
    runCheck("D", r, list);
    EXPECT_EQ(std::count(list.items().begin(), list.items().end(),
                         std::string("Bloco03 Erro: 205 - Não deve haver informação de códigos repetidos")),
              1);
}

TEST(CriticaD, UnitsAndFlags)
{
    // Rules 59 and 60 share the work on the bed pairs. A SUS value without a total is left to rule
    // 59, and rule 60 compares only where the total is filled, so 4 against a blank total does not
    // fire it. Equal values pass. Both rules must go through all the pairs, which is why some
    // cases use V090413 and V090414 after a sound earlier pair or with nothing before them.
    const Case cases[] = {
        {"private dialysis, no private offer", 46, {{"PAR_DIA", "T"}}, true},
        {"private dialysis, offer '3'", 46, {{"PAR_DIA", "T"}, {"V1265", "3"}}, false},
        {"no haemodialysis with SUS", 42, {{"V090601", "2"}, {"V090602", "2"}, {"SUS_DIA", "T"}}, true},
        {"haemodialysis with SUS", 42, {{"V090601", "1"}, {"SUS_DIA", "T"}}, false},
        {"waste: none and another", 39, {{"V031104", "T"}, {"V031106", "T"}}, true},
        {"waste: none and another (pair)", 40, {{"V031104", "T"}, {"V031106", "T"}}, true},
        {"waste: 102 is not among those tested", 39, {{"V031102", "T"}, {"V031106", "T"}}, false},
        {"beds: total blank, SUS filled", 59, {{"V090406", "2"}}, true},
        {"beds: total filled", 59, {{"V090405", "2"}, {"V090406", "2"}}, false},
        {"beds: last pair", 59, {{"V090414", "1"}}, true},
        {"beds: SUS over total", 60, {{"V090405", "3"}, {"V090406", "4"}}, true},
        {"beds: SUS equal total", 60, {{"V090405", "4"}, {"V090406", "4"}}, false},
        {"beds: total blank is not compared", 60, {{"V090406", "4"}}, false},
        {"beds: a later pair fails",
         60,
         {{"V090403", "5"}, {"V090404", "1"}, {"V090413", "1"}, {"V090414", "2"}},
         true},
        {"ICU private flag read from its table", 61, {{"PAR_UTI", "T"}}, true},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(CriticaD, OutsourcedEstablishmentsSkipTheOwnEquipmentRules)
{
    // Everything those rules look for is offered, and nothing is filled in.
    Fields offered{{"V012", "3"}, {"V036A", "202"}, {"V036B", "212"}, {"V036C", "213"}};
    // V012 is already the first entry of the list, and the second half of the test relies on that
    // when it changes the establishment type through front().
    for (const char* f : {"V090601", "V090603", "V1210", "V1213", "V1216", "V1219", "V1222", "V1243", "V1252A",
                          "V1252B", "V1255", "V1258", "V1264", "V1267", "V1270", "V1273", "V12100", "V12103", "V12106"})
        offered.emplace_back(f, "1");
    offered.emplace_back("V090107", "1");
    const MemoryReader r = with(offered);
    // Rules 43 and 44 are in this list but not in the one below: these answers fill V090603, and
    // the two rules ask their question only when it is blank. They get their own questionnaire at
    // the end.
    for (int n :
         {12, 23, 25, 43, 44, 49, 52, 53, 55, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 78, 79, 80, 81, 89})
        EXPECT_FALSE(fires(criticaD(), n, r)) << n;
    // The same answers from a sole establishment raise them.
    Fields sole = offered;
    // Only V012 changes between the two halves, so the silence above must come from the
    // establishment type and not from an offer the rules failed to see.
    sole.front().second = "1";
    const MemoryReader s = with(sole);
    for (int n : {12, 23, 25, 49, 52, 53, 55, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 78, 79, 80, 81, 89})
        EXPECT_TRUE(fires(criticaD(), n, s)) << n;
    // Cycler and water treatment: asked only when the cycler is not answered.
    Fields dialysis{{"V012", "3"},      {"V090601", "1"},   {"V09060401", "F"},
                    {"V09060402", "F"}, {"V09060403", "F"}, {"V09060404", "F"}};
    // The two runs differ in V012 alone. V090603 is left out and the four water treatment boxes
    // are unticked, so rules 43 and 44 both have cause to fire unless the establishment is
    // outsourced.
    for (const char* v012 : {"3", "1"}) {
        dialysis.front().second = v012;
        const MemoryReader d = with(dialysis);
        const bool own = std::string(v012) != "3";
        EXPECT_EQ(fires(criticaD(), 43, d), own) << v012;
        EXPECT_EQ(fires(criticaD(), 44, d), own) << v012;
    }
}

TEST(CriticaD, StaffTotals)
{
    // Rule 90 wants the total to equal its parts: 1 + 1 gives 2, and a third part breaks it. For
    // rule 105, 40000 + 30000 is 70000, which kept in 16 bits would become 4464; the last case
    // offers exactly that total and must still be refused.
    const Case cases[] = {
        {"2 = 1+1", 90, {{"V13001", "2"}, {"V13004", "1"}, {"V13005", "1"}}, false},
        {"2 <> 1+1+1", 90, {{"V13001", "2"}, {"V13004", "1"}, {"V13005", "1"}, {"V13006", "1"}}, true},
        {"wide sums agree", 105, {{"V1401", "40000"}, {"V1402", "30000"}, {"V1403", "70000"}}, false},
        {"wide sums differ by 65536", 105, {{"V1401", "40000"}, {"V1402", "30000"}, {"V1403", "4464"}}, true},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(CriticaD, EquipmentLines)
{
    const Case cases[] = {
        {"block 17 line 1 SUS over existing", 116, {{"V1701", "2"}, {"V1702", "3"}}, true},
        {"block 17 line 1 existing blank", 116, {{"V1702", "3"}}, false},
        {"... then SUS without existing", 138, {{"V1702", "3"}}, true},
        {"block 17 line 16 SUS over existing", 116, {{"V1766", "1"}, {"V1767", "2"}}, true},
        {"ages 1+1+1 against 4", 117, {{"V1701", "4"}, {"V1703", "1"}, {"V1704", "1"}, {"V1705", "1"}}, true},
        {"ages 1+1+2 against 4", 117, {{"V1701", "4"}, {"V1703", "1"}, {"V1704", "1"}, {"V1705", "2"}}, false},
        {"line 16 is not examined for ages", 117, {{"V1766", "4"}}, false},
        {"line 15 is", 117, {{"V1761", "4"}}, true},
        {"block 24 line 11", 123, {{"V2422B", "1"}, {"V2423B", "2"}}, true},
        {"block 24 line 5 is left out", 123, {{"V2407", "1"}, {"V2408", "2"}}, false},
        {"block 24 line 13", 123, {{"V2436", "1"}, {"V2437", "2"}}, true},
        {"block 22 line 7 age without existing", 128, {{"V2227", "0"}, {"V2231", "1"}}, true},
        {"block 22 line 7 SUS is not a detail here", 128, {{"V2227", "0"}, {"V2228", "1"}}, false},
        {"block 21 SUS is a detail there", 126, {{"V2107", "1"}}, true},
        {"a fraction counts 0", 116, {{"V1701", "2"}, {"V1702", "3.5"}}, false},
        {"existing as a fraction counts 0", 138, {{"V1701", "2.5"}, {"V1702", "1"}}, true},
        {"ages in block 24 line 12", 122, {{"V2431", "2"}, {"V2433", "1"}}, false},
        {"ages in block 24 line 8", 122, {{"V2415", "2"}, {"V2417", "1"}}, true},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(CriticaD, PairsWithTheSameTestFireTogether)
{
    const std::pair<int, int> pairs[] = {{124, 133}, {125, 134}, {127, 137}, {129, 139}};
    // Four filled fields are enough to make all eight rules fire. The second loop asks the same
    // rules over blank answers, so a rule that fires regardless is caught too.
    const MemoryReader r = with({{"V1904", "1"}, {"V2004", "1"}, {"V2220", "1"}, {"V2402", "1"}});
    for (const auto& [a, b] : pairs) {
        EXPECT_TRUE(fires(criticaD(), a, r)) << a;
        EXPECT_TRUE(fires(criticaD(), b, r)) << b;
    }
    for (const auto& [a, b] : pairs) {
        EXPECT_FALSE(fires(criticaD(), a, with({}))) << a;
        EXPECT_FALSE(fires(criticaD(), b, with({}))) << b;
    }
}

TEST(CriticaD, RunTakesOneStepLessThanItHasRules)
{
    MemoryReader r = with({{"V031", "1"}});
    ErrorList list;
    int steps = 0;
    RunOptions options;
    // The callback holds a reference to the counter, which must therefore outlive the run. It
    // counts steps and not messages, so the total does not depend on what the answers break.
    options.step = [&] { ++steps; };
    runCheck("D", r, list, options);
    EXPECT_EQ(steps, 138);
}

} // namespace
} // namespace orv::check
