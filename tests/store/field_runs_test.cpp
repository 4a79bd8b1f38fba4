// The one grammar of field runs "Fa..Fb", as the schema, the rules, the
// catalogue and the form-type adjustments all read it.
#include "store/field_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::store {
namespace {

using Names = std::vector<std::string>;

struct RunCase {
    const char* first;
    const char* last;
    Names expected; // empty: not a run
};

TEST(FieldRuns, OneGrammarForEveryRun)
{
    const RunCase cases[] = {
        // the final letter counts up
        {"V036A", "V036D", {"V036A", "V036B", "V036C", "V036D"}},
        {"V036a", "V036c", {"V036a", "V036b", "V036c"}},
        {"v036A", "V036C", {"v036A", "v036B", "v036C"}}, // the stem without regard to case, named as Fa
        {"V036A", "V036a", {}},                          // a letter run across letter cases
        {"V036D", "V036A", {}},                          // counting down
        // the trailing number counts up at its width
        {"V0508", "V0511", {"V0508", "V0509", "V0510", "V0511"}},
        {"V12098", "V12101", {"V12098", "V12099", "V12100", "V12101"}},
        {"V060430", "V060432", {"V060430", "V060431", "V060432"}},
        {"V0510", "V0502", {}},
        // ... followed by the same letters in both ends (the schema's block 12)
        {"V1252A", "V1254A", {"V1252A", "V1253A", "V1254A"}},
        {"V1252a", "V1254A", {"V1252a", "V1253a", "V1254a"}},
        {"V1421B", "V1425B", {"V1421B", "V1422B", "V1423B", "V1424B", "V1425B"}},
        {"V0101ESP", "V0103ESP", {"V0101ESP", "V0102ESP", "V0103ESP"}},
        {"V1252A", "V1254B", {}}, // number and letter both change
        // one name
        {"V0502", "V0502", {"V0502"}},
        {"V1252A", "V1252A", {"V1252A"}},
        // not runs
        {"V0501", "V051", {}},  // different lengths
        {"V05A2", "V06A2", {}}, // the varying digits are not the trailing number
        {"V036A", "V037C", {}}, // stem and letter both change
        {"PAR_AMB", "SUS_AMB", {}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(expandRun(c.first, c.last), c.expected) << c.first << ".." << c.last;
        Names out{"before"};
        const paradox::Status st = expandRun(c.first, c.last, out);
        EXPECT_EQ(static_cast<bool>(st), !c.expected.empty()) << c.first << ".." << c.last;
        if (st) {
            Names whole{"before"};
            whole.insert(whole.end(), c.expected.begin(), c.expected.end());
            EXPECT_EQ(out, whole);
        } else {
            EXPECT_EQ(out, Names{"before"}) << "a refused run adds nothing";
            EXPECT_NE(st.message().find(std::string(c.first) + ".." + c.last), std::string::npos) << st.message();
        }
    }
    EXPECT_EQ(expandRun("V13001", "V13137").size(), 137u);
    EXPECT_EQ(expandRun("V13001", "V13137")[99], "V13100");
}

TEST(FieldRuns, ItemsAreNamesOrRuns)
{
    Names out;
    ASSERT_TRUE(appendNames("V0318", out));
    ASSERT_TRUE(appendNames("V030801..V030803", out));
    ASSERT_TRUE(appendNames("V1252A..V1253A", out));
    EXPECT_EQ(out, (Names{"V0318", "V030801", "V030802", "V030803", "V1252A", "V1253A"}));
    const paradox::Status bad = appendNames("V1252A..V1254B", out);
    EXPECT_FALSE(bad);
    EXPECT_EQ(out.size(), 6u);
}

TEST(FieldRuns, TheSchemaDeclaresRunsInTheSameGrammar)
{
    FieldList list;
    list.run("V1252A", "V1254A", paradox::FieldType::Number).add("V1255", paradox::FieldType::Number);
    const auto fields = list.take();
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[1].name, "V1253A");
    EXPECT_EQ(fields[3].name, "V1255");
}

} // namespace
} // namespace orv::store
