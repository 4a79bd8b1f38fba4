/*
 * Turns a rule set into condition trees once, then runs them over a reader's answers and lists the
 * message of each rule whose condition holds. A run fetches the compiled set, stops with an error
 * if it has faults, stops quietly if V031 closes the gate, and otherwise walks the rules in order,
 * skipping those whose groups do not hold. Compiled sets sit in one locked cache shared by the
 * threads, behind a small memo per thread. Listed messages keep pointers into that cache.
 */
#include "check/engine.h"

#include "check/answers.h"
#include "check/printable_copy.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

namespace orv::check {

void ErrorList::add(std::string message, MessageSource source)
{
    // Byte-wise order of the UTF-8 texts: plain, locale-free and stable, and
    // for the ASCII prefix "BlocoNN Erro: ..." it is the order of the block
    // numbers and codes. A repeated text goes after its equals.
    const auto at = std::upper_bound(items_.begin(), items_.end(), message);
    // sources_ goes first because inserting into items_ may invalidate the iterator that gives the
    // position. With "A" and "C" listed, "B" gets index 1 in both vectors, so they stay parallel.
    sources_.insert(sources_.begin() + (at - items_.begin()), source);
    items_.insert(at, std::move(message));
}

namespace {

paradox::Status where(const RuleSet& set, const std::string& what, const Compiled& c)
{
    return paradox::Status::error(c.fault.code(), std::string(set.name) + ", " + what + ", posição " +
                                                      std::to_string(c.position) + ": " + c.fault.message());
}

// A field that no table holds would fail the storage's lookup in the middle
// of a run; it is refused once, when the set is compiled.
void unknownFields(const RuleSet& set, const std::string& what, const Compiled& c, std::vector<paradox::Status>& faults)
{
    for (const FieldRef& f : c.fields)
        if (resolveSlot(f.table, f.field).column < 0)
            faults.push_back(paradox::Status::error(paradox::Status::Code::NotFound,
                                                    std::string(set.name) + ", " + what + ": o campo " +
                                                        (f.table.empty() ? "" : f.table + ".") + f.field +
                                                        " não existe em nenhuma tabela do questionário."));
}

std::unique_ptr<CompiledSet> compileSet(const RuleSet& set)
{
    auto out = std::make_unique<CompiledSet>();
    out->set = &set;
    for (const auto& rule : set.rules) {
        const std::string what = "regra " + std::to_string(rule.n);
        out->rules.push_back(compileCondition(rule.when, set.predicates));
        // Only a condition that compiled has its fields checked. A fault does not stop the loop,
        // so one pass gathers those of the whole set.
        if (!out->rules.back().condition)
            out->faults.push_back(where(set, what, out->rules.back()));
        else
            unknownFields(set, what, out->rules.back(), out->faults);
    }
    for (const auto& group : set.groups) {
        const std::string what = "grupo das regras " + std::to_string(group.first) + " a " + std::to_string(group.last);
        out->groups.push_back(compileCondition(group.when, set.predicates));
        if (!out->groups.back().condition)
            out->faults.push_back(where(set, what, out->groups.back()));
        else
            unknownFields(set, what, out->groups.back(), out->faults);
    }
    out->groupsOf.resize(set.rules.size());
    // Both ends of a group's range count: with first 10 and last 20, rule 20 is inside and 21 is
    // not. Where ranges overlap, a rule lists each group.
    for (std::size_t i = 0; i < set.rules.size(); ++i)
        for (std::size_t g = 0; g < set.groups.size(); ++g)
            if (set.rules[i].n >= set.groups[g].first && set.rules[i].n <= set.groups[g].last)
                out->groupsOf[i].push_back(g);
    out->gate = resolveSlot({}, "V031");
    return out;
}

} // namespace

const CompiledSet& compiled(const RuleSet& set)
{
    // Compiled sets live as long as the program, so each thread may keep
    // the few it uses without taking the lock again on every run.
    struct Seen {
        const RuleSet* set = nullptr;
        const CompiledSet* compiled = nullptr;
    };
    // The address is the key, so a RuleSet must stay alive and unchanged once compiled. Unused
    // entries hold null and match nothing; a ninth set overwrites the first entry, which costs
    // only another map lookup.
    thread_local std::array<Seen, 8> seen{};
    thread_local std::size_t next = 0;
    for (const Seen& s : seen)
        if (s.set == &set)
            return *s.compiled;

    static std::mutex mutex;
    static std::map<const RuleSet*, std::unique_ptr<CompiledSet>> cache;
    const CompiledSet* out = nullptr;
    {
        std::lock_guard lock(mutex);
        auto& slot = cache[&set];
        // Compiling under the lock makes a second thread wait instead of compiling the same set
        // again. A set with faults is kept too.
        if (!slot)
            slot = compileSet(set);
        out = slot.get();
    }
    seen[next] = {&set, out};
    next = (next + 1) % seen.size();
    return *out;
}

namespace {

// The skeleton, over the reader's own type so that Answers is read by index.
template <class Reader>
void runRules(const CompiledSet& cs, const Reader& reader, ErrorList& list, const RunHooks& hooks, SetResult& result)
{
    const RuleSet& set = *cs.set;
    // Each group's condition is evaluated once, when its first rule comes up.
    constexpr std::size_t fewGroups = 16;
    signed char stateFew[fewGroups];
    std::vector<signed char> stateMany;
    signed char* groupState = stateFew;
    if (set.groups.size() > fewGroups) {
        stateMany.resize(set.groups.size());
        groupState = stateMany.data();
    }
    std::fill(groupState, groupState + set.groups.size(), static_cast<signed char>(-1)); // -1 not yet, 0 false, 1 true

    for (std::size_t i = 0; i < set.rules.size(); ++i) {
        const Rule& rule = set.rules[i];
        bool skipped = false;
        // Every group the rule lies in must hold. The first false one ends the search, leaving
        // later groups unevaluated until another rule needs them.
        for (const std::size_t g : cs.groupsOf[i]) {
            if (groupState[g] < 0)
                groupState[g] = cs.groups[g].condition->eval(reader) ? 1 : 0;
            if (groupState[g] == 0) {
                skipped = true;
                break;
            }
        }
        if (skipped)
            continue;
        // A true condition means the rule is broken. The pointer needs no null test, since
        // runRuleSet turns away a set with faults.
        if (cs.rules[i].condition->eval(reader)) {
            list.add(std::string(rule.message), {set.name, rule.n, &cs.rules[i].fields});
            result.passed = false;
        }
        if (hooks.step)
            for (int s = 0; s < rule.steps; ++s)
                hooks.step();
    }
}

} // namespace

SetResult runRuleSet(const RuleSet& set, const FieldReader& reader, ErrorList& list, const RunHooks& hooks)
{
    SetResult result;
    const CompiledSet& cs = compiled(set);
    if (!cs.ok()) {
        result.passed = false;
        result.status = paradox::Status::error(cs.faults.front().code(),
                                               "Regras com erro de escrita: " + cs.faults.front().message());
        return result;
    }

    const auto* answers = dynamic_cast<const Answers*>(&reader);
    std::string scratch;
    // The view may point into scratch, which therefore has to outlive the comparisons below.
    const std::string_view v031 = answers ? answers->at(cs.gate) : reader.value(cs.gate, scratch);
    if (v031 == "3" || v031 == "4") {
        result.gated = true;
        return result;
    }

    if (answers)
        runRules(cs, *answers, list, hooks, result);
    else
        runRules(cs, reader, list, hooks, result);

    // The whole list is written, including messages it held before this run. A failed copy leaves
    // passed and status as they are.
    if (!hooks.copyFolder.empty()) {
        result.copyStatus = writePrintableCopy(hooks.copyFolder, list.items());
    }
    return result;
}

FiringFields firingFields(const RuleSet& set, int rule, const FieldReader& reader)
{
    FiringFields out;
    const CompiledSet& c = compiled(set);
    for (std::size_t i = 0; i < set.rules.size() && i < c.rules.size(); ++i) {
        const Condition* condition = c.rules[i].condition.get();
        // Sets with faults are not refused here, so the condition may be null. It must hold before
        // explain is asked for the outcome true.
        if (set.rules[i].n == rule && condition && condition->eval(reader))
            condition->explain(reader, true, out);
    }
    return out;
}

} // namespace orv::check
