/*
 * Reads JSON text into a tree of Values, and writes strings and numbers as JSON. parse hands the
 * text to a Parser, a recursive descent over one shared position: value looks at the next
 * character and passes control to object, array, string, number or literal, and object and array
 * call value again for what they contain. The first failure records its reason and place, false
 * travels up through the callers, and document turns it into a message with line and column. The
 * append functions work apart from the Parser and add to the caller's string; both directions use
 * utf8Length to recognise valid sequences.
 */
#include "store/json.h"

#include "paradox/cp1252.h"

#include "paradox/utf8.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace orv::json {

// The special members are defaulted here, where Value is a complete type, because a Value holds
// further Values in items and members. The noexcept move lets a growing vector of Values move its
// elements instead of copying whole subtrees.
Value::Value() = default;
Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

// Gives the kind's name in Portuguese, for use in messages. The final "?" is reached only by a
// value that matches no enumerator.
const char* kindName(Value::Kind kind)
{
    switch (kind) {
    case Value::Kind::Null:
        return "null";
    case Value::Kind::Bool:
        return "lógico (true/false)";
    case Value::Kind::Number:
        return "número";
    case Value::Kind::String:
        return "texto";
    case Value::Kind::Array:
        return "lista";
    case Value::Kind::Object:
        return "objeto";
    }
    return "?";
}

namespace {

// Deep enough for any export, shallow enough that hostile input cannot
// exhaust the stack.
constexpr int kMaxDepth = 64;

// Length of the valid UTF-8 sequence at s[i], or 0.
std::size_t utf8Length(std::string_view s, std::size_t i)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    // Needs i < s.size(); both callers test that before they call.
    const unsigned char c = b(i);
    std::size_t n;
    std::uint32_t cp;
    if (c < 0x80)
        return 1;
    // The lead byte gives the length and the top bits, and each following byte adds six more. For
    // C3 A9, C3 gives n = 2 and cp = 3, then A9 adds 41, so cp = 3 * 64 + 41 = 233, the letter é.
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid; this test also keeps the loop below
    // within s.
    if (i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Refuses a code point written with more bytes than it needs: C0 80 decodes to 0, below the
    // minimum of 0x80 for two bytes. Surrogate halves and values above 0x10FFFF are no characters
    // in UTF-8 either.
    const std::uint32_t min = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// The parsing methods share one convention: they start with pos_ on the first character of their
// token, leave it just past the token on success, and return false after a call to fail. The text
// is viewed, not copied, so it must outlive the Parser.
class Parser {
public:
    explicit Parser(std::string_view s) : s_(s) {}

    std::optional<Value> document(std::string& error)
    {
        Value v;
        bool ok = value(v, 0);
        if (ok) {
            skipSpace();
            // A document is a single value, so "1 2" parses the 1 and is then refused at the 2.
            if (pos_ != s_.size())
                ok = fail("conteúdo a mais depois do fim do documento");
        }
        if (!ok) {
            error = message();
            return std::nullopt;
        }
        return v;
    }

private:
    std::string_view s_;
    std::size_t pos_ = 0;
    std::string why_;
    std::size_t errPos_ = 0;

    // Keeps the first reason and the position at that moment, so a method that wants the error
    // shown elsewhere has to move pos_ before calling. Returning false lets callers write return
    // fail(...).
    bool fail(std::string why)
    {
        if (why_.empty()) {
            why_ = std::move(why);
            errPos_ = pos_;
        }
        return false;
    }

    std::string message() const
    {
        std::size_t line = 1, col = 1;
        for (std::size_t i = 0; i < errPos_ && i < s_.size(); ++i) {
            if (s_[i] == '\n') {
                ++line;
                col = 1;
            } else if ((static_cast<unsigned char>(s_[i]) & 0xC0) != 0x80) {
                ++col;
            }
        }
        return "JSON malformado na linha " + std::to_string(line) + ", coluna " + std::to_string(col) + ": " + why_;
    }

    void skipSpace()
    {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }

    bool literal(std::string_view word)
    {
        // Only the word itself is compared. In [truex] the literal succeeds and the array then
        // refuses the x, where it needs a comma or a bracket.
        if (s_.substr(pos_, word.size()) != word)
            return fail("valor desconhecido");
        pos_ += word.size();
        return true;
    }

    // Expects a freshly made v, since string, object and array append to what it holds. After a
    // failure v may be partly filled; document then returns nothing, so the partial tree does not
    // get out.
    bool value(Value& v, int depth)
    {
        skipSpace();
        if (pos_ >= s_.size())
            return fail("o documento terminou antes de um valor");
        const char c = s_[pos_];
        switch (c) {
        case '{':
            return object(v, depth);
        case '[':
            return array(v, depth);
        case '"':
            v.kind = Value::Kind::String;
            return string(v.text);
        case 't':
            v.kind = Value::Kind::Bool;
            v.boolean = true;
            return literal("true");
        case 'f':
            v.kind = Value::Kind::Bool;
            v.boolean = false;
            return literal("false");
        case 'n':
            v.kind = Value::Kind::Null;
            return literal("null");
        default:
            if (c == '-' || (c >= '0' && c <= '9'))
                return number(v);
            return fail(std::string("caractere inesperado '") + c + "'");
        }
    }

    bool object(Value& v, int depth)
    {
        // The outermost value has depth 0, so 64 nested containers pass and the 65th is refused.
        // Arrays apply the same limit, and mixed nesting counts as one depth because both pass
        // depth + 1 through value.
        if (depth >= kMaxDepth)
            return fail("aninhamento profundo demais");
        v.kind = Value::Kind::Object;
        ++pos_; // '{'
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == '}') {
            ++pos_;
            return true;
        }
        // A comma leads back to the top, where a name is required, so a trailing comma is refused.
        // The empty object has to be handled before the loop for the same reason.
        for (;;) {
            skipSpace();
            if (pos_ >= s_.size() || s_[pos_] != '"')
                return fail("esperava o nome de um membro entre aspas");
            std::string name;
            if (!string(name))
                return false;
            skipSpace();
            if (pos_ >= s_.size() || s_[pos_] != ':')
                return fail("esperava ':' depois do nome \"" + name + "\"");
            ++pos_;
            Value member;
            if (!value(member, depth + 1))
                return false;
            // Members keep the order of the document, and a repeated name is added again rather
            // than replacing the earlier one.
            v.members.emplace_back(std::move(name), std::move(member));
            skipSpace();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == '}') {
                ++pos_;
                return true;
            }
            return fail("esperava ',' ou '}'");
        }
    }

