#include "catalogue/catalogue.h"

#include "paradox/names.h"

#include <cctype>

namespace orv::catalogue {

std::string itemNumber(std::string_view field)
{
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // V + two block digits + at least one item digit.
    if (field.size() < 4 || (field[0] != 'V' && field[0] != 'v') || !digit(field[1]) || !digit(field[2]))
        return {};
    std::size_t end = 3;
    while (end < field.size() && digit(field[end]))
        ++end;
    std::string_view digits = field.substr(3, end - 3);
    if (digits.empty())
        return {};

    std::string number;
    if (digits.size() >= 4) {
        number = std::string(digits.substr(digits.size() - 2)); // item and sub-item: the sub-item
    } else {
        const int value = std::stoi(std::string(digits));
        number = std::to_string(value);
        if (number.size() < 2)
            number.insert(0, 1, '0');
    }
    // One trailing letter splits the item ("21b"); a longer suffix is a word (DDD, ESP) and shows nothing.
    std::string_view rest = field.substr(end);
    if (rest.size() == 1 && std::isalpha(static_cast<unsigned char>(rest[0])))
        number += paradox::lowerAscii(rest[0]);
    return number;
}

} // namespace orv::catalogue
