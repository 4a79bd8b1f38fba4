// Windows-1252 on disk, UTF-8 in memory: the two conversions the table files
// need. A character that Windows-1252 cannot hold is refused, never replaced.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv::paradox {

// UTF-8 -> Windows-1252; nullopt when the text is not valid UTF-8 or holds a
// character outside Windows-1252 (the five unassigned bytes included). Then
// `refused`, when given, names the first such character ("\"€\" (U+20AC)",
// "U+0081"); it stays empty for text that is not UTF-8.
std::optional<std::string> utf8ToCp1252(std::string_view utf8, std::string* refused = nullptr);

// One Windows-1252 byte as UTF-8 (the unassigned ones as C1 controls).
std::string cp1252Char(unsigned char byte);

// Windows-1252 -> UTF-8. The five unassigned bytes map to the C1 controls of
// the same value so that nothing read from a file is lost.
std::string cp1252ToUtf8(std::string_view bytes);

} // namespace orv::paradox
