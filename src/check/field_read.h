// Internal helpers of the engine shared by the primitives and the compiled
// conditions: one read of a field and the text and number comparisons.
#pragma once

#include "check/rule.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv::check {

// True for the attendance flags (PAR_*, SUS_*, CON_*), which carry no
// block number and are read from their own table.
bool isFlag(std::string_view field);
// The table a flag lives in: "T_0511" for the out-patient ones (…_AMB),
// "T_0511A" for all others.
std::string_view flagTable(std::string_view field);

// One read: flags from their table, every other name from its owner.
std::string readField(const FieldReader& reader, std::string_view field);

// "=" : equal; any other operator: differs.
inline bool compareText(std::string_view text, std::string_view value, std::string_view op)
{
    return op == "=" ? text == value : text != value;
}
// ComparaValores on a text already read.
bool compareValues(std::string_view text, std::string_view op, const std::vector<std::string>& values);
// Whole value of a field's text; blank, a fraction or other text counts 0.
long long toNumber(std::string_view text);

} // namespace orv::check
