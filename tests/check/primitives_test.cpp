// ComparaCampos, ComparaValores, num, sum and the runs of field names as the
// rules and the named predicates use them.
#include "check/memory_reader.h"
#include "check/primitives.h"
#include "store/field_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::check {
namespace {

MemoryReader sample()
{
    MemoryReader r;
    r.set("V0502", "1").set("V0503", "").set("V0504", "1").set("V030801", "T").set("V030802", "F");
    return r;
}

struct FieldsCase {
    const char* list;
    const char* value;
    const char* connector;
    const char* op;
    bool expected;
};

TEST(ComparaCampos, FoldsEveryFieldWithTheConnector)
{
    const MemoryReader r = sample();
    const FieldsCase cases[] = {
        {"V0502,V0504", "1", "AND", "=", true},
        {"V0502,V0503,V0504", "1", "AND", "=", false},
        {"V0502,V0503,V0504", "1", "OR", "=", true},
        {"V0503", "", "AND", "=", true},
        {"V0503,V0505", "", "AND", "=", true},  // all blank
        {"V0503,V0505", "", "OR", "<>", false}, // none filled
        {"V0502,V0503", "", "OR", "<>", true},  // one filled
        {"V0502,V0504", "", "AND", "<>", true}, // all filled
        {"V0502", "1", "OR", "<>", false},      // OR over one field is its own comparison
        {"V0503", "1", "OR", "<>", true},
        // Any connector other than exactly "AND" joins with or; any operator
        // other than exactly "=" compares for a difference.
        {"V0502,V0503", "1", "and", "=", true},
        {"V0502,V0503", "1", "AND", "<", false},
        // A blank check box holds neither 'T' nor 'F'.
        {"V030801,V030803", "T", "AND", "=", false},
        {"V030802,V030803", "F", "AND", "=", false},
        {"V030801,V030802", "T", "OR", "=", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComparaCampos(r, c.list, c.value, c.connector, c.op), c.expected)
            << c.list << " " << c.op << " '" << c.value << "' " << c.connector;
}

TEST(ComparaCampos, ReadsEveryListedFieldWithoutStoppingEarly)
{
    const MemoryReader r = sample();
    r.resetReads();
    // The first field already decides AND (false), yet all five are read.
    EXPECT_FALSE(ComparaCampos(r, "V0503,V0502,V0504,V0505,V0506", "1", "AND", "="));
    EXPECT_EQ(r.reads(), 5u);
    r.resetReads();
    EXPECT_TRUE(ComparaCampos(r, "V0502,V0503,V0504", "1", "OR", "="));
    EXPECT_EQ(r.reads(), 3u);
}

TEST(ComparaCampos, LeavesATrailingPieceOfThreeCharactersOrFewerUnread)
{
    MemoryReader r;
    r.set("V0502", "1").set("V05", "x");
    r.resetReads();
    EXPECT_TRUE(ComparaCampos(r, "V0502,V05", "1", "AND", "="));
    EXPECT_EQ(r.reads(), 1u);
    // A list that names no field at all.
    EXPECT_FALSE(ComparaCampos(r, "V05", "x", "AND", "="));
    EXPECT_FALSE(ComparaCampos(r, "", "", "AND", "="));
}

struct ValuesCase {
    const char* field;
    const char* op;
    std::vector<std::string> values;
    bool expected;
};

TEST(ComparaValores, MatchesOneOfTheValuesOrOrdersBytewise)
{
    MemoryReader r;
    r.set("V034", "2A").set("V035", "").set("V036A", "\xC3\xA9").set("V036B", "ab");
    const ValuesCase cases[] = {
        {"V034", "=", {"1", "2A"}, true},   {"V034", "=", {"2a"}, false}, // case-sensitive
        {"V034", "=", {"2A "}, false},                                    // no trimming
        {"V034", "<>", {"1", "2B"}, true},  {"V034", "<>", {"1", "2A"}, false},
        {"V035", "<>", {"1", "2"}, true},                                // blank is none of the non-blank values
        {"V035", "=", {""}, true},          {"V036B", ">", {"a"}, true}, // a proper beginning sorts first
        {"V036B", "<", {"a"}, false},       {"V035", "<", {"a"}, true},  // blank sorts before everything
        {"V035", ">", {"a"}, false},        {"V036A", ">", {"z"}, true}, // bytes compare as unsigned
        {"V036B", ">", {"b", "aa"}, true},                               // after at least one value
        {"V036B", "<", {"a", "aa"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComparaValores(r, c.field, c.op, c.values), c.expected) << c.field << " " << c.op;
}

TEST(Numbers, NumCountsBlankAndNonWholeTextAsZero)
{
    MemoryReader r;
    r.set("V0502", "12").set("V0503", "").set("V0504", "-3").set("V0505", "2.5").set("V0506", "abc");
    EXPECT_EQ(num(r, "V0502"), 12);
    EXPECT_EQ(num(r, "V0503"), 0);
    EXPECT_EQ(num(r, "V0504"), -3);
    EXPECT_EQ(num(r, "V0505"), 0);
    EXPECT_EQ(num(r, "V0506"), 0);
}

TEST(Numbers, SumIsFullWidth)
{
    MemoryReader r;
    r.set("V060401", "30000").set("V060402", "30000").set("V060403", "10000").set("V060404", "");
    EXPECT_EQ(sum(r, {"V060401", "V060402", "V060403"}), 70000);
    EXPECT_EQ(sum(r, {"V060401", "V060404"}), 30000); // blank adds nothing
    EXPECT_EQ(sum(r, {"V060404"}), 0);
}

struct RangeCase {
    const char* first;
    const char* last;
    std::vector<std::string> expected;
};

TEST(ExpandRange, CountsUpInTheTrailingNumberOrLetter)
{
    const RangeCase cases[] = {
        {"V036A", "V036D", {"V036A", "V036B", "V036C", "V036D"}},
        {"V0508", "V0511", {"V0508", "V0509", "V0510", "V0511"}},
        {"V060408", "V060410", {"V060408", "V060409", "V060410"}},
        {"V12109", "V12111", {"V12109", "V12110", "V12111"}},
        {"V0502", "V0502", {"V0502"}},
        {"V1252A", "V1252A", {"V1252A"}},
        {"V0510", "V0502", {}},  // backwards: nothing
        {"V0502", "V06502", {}}, // different width
        {"V036A", "V037C", {}},  // different stem
        {"V13025", "V13027", {"V13025", "V13026", "V13027"}},
    };
    using store::expandRun;
    for (const auto& c : cases)
        EXPECT_EQ(expandRun(c.first, c.last), c.expected) << c.first << ".." << c.last;
    EXPECT_EQ(expandRun("V036A", "V036J").size(), 10u);
    EXPECT_EQ(expandRun("V060401", "V060432").size(), 32u);
    EXPECT_EQ(expandRun("V060401", "V060432").back(), "V060432");
}

} // namespace
} // namespace orv::check
