// Shared by the witness tables of the four rule sets: one row per case (a
// rule, the answers changed on top of the set's baseline questionnaire and
// the rules whose messages the whole run then lists, in list order), the
// check of one row against a run of the set, and the guard that every rule
// of the set is seen both firing and silent somewhere in its tables.
#pragma once

#include "check/data_module_reader.h"
#include "check/engine.h"
#include "check/memory_reader.h"
#include "check/rule.h"
#include "check/run.h"
#include "testing/scripted_prompter.h"
#include "testing/tables_fixture.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv::check::testing {

using Answers = std::vector<std::pair<std::string_view, std::string_view>>;
using Messages = std::map<int, std::string_view>;
using Rows = std::set<std::pair<int, std::string_view>>; // (rule, variant)

struct Witness {
    int rule = 0;             // the rule it is for; 0: the baseline itself
    std::string_view variant; // "" for the witness proper
    Answers changed;          // on top of the baseline; "" blanks the field
    std::vector<int> listed;  // the rules whose messages the list shows, in its order
};

inline void PrintTo(const Witness& w, std::ostream* os)
{
    *os << "rule " << w.rule << (w.variant.empty() ? "" : " ") << w.variant;
}

// "Rule008", "Rule013Near", "Baseline".
inline std::string witnessName(const ::testing::TestParamInfo<Witness>& info)
{
    if (info.param.rule == 0)
        return "Baseline" + std::string(info.param.variant);
    char number[16];
    std::snprintf(number, sizeof number, "%03d", info.param.rule);
    return "Rule" + std::string(number) + std::string(info.param.variant);
}

// "T_0104.V012" sets what a direct read from that table sees.
inline void answer(MemoryReader& reader, std::string_view field, std::string_view value)
{
    const auto dot = field.find('.');
    if (dot == std::string_view::npos)
        reader.set(field, value);
    else
        reader.setIn(field.substr(0, dot), field.substr(dot + 1), value);
}

inline MemoryReader answered(const Answers& baseline, const Answers& changed)
{
    MemoryReader reader;
    for (const auto& [field, value] : baseline)
        answer(reader, field, value);
    for (const auto& [field, value] : changed)
        answer(reader, field, value);
    return reader;
}

inline std::vector<std::string> expectedList(const Messages& messages, const Witness& w)
{
    std::vector<std::string> expected;
    for (int n : w.listed) {
        const auto it = messages.find(n);
        EXPECT_NE(it, messages.end()) << "no message for rule " << n;
        if (it != messages.end())
            expected.emplace_back(it->second);
    }
    return expected;
}

// Runs the whole set over the baseline with the row's changes and expects
// exactly the row's messages, in the order the list shows them.
inline void expectWitness(const RuleSet& set, const Answers& baseline, const Messages& messages, const Witness& w)
{
    const std::vector<std::string> expected = expectedList(messages, w);
    ErrorList list;
    const SetResult result = runRuleSet(set, answered(baseline, w.changed), list);
    ASSERT_TRUE(result.fault.empty()) << result.fault;
    EXPECT_EQ(list.items(), expected);
    EXPECT_EQ(result.passed, expected.empty());
}

// The same row over real table files: each answer written to the table that
// owns it, the set reading them back through the data module.
inline void expectWitnessOverTables(const RuleSet& set, const Answers& baseline, const Messages& messages,
                                    const Witness& w)
{
    std::map<std::string, std::string> values;
    for (const auto& [field, value] : baseline)
        values[std::string(field)] = value;
    for (const auto& [field, value] : w.changed)
        values[std::string(field)] = value;
    const paradox_test::TempDir dir;
    const paradox::Status made = makeDataFolder(dir.path, values);
    ASSERT_TRUE(made) << made.message();
    orv::test::ScriptedPrompter prompter;
    TDataModuleORV module(prompter);
    const paradox::Status opened = module.abre(dir.path);
    ASSERT_TRUE(opened) << opened.message();
    const DataModuleReader reader(module);
    ErrorList list;
    const SetResult result = runRuleSet(set, reader, list);
    ASSERT_TRUE(result.fault.empty()) << result.fault;
    EXPECT_EQ(list.items(), expectedList(messages, w));
}

