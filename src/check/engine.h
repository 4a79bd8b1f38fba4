// The engine that runs a rule set: conditions compiled from the catalogue's
// notation into evaluable trees (once per set), the sorted error list, and
// the skeleton of every rule set (result flag, the outer gate on V031, one
// progress step per rule, the printable copy rebuilt at the end).
#pragma once

#include "check/rule.h"
#include "paradox/status.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::check {

// A field that a condition names: table "" means the owner of the name
// (TabelaDoCampo); otherwise the table it is read from directly.
struct FieldRef {
    std::string table;
    std::string field;
};

class Answers; // check/answers.h

// The fields that make a condition hold over given answers, as far as the
// notation tells: those read by a test against the empty text ('' in the
// list), split into the empty ones (an answer is required) and the filled
// ones (none may be given). Tests against other values, num(), sum() and
// named predicates say nothing, so a rule made only of those is unknown.
struct FiringFields {
    std::vector<FieldRef> empty;
    std::vector<FieldRef> filled;
    bool known() const { return !empty.empty() || !filled.empty(); }
};

// One compiled condition, its fields resolved to slots. Evaluating reads the
// fields anew on every call: over Answers by index, over any other reader
// through FieldReader::value().
class Condition {
public:
    virtual ~Condition() = default;
    virtual bool eval(const FieldReader& reader) const = 0;
    virtual bool eval(const Answers& answers) const = 0;
    // Adds to `out` the fields that make this condition come out `outcome`
    // (which it does over `reader`). Off the run's path: only asked when a
    // clerk opens a line of the error list.
    virtual void explain(const FieldReader& reader, bool outcome, FiringFields& out) const
    {
        (void)reader;
        (void)outcome;
        (void)out;
    }
};

struct Compiled {
    std::unique_ptr<Condition> condition; // null when the text does not compile
    std::vector<FieldRef> fields;         // every field named, in order of appearance
    paradox::Status fault;                // what is wrong, in Portuguese (ok when it compiled)
    std::size_t position = 0;             // byte offset in the text where the fault lies
};

// Compiles one condition; `predicates` are the named predicates it may call.
Compiled compileCondition(std::string_view when, const std::vector<Predicate>& predicates);

// A whole rule set compiled once. `faults` names the set, the rule (or the
// group) and the position of every condition that did not compile.
struct CompiledSet {
    const RuleSet* set = nullptr;
    std::vector<Compiled> rules;  // parallel to set->rules
    std::vector<Compiled> groups; // parallel to set->groups
    std::vector<paradox::Status> faults;
    bool ok() const { return faults.empty(); }
    // Per rule, the groups it lies in (indexes into `groups`), worked out once.
    std::vector<std::vector<std::size_t>> groupsOf;
    FieldSlot gate; // V031, the condition of operation
};

// Compiled on first use and kept for the life of the program.
const CompiledSet& compiled(const RuleSet& set);

// The rule behind a message of a run: its set, its number and the fields
// its condition names (kept by the compiled set for the program's life).
struct MessageSource {
    std::string_view set;
    int rule = 0;
    const std::vector<FieldRef>* fields = nullptr;
};

// Over `reader`, the fields that make rule `rule` (by number) of `set` fire,
// in the order its condition names them, each once. Unknown (known() false)
// when the rule does not fire, does not exist, or fires for reasons the
// notation cannot point at.
FiringFields firingFields(const RuleSet& set, int rule, const FieldReader& reader);

// The error list: kept sorted by text in byte-wise order of the UTF-8
// texts (the order of the list box the messages appear in); identical
// texts are kept, each as its own line. Each line remembers the rule that
// added it, when one did.
class ErrorList {
public:
    void add(std::string message, MessageSource source = {});
    void clear()
    {
        items_.clear();
        sources_.clear();
    }
    bool empty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }
    const std::vector<std::string>& items() const { return items_; }
    // Parallel to items().
    const MessageSource& source(std::size_t i) const { return sources_.at(i); }

private:
    std::vector<std::string> items_;
    std::vector<MessageSource> sources_;
};

// What a rule set run needs besides the fields.
struct RunHooks {
    std::function<void()> step; // one progress step (may be empty)
    // Folder where the printable copy (LISTAGEM.CDS) is rebuilt at the end of
    // a run that passed the gate; empty: no copy is written.
    std::string copyFolder;
};

struct SetResult {
    bool passed = true;         // true when the run added no message
    bool gated = false;         // V031 "3"/"4": no rule ran
    paradox::Status status;     // failed when the run could not be done (a rule that does not compile)
    paradox::Status copyStatus; // failed when the printable copy could not be written (the run is complete)
};

// Runs one rule set over the reader, adding broken rules to `list`. Any
// reader will do; over Answers (check/answers.h) no field is looked up by
// name. Safe to call from several threads at once, each with its own list.
SetResult runRuleSet(const RuleSet& set, const FieldReader& reader, ErrorList& list, const RunHooks& hooks = {});

} // namespace orv::check