    bool array(Value& v, int depth)
    {
        if (depth >= kMaxDepth)
            return fail("aninhamento profundo demais");
        v.kind = Value::Kind::Array;
        ++pos_; // '['
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            return true;
        }
        // After a comma another value must follow; in [1,] value meets the closing bracket and
        // refuses it.
        for (;;) {
            Value item;
            if (!value(item, depth + 1))
                return false;
            v.items.push_back(std::move(item));
            skipSpace();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == ']') {
                ++pos_;
                return true;
            }
            return fail("esperava ',' ou ']'");
        }
    }

    bool hex4(std::uint32_t& out)
    {
        if (pos_ + 4 > s_.size())
            return fail("sequência \\u incompleta");
        out = 0;
        for (int k = 0; k < 4; ++k) {
            const char h = s_[pos_ + k];
            out <<= 4;
            if (h >= '0' && h <= '9')
                out |= static_cast<std::uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f')
                out |= static_cast<std::uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                out |= static_cast<std::uint32_t>(h - 'A' + 10);
            else
                return fail("sequência \\u com dígito hexadecimal inválido");
        }
        pos_ += 4;
        return true;
    }

    // Appends the decoded text to out, without the quotes. Escapes are resolved here, so out holds
    // the characters themselves and not their JSON spelling.
    bool string(std::string& out)
    {
        ++pos_; // opening quote
        for (;;) {
            if (pos_ >= s_.size())
                return fail("texto sem aspas de fechamento");
            const unsigned char c = static_cast<unsigned char>(s_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c < 0x20)
                return fail("caractere de controle dentro de um texto (use \\n, \\t ou \\u)");
            if (c == '\\') {
                ++pos_;
                if (pos_ >= s_.size())
                    return fail("texto sem aspas de fechamento");
                const char e = s_[pos_++];
                switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    std::uint32_t cp;
                    if (!hex4(cp))
                        return false;
                    if (cp >= 0xDC00 && cp <= 0xDFFF)
                        return fail("metade de um par substituto sem a primeira metade");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        std::uint32_t low;
                        if (s_.substr(pos_, 2) != "\\u")
                            return fail("par substituto incompleto");
                        pos_ += 2;
                        if (!hex4(low))
                            return false;
                        if (low < 0xDC00 || low > 0xDFFF)
                            return fail("par substituto inválido");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    paradox::appendUtf8(out, static_cast<char32_t>(cp));
                    break;
                }
                default:
                    // Steps back onto the character after the backslash, so the reported column is
                    // that of the unknown escape.
                    --pos_;
                    return fail(std::string("sequência de escape desconhecida '\\") + e + "'");
                }
                continue;
            }
            // Other text is copied one whole sequence at a time, so a string that parses contains
            // no broken UTF-8 taken from the input.
            const std::size_t n = utf8Length(s_, pos_);
            if (n == 0)
                return fail("texto que não é UTF-8 válido");
            out.append(s_.substr(pos_, n));
            pos_ += n;
        }
    }

    // Checks the JSON grammar by hand first and converts afterwards, because from_chars also
    // accepts forms that JSON does not, such as 01 or inf.
    bool number(Value& v)
    {
        const std::size_t start = pos_;
        const auto digit = [&] { return pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9'; };
        if (s_[pos_] == '-')
            ++pos_;
        if (!digit())
            return fail("número malformado");
        // A leading zero must stand alone before the point or exponent: 0.5 and -0 pass, 01 does
        // not.
        if (s_[pos_] == '0') {
            ++pos_;
            if (digit())
                return fail("número com zero à esquerda");
        } else {
            while (digit())
                ++pos_;
        }
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            if (!digit())
                return fail("número malformado: faltam dígitos depois do ponto");
            while (digit())
                ++pos_;
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-'))
                ++pos_;
            if (!digit())
                return fail("número malformado: expoente sem dígitos");
            while (digit())
                ++pos_;
        }
        double d = 0;
        const auto r = std::from_chars(s_.data() + start, s_.data() + pos_, d);
        // Text such as 1e999 follows the grammar but does not fit a double. pos_ goes back to the
        // start so that the message points at the number and not past it.
        if (r.ec == std::errc::result_out_of_range || !std::isfinite(d)) {
            pos_ = start;
            return fail("número fora do intervalo representável");
        }
        // The conversion must end exactly where the grammar did, otherwise part of the number
        // would be dropped unnoticed.
        if (r.ec != std::errc() || r.ptr != s_.data() + pos_) {
            pos_ = start;
            return fail("número malformado");
        }
        v.kind = Value::Kind::Number;
        v.number = d;
        return true;
    }
};

} // namespace

