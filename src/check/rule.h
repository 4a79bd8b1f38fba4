// A rule set is a table of rows in run order, each row a message and the
// condition under which it is raised, written in the catalogue's own
// notation (all[...], any[...], in/notin, ranges Fa..Fb, num(), sum(),
// and/or/not). Conditions are compiled once, on first use of the set.
//
// Rules that the catalogue states in prose use a named predicate inside the
// condition: "@Name" or "@Name(arg1,arg2)", listed in the rule set's own
// predicate table (helpers for writing them: check/predicates.h). A direct
// read of a field from a given table is written "T_0104.V012"; the
// attendance flags (PAR_AMB, …) are always read from their own table.
#pragma once

#include "store/fwd.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv::check {

// A field a compiled condition reads, resolved once when the rule set is
// compiled: the table and column of the schema it lies in (column -1 when
// the schema lacks it), and the name it was written with.
struct FieldSlot {
    store::TableId table{};
    int column = -1;
    std::string tableName; // "" : read through the owner of the name (TabelaDoCampo)
    std::string field;     // upper case
};

// What a rule reads: the text of a field of the questionnaire's one record,
// as the storage renders it (blank -> "", whole numbers as plain digits).
class FieldReader {
public:
    virtual ~FieldReader() = default;
    // From the table that owns the name (TabelaDoCampo); case-insensitive.
    virtual std::string text(std::string_view field) const = 0;
    // From the named table ("T_0104", "T_0511A"), for direct reads and flags.
    virtual std::string textIn(std::string_view table, std::string_view field) const = 0;
    // The text at a resolved slot, valid until the next call with the same
    // scratch. By default it asks by name; a reader that holds the values by
    // slot (Answers) answers without a lookup.
    virtual std::string_view value(const FieldSlot& slot, std::string& scratch) const;
};

// A named predicate for a rule that the catalogue states in prose, called
// from a condition as "@Name" or "@Name(arg1,arg2)".
using PredicateFn = bool (*)(const FieldReader& reader, const std::vector<std::string>& args);
// The fields a call reads, for the test that every named field exists. When
// absent, the arguments that look like field names ("V036A", "V036A..V036J",
// "T_0104.V012") are taken as the fields.
using PredicateFieldsFn = std::vector<std::string> (*)(const std::vector<std::string>& args);
// A call as compiled: its arguments as written, and the fields it reads (as
// the predicate's `fields` lists them, in that order) resolved to slots once,
// so that the predicate reads them without a lookup by name.
struct PredicateCall {
    const std::vector<std::string>& args;
    const std::vector<FieldSlot>& fields;
};
using PreparedFn = bool (*)(const FieldReader& reader, const PredicateCall& call);
struct Predicate {
    std::string_view name;
    PredicateFn fn = nullptr; // by name; used when `prepared` is absent
    PredicateFieldsFn fields = nullptr;
    PreparedFn prepared = nullptr; // by slot, over `fields`
};

struct Rule {
    int n = 0;                // number in the catalogue (run order)
    std::string_view message; // exact text added to the error list
    std::string_view when;    // condition, catalogue notation
    int steps = 1;            // progress steps after this rule (0: shares the next rule's step)
};

// A group heading: rules first..last (by n) run only when `when` holds;
// otherwise they are skipped without progress steps.
struct Group {
    std::string_view when;
    int first = 0;
    int last = 0;
};

struct RuleSet {
    std::string_view name; // "CriticaS", "CriticaD", "CriticaH1", "CriticaH2"
    std::vector<Rule> rules;
    std::vector<Group> groups;
    std::vector<Predicate> predicates; // the named predicates its conditions call
};

// The four rule sets, each defined in its own file under check/rules/.
const RuleSet& criticaS();
const RuleSet& criticaD();
const RuleSet& criticaH1();
const RuleSet& criticaH2();

} // namespace orv::check
