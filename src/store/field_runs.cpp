/*
 * Turns the two ends of a run into its list of names and builds field lists from such runs. The
 * expandRun that returns a vector does the work and marks a bad run by an empty list; the other
 * overload turns that into a Status, and appendNames splits the written form before calling it.
 * FieldList::run uses the plain list and sends each name through add.
 */
#include "store/field_runs.h"

#include "paradox/names.h"

#include <charconv>
#include <cstdio>

namespace orv::store {

using paradox::sameName;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLetter(char c) { return isLower(c) || isUpper(c); }

} // namespace

std::vector<std::string> expandRun(std::string_view first, std::string_view last)
{
    std::vector<std::string> out;
    if (first.size() != last.size() || first.empty())
        return out;
    const std::size_t n = first.size();
    // A run in the final letter: V036A..V036J.
    const char a = first[n - 1], b = last[n - 1];
    // V036A..V036J is handled here because only the last letter differs. V1252A..V1254A is not,
    // since V1252 and V1254 differ, and falls through to the number case.
    if (sameName(first.substr(0, n - 1), last.substr(0, n - 1)) && isLetter(a) && isLetter(b)) {
        if (isLower(a) != isLower(b) || a > b)
            return out;
        for (char c = a; c <= b; ++c)
            out.push_back(std::string(first.substr(0, n - 1)) + c);
        return out;
    }
    // A run in the trailing number, possibly followed by the same letters.
    std::size_t end = n;
    while (end > 0 && isLetter(first[end - 1]))
        --end;
    if (!sameName(first.substr(end), last.substr(end)))
        return out;
    std::size_t start = end;
    // Moves left only while both ends have a digit, so the number covers the same stretch in both.
    // For V1252A and V1254A, end is 5 and start stops at 1, giving 1252 and 1254.
    while (start > 0 && isDigit(first[start - 1]) && isDigit(last[start - 1]))
        --start;
    // At most nine digits, so the values fit a 32-bit long and the text fits the 16-byte buffer
    // below.
    if (start == end || end - start > 9 || !sameName(first.substr(0, start), last.substr(0, start)))
        return out;
    const std::string_view da = first.substr(start, end - start), db = last.substr(start, end - start);
    long from = 0, to = 0;
    std::from_chars(da.data(), da.data() + da.size(), from);
    std::from_chars(db.data(), db.data() + db.size(), to);
    const std::string prefix(first.substr(0, start)), suffix(first.substr(end));
    // A run that counts down never enters the loop, so the list stays empty. The padding keeps the
    // zeros: 060401 goes through 60401 and comes out as 060401.
    for (long i = from; i <= to; ++i) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%0*ld", static_cast<int>(da.size()), i);
        out.push_back(prefix + digits + suffix);
    }
    return out;
}

paradox::Status expandRun(std::string_view first, std::string_view last, std::vector<std::string>& out)
{
    std::vector<std::string> names = expandRun(first, last);
    if (names.empty())
        return paradox::Status::error(paradox::Status::Code::InvalidValue,
                                      "Intervalo de campos inválido: " + std::string(first) + ".." + std::string(last) +
                                          ".");
    // Reached only with the whole run expanded, so a refused run leaves out unchanged.
    out.insert(out.end(), std::make_move_iterator(names.begin()), std::make_move_iterator(names.end()));
    return {};
}

paradox::Status appendNames(std::string_view item, std::vector<std::string>& out)
{
    const std::size_t dots = item.find("..");
    if (dots == std::string_view::npos) {
        out.emplace_back(item);
        return {};
    }
    return expandRun(item.substr(0, dots), item.substr(dots + 2), out);
}

FieldList& FieldList::add(std::string name, paradox::FieldType type, int size)
{
    if (type == paradox::FieldType::Number)
        size = 8;
    fields_.push_back(paradox::FieldDef{std::move(name), type, size});
    return *this;
}

FieldList& FieldList::run(std::string_view first, std::string_view last, paradox::FieldType type, int size)
{
    for (auto& name : expandRun(first, last))
        add(std::move(name), type, size);
    return *this;
}

} // namespace orv::store
