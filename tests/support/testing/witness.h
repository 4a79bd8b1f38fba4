// Shared by the witness tables of the four rule sets: one row per case (a
// rule, the answers changed on top of the set's baseline questionnaire and
// the rules whose messages the whole run then lists, in list order), the
// check of one row against a run of the set, and the guard that every rule
// of the set is seen both firing and silent somewhere in its tables.
//
// Rows are plain constants, so that tables of thousands of rows cost the
// compiler nothing: the answers are written as in the catalogue,
// "V0508='' V036J='306'" ('' blanks the field; "T_0104.V012='1'" sets what
// a direct read from that table sees), the listed rules as "6 30".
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
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv::check::testing {

struct Answer {
    std::string_view field;
    std::string_view value;
};
using Answers = std::span<const Answer>;
// The catalogue's messages by rule number; [0] is unused.
using Messages = std::span<const std::string_view>;

struct Witness {
    int rule = 0;             // the rule it is for; 0: the baseline itself
    std::string_view variant; // "" for the witness proper
    std::string_view changed; // on top of the baseline: "F='x' G=''"
    std::string_view listed;  // the rules whose messages the list shows, in its order: "6 30"
};
using Table = std::span<const Witness>;

struct RowName {
    int rule = 0;
    std::string_view variant;
};

inline void PrintTo(const Witness& w, std::ostream* os)
{
    *os << "rule " << w.rule << (w.variant.empty() ? "" : " ") << w.variant;
}

// "Rule008", "Rule058AtOne", "Baseline", "BaselineFlagsUnticked".
inline std::string witnessName(const ::testing::TestParamInfo<Witness>& info)
{
    if (info.param.rule == 0)
        return "Baseline" + std::string(info.param.variant);
    char number[16];
    std::snprintf(number, sizeof number, "%03d", info.param.rule);
    return "Rule" + std::string(number) + std::string(info.param.variant);
}

// "V0508='' V036J='306'" as field and value pairs.
inline std::vector<std::pair<std::string_view, std::string_view>> changes(std::string_view text)
{
    std::vector<std::pair<std::string_view, std::string_view>> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t eq = text.find("='", at);
        const std::size_t close = eq == std::string_view::npos ? eq : text.find('\'', eq + 2);
        if (close == std::string_view::npos) {
            ADD_FAILURE() << "malformed answers: " << text;
            break;
        }
        out.emplace_back(text.substr(at, eq - at), text.substr(eq + 2, close - eq - 2));
        at = close + 1;
        while (at < text.size() && text[at] == ' ')
            ++at;
    }
    return out;
}

