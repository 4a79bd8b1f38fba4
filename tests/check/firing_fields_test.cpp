// Which boxes of a firing rule make it fire: the empty ones where an answer
// is required, the filled ones where none may be, and nothing where the
// notation cannot point at a box.
#include "check/answers.h"
#include "check/engine.h"
#include "check/memory_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace orv::check {
namespace {

std::string names(const std::vector<FieldRef>& fields)
{
    std::string out;
    for (const FieldRef& f : fields)
        out += (out.empty() ? "" : ",") + (f.table.empty() ? f.field : f.table + "." + f.field);
    return out;
}

bool prose(const FieldReader&, const std::vector<std::string>&) { return true; }

struct Case {
    const char* when;
    std::vector<std::pair<const char*, const char*>> values;
    const char* empty;  // the empty boxes that make it fire, in order
    const char* filled; // the filled ones
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        // A required answer, after a gate on a value: only the empty boxes.
        {"V031 in {'1','2'} and all[V0502..V0504] = ''", {{"V031", "1"}}, "V0502,V0503,V0504", ""},
        // One filled box asks for another: the missing one, and the one
        // that asks.
        {"V060101 <> '' and any[V060201,V060301] = ''", {{"V060101", "3"}, {"V060201", "2"}}, "V060301", "V060101"},
        // Answers where none may be: the filled boxes only.
        {"V030816 = 'F' and any[V0507..V0510] <> ''", {{"V030816", "F"}, {"V0508", "1"}}, "", "V0508"},
        {"all[V0502,V0503] notin {'','0'}", {{"V0502", "1"}, {"V0503", "2"}}, "", "V0502,V0503"},
        // Of the sides of an "or", those that hold.
        {"V0502 = '' or V0503 = ''", {{"V0502", "1"}}, "V0503", ""},
        {"V0502 = '' or V0503 = ''", {}, "V0502,V0503", ""},
        // Negation turns the question round: the box that is filled.
        {"not (V0502 = '' and V0503 = '')", {{"V0502", "1"}}, "", "V0502"},
        {"not V0502 <> ''", {}, "V0502", ""},
        // A box named twice is given once.
        {"V0502 = '' and all[V0502,V0503] = ''", {}, "V0502,V0503", ""},
        // A box filled with a listed value is a condition, not the fault.
        {"V0502 in {'','9'} and V0503 = ''", {{"V0502", "9"}}, "V0503", ""},
        // Flags are read from their own table.
        {"PAR_AMB = 'T' and all[V0502,V0503] = ''", {{"PAR_AMB", "T"}}, "V0502,V0503", ""},
        // Nothing to point at: values other than blank, numbers, prose.
        {"V031 notin {'1','2'}", {}, "", ""},
        {"num(V060404) < sum(V060401,V060402,V060403)", {{"V060404", "1"}, {"V060401", "2"}}, "", ""},
        {"@Prose(V0502)", {}, "", ""},
        {"@Prose(V0502) and V0503 = ''", {}, "V0503", ""},
        // A rule that does not fire points at nothing.
        {"V0502 = ''", {{"V0502", "1"}}, "", ""},
    };
    return all;
}

const RuleSet& caseSet()
{
    static const RuleSet set = [] {
        RuleSet s;
        s.name = "Casos";
        int n = 0;
        for (const Case& c : cases())
            s.rules.push_back({++n, "mensagem", c.when});
        s.predicates.push_back({"Prose", prose});
        return s;
    }();
    return set;
}

TEST(FiringFields, PointsAtTheBoxesThatMakeTheRuleFire)
{
    ASSERT_TRUE(compiled(caseSet()).ok()) << compiled(caseSet()).faults.front().message();
    int n = 0;
    for (const Case& c : cases()) {
        ++n;
        MemoryReader reader;
        for (const auto& [field, value] : c.values)
            reader.set(field, value);
        const FiringFields got = firingFields(caseSet(), n, reader);
        EXPECT_EQ(names(got.empty), c.empty) << c.when;
        EXPECT_EQ(names(got.filled), c.filled) << c.when;
        EXPECT_EQ(got.known(), *c.empty || *c.filled) << c.when;
    }
}

TEST(FiringFields, ARuleNumberTheSetLacksIsUnknown)
{
    MemoryReader reader;
    EXPECT_FALSE(firingFields(caseSet(), 0, reader).known());
    EXPECT_FALSE(firingFields(caseSet(), static_cast<int>(cases().size()) + 1, reader).known());
}

// The program's own rules over the answers as the window holds them.
TEST(FiringFields, RealRulesOverAnswersPointAtTheMissingBox)
{
    const RuleSet& set = criticaS();
    auto ruleNamed = [&](std::string_view code) {
        for (const Rule& r : set.rules)
            if (r.message.find(code) != std::string_view::npos)
                return r.n;
        ADD_FAILURE() << code;
        return 0;
    };
    Answers answers;
    ASSERT_TRUE(answers.set("V060101", "3").isOk());
    ASSERT_TRUE(answers.set("V060201", "2").isOk());
    FiringFields got = firingFields(set, ruleNamed("Erro: 325A "), answers);
    EXPECT_EQ(names(got.empty), "V060301");
    EXPECT_EQ(names(got.filled), "V060101");

    // Once the missing answer is given the rule no longer fires.
    ASSERT_TRUE(answers.set("V060301", "2").isOk());
    EXPECT_FALSE(firingFields(set, ruleNamed("Erro: 325A "), answers).known());

    // A total below its parts: no box is to blame more than another.
    ASSERT_TRUE(answers.set("V060404", "1").isOk());
    ASSERT_TRUE(answers.set("V060401", "5").isOk());
    EXPECT_FALSE(firingFields(set, ruleNamed("Erro: 331A "), answers).known());
}

} // namespace
} // namespace orv::check
