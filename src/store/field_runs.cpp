#include "store/field_runs.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace orv::store {

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool isAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

} // namespace

std::vector<std::string> expandRun(std::string_view first, std::string_view last)
{
    std::vector<std::string> out;
    if (first.size() != last.size() || first.empty())
        return out;
    const std::size_t n = first.size();
    // A run in the final letter: V036A..V036J.
    if (first.substr(0, n - 1) == last.substr(0, n - 1) && isAlpha(first[n - 1]) && isAlpha(last[n - 1])) {
        for (char c = first[n - 1]; c <= last[n - 1]; ++c)
            out.push_back(std::string(first.substr(0, n - 1)) + c);
        return out;
    }
    // A run in a group of digits, possibly followed by a fixed letter.
    std::size_t end = n;
    if (isAlpha(first[n - 1])) {
        if (first[n - 1] != last[n - 1])
            return out;
        --end;
    }
    std::size_t start = end;
    while (start > 0 && isDigit(first[start - 1]) && isDigit(last[start - 1]))
        --start;
    if (start == end || first.substr(0, start) != last.substr(0, start))
        return out;
    // Keep the shared leading digits out of the counter so the zero padding
    // is that of the names themselves.
    std::size_t p = start;
    while (p < end && first[p] == last[p])
        ++p;
    if (p == end)
        return {std::string(first)};
    const std::string_view a = first.substr(p, end - p), b = last.substr(p, end - p);
    int from = 0, to = 0;
    std::from_chars(a.data(), a.data() + a.size(), from);
    std::from_chars(b.data(), b.data() + b.size(), to);
    const std::string prefix(first.substr(0, p)), suffix(first.substr(end));
    for (int i = from; i <= to; ++i) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%0*d", static_cast<int>(a.size()), i);
        out.push_back(prefix + digits + suffix);
    }
    return out;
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
