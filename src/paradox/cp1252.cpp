/*
 * Forwards the three conversions to the general code page functions, fixed at page 1252.
 */
#include "paradox/cp1252.h"

#include "paradox/codepage.h"

namespace orv::paradox {

std::string cp1252Char(unsigned char byte)
{
    // The explicit length 1 lets a zero byte count as a character.
    return toUtf8(1252, std::string_view(reinterpret_cast<const char*>(&byte), 1));
}

std::optional<std::string> utf8ToCp1252(std::string_view utf8, std::string* refused)
{
    return fromUtf8(1252, utf8, refused);
}

std::string cp1252ToUtf8(std::string_view bytes) { return toUtf8(1252, bytes); }

} // namespace orv::paradox
