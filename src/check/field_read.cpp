/*
 * Reads the text of a field and turns it into the comparisons and numbers that conditions are
 * built from. readField sends flag names to a fixed table and other names to the reader's own
 * lookup. FieldReader::value lands on the same path for a slot without a table name, so reads by
 * slot and by name agree.
 */
#include "check/field_read.h"

#include "paradox/names.h"

#include <cctype>
#include <charconv>

namespace orv::check {

namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix) { return paradox::startsWithName(s, prefix); }

} // namespace

bool isFlag(std::string_view field)
{
    return startsWithNoCase(field, "PAR_") || startsWithNoCase(field, "SUS_") || startsWithNoCase(field, "CON_");
}

std::string_view flagTable(std::string_view field)
{
    // Four characters are the length of each flag prefix: PAR_AMB leaves AMB, which selects
    // T_0511, while PAR_DIA leaves DIA and gets T_0511A.
    const std::string_view kind = field.size() > 4 ? field.substr(4) : std::string_view{};
    const bool amb = kind.size() == 3 && startsWithNoCase(kind, "AMB");
    return amb ? "T_0511" : "T_0511A";
}

std::string readField(const FieldReader& reader, std::string_view field)
{
    if (isFlag(field))
        return reader.textIn(flagTable(field), field);
    return reader.text(field);
}

bool compareValues(std::string_view text, std::string_view op, const std::vector<std::string>& values)
{
    if (op == "=") {
        for (const auto& v : values)
            if (text == v)
                return true;
        return false;
    }
    if (op == "<>") {
        for (const auto& v : values)
            if (text == v)
                return false;
        // An empty value list therefore gives true here and false for the other operators.
        return true;
    }
    // string_view compares bytes as unsigned char: the byte-wise order.
    const bool after = op == ">";
    // One matching value is enough: "5" is after {"7","3"} because of "3". The order is textual,
    // so "10" comes before "9".
    for (const auto& v : values)
        if (after ? text > std::string_view(v) : text < std::string_view(v))
            return true;
    return false;
}

long long toNumber(std::string_view text)
{
    // Only a whole number counts; blank, a fraction or any other text is 0.
    long long value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars does not accept a leading plus sign.
    if (begin != end && *begin == '+')
        ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // "12.5" stops at the point and an overflowing number sets ec, so both give 0.
    if (ec != std::errc() || ptr != end)
        return 0;
    return value;
}

} // namespace orv::check

namespace orv::check {

std::string_view FieldReader::value(const FieldSlot& slot, std::string& scratch) const
{
    // The view returned points into scratch, which must outlive it.
    scratch = slot.tableName.empty() ? readField(*this, slot.field) : textIn(slot.tableName, slot.field);
    return scratch;
}

} // namespace orv::check