inline std::vector<int> rulesOf(std::string_view listed)
{
    std::vector<int> out;
    int n = -1;
    for (const char c : listed) {
        if (c >= '0' && c <= '9') {
            n = (n < 0 ? 0 : n * 10) + (c - '0');
        } else if (n >= 0) {
            out.push_back(n);
            n = -1;
        }
    }
    if (n >= 0)
        out.push_back(n);
    return out;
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

inline MemoryReader answered(Answers baseline, const Witness& w)
{
    MemoryReader reader;
    for (const Answer& a : baseline)
        answer(reader, a.field, a.value);
    for (const auto& [field, value] : changes(w.changed))
        answer(reader, field, value);
    return reader;
}

inline std::vector<std::string> expectedList(Messages messages, const Witness& w)
{
    std::vector<std::string> expected;
    for (const int n : rulesOf(w.listed)) {
        if (n <= 0 || static_cast<std::size_t>(n) >= messages.size())
            ADD_FAILURE() << "no message for rule " << n;
        else
            expected.emplace_back(messages[static_cast<std::size_t>(n)]);
    }
    return expected;
}

// Runs the whole set over the baseline with the row's changes and expects
// exactly the row's messages, in the order the list shows them.
inline void expectWitness(const RuleSet& set, Answers baseline, Messages messages, const Witness& w)
{
    const std::vector<std::string> expected = expectedList(messages, w);
    ErrorList list;
    const SetResult result = runRuleSet(set, answered(baseline, w), list);
    ASSERT_TRUE(result.status) << result.status.message();
    EXPECT_EQ(list.items(), expected);
    EXPECT_EQ(result.passed, expected.empty());
}

// Every row of a table, in one test: a failure names the row.
inline void expectEveryWitness(const RuleSet& set, Answers baseline, Messages messages, Table table)
{
    for (const Witness& w : table) {
        SCOPED_TRACE(::testing::Message() << "rule " << w.rule << " " << w.variant);
        expectWitness(set, baseline, messages, w);
    }
}

// The same row over real table files: each answer written to the table that
// owns it, the set reading them back through the data module.
inline void expectWitnessOverTables(const RuleSet& set, Answers baseline, Messages messages, const Witness& w)
{
    std::map<std::string, std::string> values;
    for (const Answer& a : baseline)
        values[std::string(a.field)] = a.value;
    for (const auto& [field, value] : changes(w.changed))
        values[std::string(field)] = value;
    const paradox_test::TempDir dir;
    const paradox::Status made = makeDataFolder(dir.path, values);
    ASSERT_TRUE(made) << made.message();
    orv::test::ScriptedPrompter prompter;
    store::TDataModuleORV module(prompter);
    const paradox::Status opened = module.open(dir.path);
    ASSERT_TRUE(opened) << opened.message();
    const DataModuleReader reader(module);
    ErrorList list;
    const SetResult result = runRuleSet(set, reader, list);
    ASSERT_TRUE(result.status) << result.status.message();
    EXPECT_EQ(list.items(), expectedList(messages, w));
}

// The baseline, the baseline's rows that change attendance flags and every
// row that sets a field of a named table: where the table a field is read
// from matters. (A data folder costs a durable write per table, so only these.)
inline void expectRoutedRowsOverTables(const RuleSet& set, Answers baseline, Messages messages, Table table)
{
    for (const Witness& w : table) {
        const auto answers = changes(w.changed);
        const auto any = [&answers](auto&& pred) { return std::any_of(answers.begin(), answers.end(), pred); };
        const bool named = any([](const auto& a) { return a.first.find('.') != std::string_view::npos; });
        const bool flags = any([](const auto& a) { return isFlag(a.first); });
        if (!named && !(w.rule == 0 && (w.variant.empty() || flags)))
            continue;
        SCOPED_TRACE(::testing::Message() << "rule " << w.rule << " " << w.variant);
        expectWitnessOverTables(set, baseline, messages, w);
    }
}

// The hospital form's check run over the rows of the second half: from the
// main window the list holds the second half's messages on top of the
// first half's, and just them where the first half adds nothing; from the
// diskette wizard the second half runs only after a first half without
// errors, so where the first half adds messages none of its own shows.
inline void expectSecondHalfAsTheRunSays(Answers baseline, Messages messages, Table table,
                                         std::span<const RowName> firstHalfFires)
{
    for (const Witness& w : table) {
        SCOPED_TRACE(::testing::Message() << "rule " << w.rule << " " << w.variant);
        const bool first = std::any_of(firstHalfFires.begin(), firstHalfFires.end(),
                                       [&w](const RowName& r) { return r.rule == w.rule && r.variant == w.variant; });
        const std::vector<std::string> second = expectedList(messages, w);
        const MemoryReader reader = answered(baseline, w);
        for (const Origin origin : {Origin::MainWindow, Origin::Wizard}) {
            ErrorList list;
            RunOptions options;
            options.origin = origin;
            const RunResult result = runCheck("H", reader, list, options);
            ASSERT_TRUE(result.status) << result.status.message();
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
inline void expectEveryRuleFiresAndIsSilent(const RuleSet& set, Table witnesses, Table variants = {})
{
    const auto lists = [](const Witness& w, int n) {
        const std::vector<int> listed = rulesOf(w.listed);
        return std::find(listed.begin(), listed.end(), n) != listed.end();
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
