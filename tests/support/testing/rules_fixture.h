// Shared by the rule set tests: which rules of a set hold for a reader.
#pragma once

#include "check/engine.h"
#include "check/memory_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace orv::check::testing {

// The numbers of the rules whose condition holds (the gate aside).
inline std::vector<int> firing(const RuleSet& set, const FieldReader& reader)
{
    const CompiledSet& cs = compiled(set);
    EXPECT_TRUE(cs.ok()) << (cs.faults.empty() ? "" : cs.faults.front().message());
    std::vector<int> out;
    if (!cs.ok())
        return out;
    for (std::size_t i = 0; i < set.rules.size(); ++i)
        if (cs.rules[i].condition->eval(reader))
            out.push_back(set.rules[i].n);
    return out;
}

inline bool fires(const RuleSet& set, int n, const FieldReader& reader)
{
    const auto all = firing(set, reader);
    return std::find(all.begin(), all.end(), n) != all.end();
}

// A questionnaire holding just these answers.
using Fields = std::vector<std::pair<const char*, const char*>>;

inline MemoryReader with(const Fields& fields)
{
    MemoryReader r;
    for (const auto& [f, v] : fields)
        r.set(f, v);
    return r;
}

// One whole run of a set: its result, the sorted list and the steps taken.
struct RunOutcome {
    SetResult result;
    std::vector<std::string> messages;
    int steps = 0;
};

inline RunOutcome runCounting(const RuleSet& set, const FieldReader& reader)
{
    RunOutcome out;
    ErrorList list;
    RunHooks hooks;
    hooks.step = [&out] { ++out.steps; };
    out.result = runRuleSet(set, reader, list, hooks);
    out.messages = list.items();
    return out;
}

inline std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace orv::check::testing
