/*
 * Keeps field values in one map and answers reads from it. Setters and readers build their keys
 * through the same helper, which is what makes differently cased names meet.
 */
#include "check/memory_reader.h"

#include "paradox/names.h"

#include <cctype>

namespace orv::check {

namespace {

std::string key(std::string_view table, std::string_view field)
{
    // Table t_0511 with field par_amb becomes T_0511.PAR_AMB; without a table there is no dot, so
    // plain values cannot collide with table values.
    std::string k;
    if (!table.empty()) {
        k.append(table);
        k += '.';
    }
    k.append(field);
    return paradox::upperCase(k);
}

} // namespace

MemoryReader& MemoryReader::set(std::string_view field, std::string_view value)
{
    values_[key({}, field)] = std::string(value);
    return *this;
}

MemoryReader& MemoryReader::setIn(std::string_view table, std::string_view field, std::string_view value)
{
    values_[key(table, field)] = std::string(value);
    return *this;
}

std::string MemoryReader::text(std::string_view field) const
{
    ++reads_;
    const auto it = values_.find(key({}, field));
    return it == values_.end() ? std::string() : it->second;
}

std::string MemoryReader::textIn(std::string_view table, std::string_view field) const
{
    // Counts one read even when the fallback needs a second lookup.
    ++reads_;
    auto it = values_.find(key(table, field));
    if (it == values_.end())
        it = values_.find(key({}, field));
    return it == values_.end() ? std::string() : it->second;
}

} // namespace orv::check
