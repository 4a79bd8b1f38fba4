// CriticaS: the cases where the simplified form's rules are easy to get
// wrong (blank against 'F', sums with blank parts, rules that fire in pairs).
#include "check/memory_reader.h"
#include "check/run.h"
#include "testing/rules_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace orv::check {
namespace {

using testing::fires;
using testing::firing;

using testing::Fields;
using testing::with;

// With V031 blank only rule 1 fires; rules 2 and 3 stay quiet until V031 is filled, and then
// answer the same way for 1 and 2. The lists are compared whole, so a rule that wrongly fires on
// blank blocks shows up here too.
TEST(CriticaS, UntouchedBlocksInActivityRaiseOnlyTheMissingAnswers)
{
    EXPECT_EQ(firing(criticaS(), with({{"V031", "1"}})), (std::vector<int>{2, 3}));
    EXPECT_EQ(firing(criticaS(), with({})), (std::vector<int>{1}));
    EXPECT_EQ(firing(criticaS(), with({{"V031", "2"}})), (std::vector<int>{2, 3}));
}

// Fields holds just the answers that matter to the case; whatever is not listed reads as blank.
struct Case {
    const char* what;
    int rule;
    Fields fields;
    bool fires;
};

// Flag rules need a stored 'F': rule 36 fires for PAR_AMB = 'F' but not for a blank one, and rule
// 35 stays quiet as soon as one of its three flags is blank. Number rules differ in how they treat
// blanks: rule 26 takes a blank total as 0, so 1 against blank fires, while rule 58 is silent when
// the existing quantity is blank or 0.
TEST(CriticaS, EdgeCases)
{
    // Rule 26 fires when the parts exceed the total: 4+4+4 = 12 fires against 10, not against 12
    // or 13. The large numbers catch sums cut to 16 bits: 70000 - 65536 = 4464, so a wrapped sum
    // would equal 4464 and silence rule 39, and would lie under 5000 and silence rule 26.
    const Case cases[] = {
        {"26: 4+4+4 against 10", 26, {{"V060401", "4"}, {"V060402", "4"}, {"V060403", "4"}, {"V060404", "10"}}, true},
        {"26: against 12", 26, {{"V060401", "4"}, {"V060402", "4"}, {"V060403", "4"}, {"V060404", "12"}}, false},
        {"26: against 13", 26, {{"V060401", "4"}, {"V060402", "4"}, {"V060403", "4"}, {"V060404", "13"}}, false},
        {"26: blank total", 26, {{"V060402", "1"}}, true},
        {"26: all blank", 26, {}, false},
        {"26: 30000+30000+10000 against 70000",
         26,
         {{"V060401", "30000"}, {"V060402", "30000"}, {"V060403", "10000"}, {"V060404", "70000"}},
         false},
        {"26: 30000+30000+10000 against 5000",
         26,
         {{"V060401", "30000"}, {"V060402", "30000"}, {"V060403", "10000"}, {"V060404", "5000"}},
         true},
        {"39: 40000+30000 against 70000", 39, {{"V13025", "40000"}, {"V13026", "30000"}, {"V13028", "70000"}}, false},
        {"39: 40000+30000 against 4464", 39, {{"V13025", "40000"}, {"V13026", "30000"}, {"V13028", "4464"}}, true},
        {"58: existing blank", 58, {{"V2423A", "5"}}, false},
        {"58: existing 0", 58, {{"V2422A", "0"}, {"V2423A", "5"}}, false},
        {"58: SUS over existing", 58, {{"V2422A", "2"}, {"V2423A", "3"}}, true},
        {"58: SUS equal", 58, {{"V2422A", "3"}, {"V2423A", "3"}}, false},
        {"60: all blank", 60, {}, false},
        {"60: 3 with ages blank", 60, {{"V2422A", "3"}}, true},
        {"60: 3 = 1+1+1", 60, {{"V2422A", "3"}, {"V2424A", "1"}, {"V2425A", "1"}, {"V2426A", "1"}}, false},
        {"23: rooms, days filled, shifts blank", 23, {{"V060101", "1"}, {"V060201", "5"}}, true},
        {"23: both filled", 23, {{"V060101", "1"}, {"V060201", "5"}, {"V060301", "2"}}, false},
        {"36: PAR_AMB F", 36, {{"V060425", "3"}, {"PAR_AMB", "F"}}, true},
        {"36: PAR_AMB blank", 36, {{"V060425", "3"}}, false},
        {"35: all flags F with installations",
         35,
         {{"PAR_AMB", "F"}, {"SUS_AMB", "F"}, {"CON_AMB", "F"}, {"V0505", "1"}},
         true},
        {"35: a flag blank", 35, {{"PAR_AMB", "F"}, {"SUS_AMB", "F"}, {"V0505", "1"}}, false},
        {"11: immunisation without 312/313", 11, {{"V030815", "T"}, {"V036A", "301"}}, true},
        {"11: with 313", 11, {{"V030815", "T"}, {"V036C", "313"}}, false},
        {"2: every box F", 2, {{"V031", "1"}}, true},
        {"4: public sphere, private nature", 4, {{"V032", "2"}, {"V034", "5B"}}, true},
        {"4: public sphere, 2A", 4, {{"V032", "2"}, {"V034", "2A"}}, false},
        {"5: private sphere, 5A", 5, {{"V032", "5"}, {"V034", "5A"}}, true},
        {"12: no out-patient care but consultations", 12, {{"V030816", "F"}, {"V060432", "1"}}, true},
        {"12: blank box", 12, {{"V060432", "1"}}, false},
        {"14: en dash message still fires", 14, {{"V030902", "F"}, {"V0309OPE", "2"}}, true},
    };
    // Only the named rule is asked, so other rules that the same few answers may break do not
    // disturb the case.
    for (const auto& c : cases)
        EXPECT_EQ(fires(criticaS(), c.rule, with(c.fields)), c.fires) << c.what;
}

TEST(CriticaS, RulesWithTheSameConditionFireTogether)
{
    // Each pair of rules shares one condition, and both must report; stopping after the first
    // would lose the second. The last check of this test drops V031103 and keeps V031106, which
    // shows that the second answer alone is not enough.
    const MemoryReader waste = with({{"V031103", "T"}, {"V031106", "T"}});
    EXPECT_TRUE(fires(criticaS(), 18, waste));
    EXPECT_TRUE(fires(criticaS(), 19, waste));
    const MemoryReader watch = with({{"V031302", "T"}, {"V031304", "T"}});
    EXPECT_TRUE(fires(criticaS(), 20, watch));
    EXPECT_TRUE(fires(criticaS(), 21, watch));
    EXPECT_FALSE(fires(criticaS(), 18, with({{"V031106", "T"}})));
}

TEST(CriticaS, TheSameTextTwiceShowsTwice)
{
    MemoryReader r = with({{"V031", "1"}, {"V2423A", "1"}, {"V2423B", "1"}});
    ErrorList list;
    const RunResult result = runCheck("S", r, list);
    EXPECT_FALSE(result.clean);
    const std::string text =
        "Bloco24 Erro: 328A - Verificar o total de equipamentos do bloco 24 (Outros Equipamentos).";
    // The list keeps one entry for each broken rule even if the texts are identical, so the count
    // must be 2; a container that merges equal strings would give 1.
    EXPECT_EQ(std::count(list.items().begin(), list.items().end(), text), 2);
    EXPECT_TRUE(std::is_sorted(list.items().begin(), list.items().end()));
}

// V2423A is filled as in the test before, where such an entry leads to messages, so an empty list
// here comes from the gate on V031 and not from clean answers. The step count of 0 confirms that
// no rule was even started.
TEST(CriticaS, DeactivatedOrExtinctRunsNoRule)
{
    for (const char* v031 : {"3", "4"}) {
        MemoryReader r = with({{"V031", v031}, {"V2423A", "1"}});
        ErrorList list;
        int steps = 0;
        RunOptions options;
        options.step = [&] { ++steps; };
        EXPECT_TRUE(runCheck("S", r, list, options).clean);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(steps, 0);
    }
}

} // namespace
} // namespace orv::check
