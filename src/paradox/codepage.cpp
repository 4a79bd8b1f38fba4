#include "paradox/codepage.h"

#include "paradox/utf8.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <unordered_map>

namespace orv::paradox {
namespace {

const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

// What one byte of a page of one byte per character reads as, in UTF-8.
struct HighByte {
    uint8_t size = 0;
    char bytes[15] = {};
};

// Opening a descriptor costs far more than a short conversion, and a
// descriptor keeps state: each thread keeps its own, one pair per page.
class Converters {
public:
    ~Converters()
    {
        for (auto& [page, pair] : pairs_) {
            if (pair.decode != kNone)
                iconv_close(pair.decode);
            if (pair.encode != kNone)
                iconv_close(pair.encode);
        }
    }
    iconv_t decoder(int page) { return get(page).decode; }
    iconv_t encoder(int page) { return get(page).encode; }
    // For a page of one byte per character: what iconv makes of each byte
    // from 0x80 up, asked once; null for a page of several bytes per
    // character (or one iconv does not know).
    const HighByte* highBytes(int page)
    {
        Pair& p = get(page);
        if (!p.probed) {
            p.probed = true;
            p.singleByte = p.decode != kNone && probe(p);
        }
        return p.singleByte ? p.high : nullptr;
    }

private:
    struct Pair {
        iconv_t decode = kNone;
        iconv_t encode = kNone;
        bool probed = false;
        bool singleByte = false;
        HighByte high[128];
    };
    static bool probe(Pair& p)
    {
        for (int b = 0x80; b <= 0xFF; ++b) {
            char in = static_cast<char>(b);
            char out[16];
            char* from = &in;
            char* to = out;
            size_t inLeft = 1, outLeft = sizeof out;
            iconv(p.decode, nullptr, nullptr, nullptr, nullptr);
            std::string slot;
            if (iconv(p.decode, &from, &inLeft, &to, &outLeft) != static_cast<size_t>(-1) && inLeft == 0) {
                slot.assign(out, sizeof out - outLeft);
            } else if (errno == EILSEQ) {
                appendUtf8(slot, static_cast<char32_t>(b)); // a byte the page leaves undefined
            } else {
                return false; // the lead byte of a longer character
            }
            HighByte& h = p.high[b - 0x80];
            if (slot.size() > sizeof h.bytes)
                return false;
            h.size = static_cast<uint8_t>(slot.size());
            std::memcpy(h.bytes, slot.data(), slot.size());
        }
        return true;
    }
    Pair& get(int page)
    {
        // Tables are read one at a time: the last page asked is the next.
        if (last_ && lastPage_ == page)
            return *last_;
        Pair& p = lookup(page);
        lastPage_ = page;
        last_ = &p;
        return p;
    }
    Pair& lookup(int page)
    {
        auto it = pairs_.find(page);
        if (it != pairs_.end())
            return it->second;
        Pair p;
        if (page > 0 && page < 100000) {
            const std::string name = "CP" + std::to_string(page);
            p.decode = iconv_open("UTF-8", name.c_str());
            p.encode = iconv_open(name.c_str(), "UTF-8");
        }
        return pairs_.emplace(page, p).first->second;
    }
    std::unordered_map<int, Pair> pairs_; // references stay valid as it grows
    int lastPage_ = 0;
    Pair* last_ = nullptr;
};

Converters& converters()
{
    thread_local Converters c;
    return c;
}

bool ascii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The length of the valid UTF-8 sequence at `i` and its code point; 0 when
// it is not one (overlong forms and surrogates included).
int sequenceAt(std::string_view s, size_t i, char32_t& cp)
{
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    if ((c & 0xE0) == 0xC0) {
        cp = c & 0x1F;
        extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
        cp = c & 0x0F;
        extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
        cp = c & 0x07;
        extra = 3;
    } else {
        return 0;
    }
    if (i + static_cast<size_t>(extra) >= s.size())
        return 0;
    for (int k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return 1 + extra;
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

bool codePageKnown(int codePage)
{
    return converters().decoder(codePage) != kNone && converters().encoder(codePage) != kNone;
}

std::string toUtf8(int codePage, std::string_view bytes)
{
    size_t plain = 0;
    while (plain < bytes.size() && static_cast<unsigned char>(bytes[plain]) < 0x80)
        ++plain;
    if (plain == bytes.size())
        return std::string(bytes);
    if (const HighByte* high = converters().highBytes(codePage)) {
        // Measured first, then written in place: one allocation per text.
        size_t size = plain;
        for (size_t i = plain; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            size += b < 0x80 ? 1 : high[b - 0x80].size;
        }
        std::string out(size, '\0');
        char* to = out.data();
        std::memcpy(to, bytes.data(), plain);
        to += plain;
        for (size_t i = plain; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b < 0x80) {
                *to++ = static_cast<char>(b);
            } else {
                const HighByte& h = high[b - 0x80];
                std::memcpy(to, h.bytes, h.size);
                to += h.size;
            }
        }
        return out;
    }
    std::string out(bytes.substr(0, plain));
    bytes.remove_prefix(plain);
    const iconv_t cd = converters().decoder(codePage);
    if (cd == kNone) {
        // No converter: every byte as the code point of its value.
        for (char c : bytes)
            appendUtf8(out, static_cast<unsigned char>(c));
        return out;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // One scratch buffer per thread: no allocation per text once it is big
    // enough.
    thread_local std::string scratch;
    if (scratch.size() < bytes.size() * 4 + 16)
        scratch.resize(bytes.size() * 4 + 16);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* to = scratch.data();
        size_t toLeft = scratch.size();
        const size_t r = iconv(cd, &in, &inLeft, &to, &toLeft);
        out.append(scratch.data(), scratch.size() - toLeft);
        if (r != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // A byte the page leaves undefined (or a cut multi-byte sequence).
        appendUtf8(out, static_cast<unsigned char>(*in));
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

std::optional<std::string> fromUtf8(int codePage, std::string_view s, std::string* refused)
{
    if (ascii(s))
        return std::string(s);
    for (size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        const int n = sequenceAt(s, i, cp);
        if (n == 0)
            return std::nullopt;
        i += static_cast<size_t>(n);
    }
    const iconv_t cd = converters().encoder(codePage);
    if (cd == kNone)
        return std::nullopt;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out(s.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(s.data());
    size_t inLeft = s.size();
    size_t used = 0;
    while (inLeft > 0) {
        char* to = out.data() + used;
        size_t toLeft = out.size() - used;
        const size_t r = iconv(cd, &in, &inLeft, &to, &toLeft);
        used = out.size() - toLeft;
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        if (refused) {
            char32_t cp = 0;
            const size_t at = static_cast<size_t>(in - s.data());
            const int n = sequenceAt(s, at, cp);
            *refused = describe(cp, s.substr(at, static_cast<size_t>(n > 0 ? n : 1)));
        }
        return std::nullopt;
    }
    // Stateful pages end with their reset sequence.
    char* to = out.data() + used;
    size_t toLeft = out.size() - used;
    if (iconv(cd, nullptr, nullptr, &to, &toLeft) != static_cast<size_t>(-1))
        used = out.size() - toLeft;
    out.resize(used);
    return out;
}

} // namespace orv::paradox
