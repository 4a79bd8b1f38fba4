// The two comparison primitives of the rules and the number helpers that
// conditions and named predicates share. Every call reads the fields anew.
#pragma once

#include "check/rule.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv::check {

// Field list "F1,F2,..." (no blanks); connector "AND"/"OR"; operator "="/"<>".
// Every listed field is read and compared; no early exit.
bool ComparaCampos(const FieldReader& reader, std::string_view list, std::string_view value, std::string_view connector,
                   std::string_view op);
// Operator "=", "<>", ">" or "<" against one or more values (byte-wise order).
bool ComparaValores(const FieldReader& reader, std::string_view field, std::string_view op,
                    const std::vector<std::string>& values);

// Integer value of a field; blank counts 0.
long long num(const FieldReader& reader, std::string_view field);
// Sum of num() over the fields, in full width; blank adds nothing.
long long sum(const FieldReader& reader, const std::vector<std::string>& fields);

} // namespace orv::check
