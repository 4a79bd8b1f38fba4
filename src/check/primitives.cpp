/*
 * Evaluates a comparison over a field list or a value list, and adds up fields as whole numbers.
 * Every read goes through readField, so flags come from their own table here too.
 */
#include "check/primitives.h"

#include "check/field_read.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace orv::check {

bool ComparaCampos(const FieldReader& reader, std::string_view list, std::string_view value, std::string_view connector,
                   std::string_view op)
{
    // A list that names no field yields false; no rule set passes one.
    bool result = false;
    bool first = true;
    std::string_view rest = list;
    // Stops when three or fewer characters remain, so a trailing comma adds no blank name.
    while (rest.size() > 3) {
        const auto comma = rest.find(',');
        const std::string_view name = rest.substr(0, comma);
        const bool outcome = compareText(readField(reader, name), value, op);
        // The first outcome replaces the initial false, which would otherwise make every AND list
        // false.
        if (first)
            result = outcome;
        else if (connector == "AND")
            result = result && outcome;
        else
            result = result || outcome;
        first = false;
        // Without a further comma, substr above has taken the whole remainder, and the empty rest
        // ends the loop.
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    return result;
}

bool ComparaValores(const FieldReader& reader, std::string_view field, std::string_view op,
                    const std::vector<std::string>& values)
{
    return compareValues(readField(reader, field), op, values);
}

long long num(const FieldReader& reader, std::string_view field) { return toNumber(readField(reader, field)); }

long long sum(const FieldReader& reader, const std::vector<std::string>& fields)
{
    // Full width: a 16-bit total would wrap and refuse right totals above 65535.
    long long total = 0;
    for (const auto& f : fields)
        total += num(reader, f);
    return total;
}

} // namespace orv::check
