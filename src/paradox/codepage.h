// Text in a table's code page on disk, UTF-8 in memory. The conversions are
// the C library's (iconv), which knows the DOS and Windows pages Paradox
// tables carry (437, 850, 852, 860, 865, 1250 to 1258 and more). A character
// the page cannot hold is refused, never replaced; a byte the page does not
// define reads as the code point of the same value, so nothing is lost.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv::paradox {

constexpr int kDefaultCodePage = 1252;

// Whether the C library converts this code page.
bool codePageKnown(int codePage);

// Bytes in `codePage` -> UTF-8. Pure ASCII is returned as is.
std::string toUtf8(int codePage, std::string_view bytes);

// UTF-8 -> bytes in `codePage`; nullopt when the text is not valid UTF-8 or
// holds a character outside the page. Then `refused`, when given, names the
// first such character ("\"€\" (U+20AC)", "U+0081"); it stays empty for text
// that is not UTF-8.
std::optional<std::string> fromUtf8(int codePage, std::string_view utf8, std::string* refused = nullptr);

} // namespace orv::paradox