std::optional<Value> parse(std::string_view text, std::string& error)
{
    // A byte-order mark is not JSON, but editors add it; skip it.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // The Parser starts after the mark, so the mark does not count in reported columns. Values own
    // their strings, and text has to live only for this call.
    return Parser(text).document(error);
}

// Adds s as a quoted JSON string. Quotes, backslashes and control characters are escaped, and
// valid UTF-8 is copied as it is; s may also hold bytes that are not UTF-8.
void appendString(std::string& out, std::string_view s)
{
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default: {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            }
            }
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (const std::size_t n = utf8Length(s, i); n > 0) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            // A byte that starts no valid sequence is taken as Windows-1252, and the scan resumes
            // at the very next byte. A lone E9 before a space comes here, while C3 A9 was already
            // copied above as UTF-8.
            out += paradox::cp1252Char(c);
            ++i;
        }
    }
    out += '"';
}

void appendNumber(std::string& out, double value)
{
    // JSON has no spelling for infinity or NaN, so they are written as null and do not come back
    // as numbers.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buf[64];
    // Integral values within the exactly representable range print as integers.
    if (value == std::floor(value) && std::fabs(value) < 9007199254740992.0) {
        // The bound is 2 to the 53rd, well inside long long, so the cast cannot overflow. 3.0
        // prints as 3, and negative zero loses its sign and prints as 0.
        const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
        out.append(buf, r.ptr);
        return;
    }
    // Without a format argument to_chars writes the shortest text that reads back as the same
    // double, so 0.1 stays 0.1. It does not depend on the locale, so the decimal mark is a point.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

} // namespace orv::json
