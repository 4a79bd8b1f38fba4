#include "paradox/cp1252.h"
#include "paradox/utf8.h"

#include <cstdint>
#include <cstdio>

namespace orv::paradox {
namespace {

// Code points of the bytes 0x80..0x9F; 0 marks the five unassigned ones.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::optional<unsigned char> toByte(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<unsigned char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == cp)
            return static_cast<unsigned char>(0x80 + i);
    // The five unassigned bytes (read back as the C1 controls of the same
    // value) are no character of the code page: never written.
    return std::nullopt;
}

// "“ç” (U+00E7)"; a control character is shown by its code alone.
std::string describe(char32_t cp, std::string_view utf8)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0))
        return code;
    return "\"" + std::string(utf8) + "\" (" + code + ")";
}

} // namespace

std::string cp1252Char(unsigned char byte)
{
    std::string out;
    if (byte >= 0x80 && byte < 0xA0 && kHigh[byte - 0x80] != 0)
        appendUtf8(out, kHigh[byte - 0x80]);
    else
        appendUtf8(out, byte);
    return out;
}

std::optional<std::string> utf8ToCp1252(std::string_view s, std::string* refused)
{
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0;
        int extra = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            return std::nullopt;
        }
        if (extra > 0 && i + static_cast<size_t>(extra) >= s.size())
            return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return std::nullopt;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms are not valid UTF-8.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000))
            return std::nullopt;
        const auto b = toByte(cp);
        if (!b) {
            if (refused)
                *refused = describe(cp, s.substr(i, 1 + extra));
            return std::nullopt;
        }
        out += static_cast<char>(*b);
        i += 1 + extra;
    }
    return out;
}

std::string cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] != 0)
            appendUtf8(out, kHigh[c - 0x80]);
        else
            appendUtf8(out, c);
    }
    return out;
}

} // namespace orv::paradox
