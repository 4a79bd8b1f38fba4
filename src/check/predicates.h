// Helpers for the named predicates of the rule sets: the same reads and
// numbers as the notation's primitives, so that a rule stated in prose sees
// the fields exactly as a written condition does.
#pragma once

#include "check/rule.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv::check {

// The text of a field: flags (PAR_*, SUS_*, CON_*) from their own table,
// "T_XXXX.F" from that table, every other name from its owner.
std::string readText(const FieldReader& reader, std::string_view field);
bool filled(const FieldReader& reader, std::string_view field);
// Whole value of a text: blank, a fraction or other text counts 0.
long long wholeNumber(std::string_view text);
long long numberOf(const FieldReader& reader, std::string_view field);

// Reads of a field resolved to its slot (PredicateCall::fields), without a
// lookup by name; a view stays valid until the next read into the same scratch.
std::string_view textAt(const FieldReader& reader, const FieldSlot& slot, std::string& scratch);
long long numberAt(const FieldReader& reader, const FieldSlot& slot);
bool filledAt(const FieldReader& reader, const FieldSlot& slot);

// The arguments with ranges "Fa..Fb" expanded into their names.
std::vector<std::string> expandArgs(const std::vector<std::string>& args);
// Whole numbers and ranges of them ("1..16", "7") in the arguments, in order;
// other arguments are left out.
std::vector<int> numbersIn(const std::vector<std::string>& args);
// True when the argument is a field name or a range of them.
bool looksLikeField(std::string_view arg);

} // namespace orv::check
