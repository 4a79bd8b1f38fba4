// The questionnaire as one JSON document, for support and tests:
//   {"T_CAD": {"NUMCAD": "0211000001", "V024": 12, "V025": null, ...}, ...}
// Every table in schema order with every field in declared order; a blank
// field is null; a table without a record is null. Import takes any subset
// of tables and fields, checks every value first and writes only when all
// of them are acceptable.
#pragma once

#include "paradox/status.h"
#include "store/data_module.h"

#include <string>
#include <string_view>

namespace orv::store {

// The open module's tables as JSON (UTF-8, ending with a newline).
std::string exportJson(TDataModuleORV& dm);

// Writes the values of `document` into each named table's record (appended
// when the table is empty). The field checks are not consulted; the field
// types and widths are. On any refusal nothing is written and the Status
// lists every refused table, field or value.
paradox::Status importJson(TDataModuleORV& dm, std::string_view document);

} // namespace orv::store
