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
    while (rest.size() > 3) {
        const auto comma = rest.find(',');
        const std::string_view name = rest.substr(0, comma);
        const bool outcome = compareText(readField(reader, name), value, op);
        if (first)
            result = outcome;
        else if (connector == "AND")
            result = result && outcome;
        else
            result = result || outcome;
        first = false;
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

std::vector<std::string> expandRange(std::string_view first, std::string_view last)
{
    std::vector<std::string> out;
    if (first.empty() || last.empty())
        return out;
    auto upper = [](unsigned char c) { return static_cast<char>(std::toupper(c)); };
    // Trailing digits: same stem, same width, counting up.
    std::size_t d1 = first.size(), d2 = last.size();
    while (d1 > 0 && std::isdigit(static_cast<unsigned char>(first[d1 - 1])))
        --d1;
    while (d2 > 0 && std::isdigit(static_cast<unsigned char>(last[d2 - 1])))
        --d2;
    const std::size_t w1 = first.size() - d1, w2 = last.size() - d2;
    if (w1 > 0 && w1 == w2) {
        std::string stem1(first.substr(0, d1)), stem2(last.substr(0, d2));
        bool same = stem1.size() == stem2.size();
        for (std::size_t i = 0; same && i < stem1.size(); ++i)
            same = upper(stem1[i]) == upper(stem2[i]);
        if (!same)
            return out;
        long long a = 0, b = 0;
        std::from_chars(first.data() + d1, first.data() + first.size(), a);
        std::from_chars(last.data() + d2, last.data() + last.size(), b);
        for (long long i = a; i <= b; ++i) {
            std::string digits = std::to_string(i);
            if (digits.size() < w1)
                digits.insert(0, w1 - digits.size(), '0');
            out.push_back(stem1 + digits);
        }
        return out;
    }
    // Trailing letter: same stem, counting up one letter.
    if (first.size() != last.size())
        return out;
    const std::size_t n = first.size() - 1;
    for (std::size_t i = 0; i < n; ++i)
        if (upper(first[i]) != upper(last[i]))
            return out;
    const char a = first[n], b = last[n];
    if (!std::isalpha(static_cast<unsigned char>(a)) || !std::isalpha(static_cast<unsigned char>(b)))
        return out;
    for (char c = a; c <= b; ++c)
        out.push_back(std::string(first.substr(0, n)) + c);
    return out;
}

} // namespace orv::check
