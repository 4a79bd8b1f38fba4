// Builds a table's field list the way the questionnaire names its items:
// single fields and unbroken runs such as V030801..V030817 (counting up in
// the varying digits) or V036A..V036J (counting up in the final letter).
#pragma once

#include "paradox/table.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv::store {

// The names from `first` to `last` inclusive. Both must have the same
// length and differ either in the final letter or in one group of digits
// (an equal trailing letter is allowed: V1252A..V1254A). Empty when the two
// names do not form such a run.
std::vector<std::string> expandRun(std::string_view first, std::string_view last);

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
