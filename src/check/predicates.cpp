/*
 * Gives named predicates their field reads and the parsing of their arguments. Reads by name pass
 * through readText and reads by slot through FieldReader::value, and both end in the same number
 * conversion. Argument texts are sorted by shape: names and name ranges on one side, whole numbers
 * and number ranges on the other.
 */
#include "check/predicates.h"

#include "check/field_read.h"
#include "check/primitives.h"
#include "paradox/names.h"
#include "store/field_runs.h"

#include <cctype>
#include <charconv>

namespace orv::check {

namespace {

bool isName(std::string_view s)
{
    // The minimum of four characters also lets looksLikeField index the second character after
    // this test.
    if (s.size() < 4 || !std::isalpha(static_cast<unsigned char>(s[0])))
        return false;
    for (const char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

bool isNumber(std::string_view s, int& out)
{
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text has to be consumed, so "12a" fails although from_chars has already stored 12
    // in out.
    return !s.empty() && ec == std::errc() && ptr == s.data() + s.size();
}

} // namespace

std::string readText(const FieldReader& reader, std::string_view field)
{
    // "T_0104.V012" is split into table T_0104 and field V012; an explicit table bypasses the flag
    // rule of readField.
    const auto dot = field.find('.');
    if (dot != std::string_view::npos)
        return reader.textIn(field.substr(0, dot), field.substr(dot + 1));
    return readField(reader, field);
}

bool filled(const FieldReader& reader, std::string_view field) { return !readText(reader, field).empty(); }

long long wholeNumber(std::string_view text) { return toNumber(text); }

long long numberOf(const FieldReader& reader, std::string_view field) { return toNumber(readText(reader, field)); }

std::string_view textAt(const FieldReader& reader, const FieldSlot& slot, std::string& scratch)
{
    return reader.value(slot, scratch);
}

long long numberAt(const FieldReader& reader, const FieldSlot& slot)
{
    std::string scratch;
    return toNumber(reader.value(slot, scratch));
}

bool filledAt(const FieldReader& reader, const FieldSlot& slot)
{
    // A local scratch suffices because the view is used up before the function returns.
    std::string scratch;
    return !reader.value(slot, scratch).empty();
}

std::vector<std::string> expandArgs(const std::vector<std::string>& args)
{
    std::vector<std::string> out;
    for (const auto& a : args) {
        const auto dots = a.find("..");
        // Only a range that starts with a name is expanded; "1..16" passes through unchanged for
        // numbersIn.
        if (dots != std::string::npos && isName(a.substr(0, dots))) {
            for (auto& n : store::expandRun(a.substr(0, dots), a.substr(dots + 2)))
                out.push_back(std::move(n));
        } else {
            out.push_back(a);
        }
    }
    return out;
}

std::vector<int> numbersIn(const std::vector<std::string>& args)
{
    std::vector<int> out;
    for (const auto& a : args) {
        const std::string_view s(a);
        const auto dots = s.find("..");
        int x = 0, y = 0;
        if (dots != std::string_view::npos) {
            // Both ends count: "1..3" adds 1, 2 and 3, while "5..3" adds nothing.
            if (isNumber(s.substr(0, dots), x) && isNumber(s.substr(dots + 2), y))
                for (int i = x; i <= y; ++i)
                    out.push_back(i);
        } else if (isNumber(s, x)) {
            out.push_back(x);
        }
    }
    return out;
}

bool looksLikeField(std::string_view arg)
{
    const auto dots = arg.find("..");
    if (dots != std::string_view::npos)
        return isName(arg.substr(0, dots)) && isName(arg.substr(dots + 2));
    const auto dot = arg.find('.');
    if (dot != std::string_view::npos)
        return isName(arg.substr(0, dot)) && isName(arg.substr(dot + 1));
    // Field names of the questionnaire: V + block digits, or the flags.
    return isName(arg) &&
           ((paradox::upperAscii(arg[0]) == 'V' && std::isdigit(static_cast<unsigned char>(arg[1]))) || isFlag(arg));
}

} // namespace orv::check
