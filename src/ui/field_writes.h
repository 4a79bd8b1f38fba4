// Fields written by the program itself rather than typed: one helper for
// "put the record in edit state, set these fields, post", so that every
// such write stops at the first refusal in the same way.
#pragma once

#include "paradox/table.h"

#include <optional>
#include <string>
#include <vector>

namespace orv::ui {

// One field's new value: a text, or null (std::nullopt).
struct FieldValue {
    std::string field;
    std::optional<std::string> value;
};

// Which record a browsing table writes: its current one, or its first
// (a new one when the table is empty). A table already editing writes the
// record it edits.
enum class Record { Current, FirstOrNew };

// Sets each value in order; the first refusal stops and is returned.
paradox::Status setFields(paradox::Table& table, const std::vector<FieldValue>& values);

// Edit state and setFields, without posting: the caller posts.
paradox::Status setFieldsInEdit(paradox::Table& table, const std::vector<FieldValue>& values,
                                Record record = Record::Current);

// Edit state, setFields, post. On a refusal the table stays in edit state
// with the values set before it.
paradox::Status writeFields(paradox::Table& table, const std::vector<FieldValue>& values,
                            Record record = Record::Current);

} // namespace orv::ui
