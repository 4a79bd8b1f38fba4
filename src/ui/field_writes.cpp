/*
 * Layers three steps so that a caller can stop before the post: bring the table into a writable
 * state, set the values, post. A Status tested as a bool decides whether the next step runs, and
 * the first failing one is handed back unchanged.
 */
#include "ui/field_writes.h"

namespace orv::ui {

namespace {

paradox::Status editState(paradox::Table& t, Record record)
{
    if (t.state() == paradox::State::Edit || t.state() == paradox::State::Insert)
        return paradox::Status::ok();
    // FirstOrNew matters only while browsing: a table in Edit or Insert has already returned, so
    // its pending record is not left for another.
    if (record == Record::FirstOrNew && t.state() == paradox::State::Browse) {
        // An empty table has no record to edit, so append() opens one and edit() is not called.
        if (t.isEmpty())
            return t.append();
        t.first();
    }
    return t.edit();
}

} // namespace

paradox::Status setFields(paradox::Table& table, const std::vector<FieldValue>& values)
{
    for (const FieldValue& v : values) {
        paradox::Status s = v.value ? table.setString(v.field, *v.value) : table.setNull(v.field);
        if (!s)
            return s;
    }
    return paradox::Status::ok();
}

paradox::Status setFieldsInEdit(paradox::Table& table, const std::vector<FieldValue>& values, Record record)
{
    paradox::Status s = editState(table, record);
    if (s)
        s = setFields(table, values);
    return s;
}

paradox::Status writeFields(paradox::Table& table, const std::vector<FieldValue>& values, Record record)
{
    paradox::Status s = setFieldsInEdit(table, values, record);
    if (s)
        s = table.post();
    return s;
}

} // namespace orv::ui
