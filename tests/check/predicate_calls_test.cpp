// The prose rules read the fields of their call by slot, line after line:
// each line's fields must land where the test expects them, over a reader
// by name as over Answers.
#include "check/answers.h"
#include "testing/rules_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::check {
namespace {

using testing::Fields;

struct LineCase {
    int rule;
    Fields fields;
    bool fires;
    const char* what;
};

TEST(PredicateCalls, EachLineReadsItsOwnFields)
{
    const LineCase cases[] = {
        // 126: block 21 lines 1..4, details S, A1, A2, A3 (line 1: V2101 E, V2102 S, V2103..V2105 ages)
        {126, {{"V2102", "1"}}, true, "SUS without existing, line 1"},
        {126, {{"V2105", "2"}}, true, "last detail without existing, line 1"},
        {126, {{"V2101", "3"}, {"V2105", "2"}}, false, "details with existing, line 1"},
        {126, {{"V2115B", "1"}}, true, "last detail without existing, line 4"},
        {126, {{"V2111B", "1"}, {"V2115B", "1"}}, false, "details with existing, line 4"},
        // 128: block 22 lines 2, 7, 8, details A1..A3 only (line 2: V2214 E, V2216..V2218)
        {128, {{"V2215", "1"}}, false, "SUS is not a detail here"},
        {128, {{"V2218", "1"}}, true, "last detail without existing, line 2"},
        {128, {{"V2236", "4"}}, true, "last detail without existing, line 8"},
        {128, {{"V2232", "4"}, {"V2236", "4"}}, false, "details with existing, line 8"},
        // 132: ages differ, block 22 lines 2 and 7 (line 7: V2227 E, V2229..V2231)
        {132, {{"V2227", "3"}, {"V2229", "1"}, {"V2230", "1"}, {"V2231", "1"}}, false, "ages add up, line 7"},
        {132, {{"V2227", "3"}, {"V2229", "1"}, {"V2230", "1"}}, true, "ages short, line 7"},
        {132, {{"V2214", "2"}, {"V2218", "2"}}, false, "ages add up, line 2"},
    };
    for (const auto& c : cases) {
        Fields fields = c.fields;
        fields.push_back({"V031", "1"});
        const MemoryReader byName = testing::with(fields);
        EXPECT_EQ(testing::fires(criticaD(), c.rule, byName), c.fires) << c.rule << ": " << c.what;
        Answers bySlot;
        for (const auto& [f, v] : fields)
            ASSERT_TRUE(bySlot.set(f, v)) << f;
        EXPECT_EQ(testing::fires(criticaD(), c.rule, bySlot), c.fires) << c.rule << ": " << c.what << " (Answers)";
    }
}

} // namespace
} // namespace orv::check
