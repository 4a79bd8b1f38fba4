// The one grammar of field runs, shared by the schema, the rules, the
// catalogue and the form-type adjustments, and the builder of a table's
// field list from single fields and runs.
//
// A run "Fa..Fb" names every field from Fa to Fb, both of the same length:
//   - counting up in the final letter, all before it equal:
//       V036A..V036J  -> V036A, V036B, ..., V036J (10 names);
//   - counting up in the trailing number, at the same width, optionally
//     followed by the same letters in both (the schema's V1252A..V1254A):
//       V060401..V060432 -> 32 names; V1252A..V1254A -> V1252A, V1253A, V1254A.
// Letters compare without regard to case; the names take the case of Fa.
// Fa..Fa is the one name. Anything else (ends that differ elsewhere, a run
// that counts down, a letter run across letter cases) is not a run.
#pragma once

#include "paradox/status.h"
#include "paradox/table.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv::store {

// The names from `first` to `last` inclusive; empty when they are not a run.
std::vector<std::string> expandRun(std::string_view first, std::string_view last);
// The same, refusing a bad run with a message in Portuguese that names it.
[[nodiscard]] paradox::Status expandRun(std::string_view first, std::string_view last, std::vector<std::string>& out);
// Appends a single name or the names of a run written "Fa..Fb"; a bad run
// appends nothing and is refused.
[[nodiscard]] paradox::Status appendNames(std::string_view item, std::vector<std::string>& out);

class FieldList {
public:
    // Number fields take the format's 8 bytes whatever `size` says.
    FieldList& add(std::string name, paradox::FieldType type, int size = 0);
    FieldList& run(std::string_view first, std::string_view last, paradox::FieldType type, int size = 0);
    std::vector<paradox::FieldDef> take() { return std::move(fields_); }

private:
    std::vector<paradox::FieldDef> fields_;
};

} // namespace orv::store