// The baseline, the baseline's rows that change attendance flags and every
// row that sets a field of a named table: where the table a field is read
// from matters. (A data folder costs a durable write per table, so only these.)
inline void expectRoutedRowsOverTables(const RuleSet& set, const Answers& baseline, const Messages& messages,
                                       const std::vector<Witness>& table)
{
    for (const Witness& w : table) {
        const auto any = [&w](auto&& pred) { return std::any_of(w.changed.begin(), w.changed.end(), pred); };
        const bool named = any([](const auto& answer) { return answer.first.find('.') != std::string_view::npos; });
        const bool flags = any([](const auto& answer) { return isFlag(answer.first); });
        if (!named && !(w.rule == 0 && (w.variant.empty() || flags)))
            continue;
        SCOPED_TRACE(::testing::Message() << "rule " << w.rule << " " << w.variant);
        expectWitnessOverTables(set, baseline, messages, w);
    }
}

// Every row of a table of variants, in one test: a failure names the row.
inline void expectEveryWitness(const RuleSet& set, const Answers& baseline, const Messages& messages,
                               const std::vector<Witness>& table)
{
    for (const Witness& w : table) {
        SCOPED_TRACE(::testing::Message() << "rule " << w.rule << " " << w.variant);
        expectWitness(set, baseline, messages, w);
    }
}

// The hospital form's check run over the rows of the second half: from the
// main window the list holds the second half's messages on top of the
// first half's, and just them where the first half adds nothing; from the
// diskette wizard the second half runs only after a first half without
// errors, so where the first half adds messages none of its own shows.
inline void expectSecondHalfAsTheRunSays(const Answers& baseline, const Messages& messages,
                                         const std::vector<Witness>& table, const Rows& firstHalfFires)
{
    for (const Witness& w : table) {
        SCOPED_TRACE(::testing::Message() << "rule " << w.rule << " " << w.variant);
        const bool first = firstHalfFires.count({w.rule, w.variant}) > 0;
        const std::vector<std::string> second = expectedList(messages, w);
        const MemoryReader reader = answered(baseline, w.changed);
        for (const Origin origin : {Origin::MainWindow, Origin::Wizard}) {
            ErrorList list;
            RunOptions options;
            options.origin = origin;
            const RunResult result = runCheck("H", reader, list, options);
            ASSERT_TRUE(result.fault.empty()) << result.fault;
            const std::vector<std::string>& items = list.items();
            if (!first) {
                EXPECT_EQ(items, second);
                continue;
            }
            EXPECT_FALSE(items.empty());
            for (const std::string& m : second) {
                const bool shown = std::find(items.begin(), items.end(), m) != items.end();
                EXPECT_EQ(shown, origin == Origin::MainWindow) << m;
            }
        }
    }
}

// Every rule of the set fires in its own witness and is silent in some
// other row of the tables; the failure names each rule that is not.
inline void expectEveryRuleFiresAndIsSilent(const RuleSet& set, const std::vector<Witness>& witnesses,
                                            const std::vector<Witness>& variants = {})
{
    const auto lists = [](const Witness& w, int n) {
        return std::find(w.listed.begin(), w.listed.end(), n) != w.listed.end();
    };
    for (const Rule& rule : set.rules) {
        const bool firing = std::any_of(witnesses.begin(), witnesses.end(), [&](const Witness& w) {
            return w.rule == rule.n && w.variant.empty() && lists(w, rule.n);
        });
        const auto quiet = [&](const Witness& w) { return !lists(w, rule.n); };
        const bool silent = std::any_of(witnesses.begin(), witnesses.end(), quiet) ||
                            std::any_of(variants.begin(), variants.end(), quiet);
        EXPECT_TRUE(firing) << set.name << " rule " << rule.n << " is never seen firing in a witness of its own";
        EXPECT_TRUE(silent) << set.name << " rule " << rule.n << " is never seen silent";
    }
}

} // namespace orv::check::testing
