// The JSON reader and writer of the export and import.
#include "store/json.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using orv::json::Value;

// Parses text that is expected to be valid. On failure it records the parser's message and returns
// a default Value, so the caller's checks still run instead of dereferencing an empty optional.
Value parsed(std::string_view text)
{
    std::string error;
    auto v = orv::json::parse(text, error);
    EXPECT_TRUE(v.has_value()) << error;
    return v ? *v : Value{};
}

TEST(Json, ReadsObjectsInWrittenOrderWithEveryKind)
{
    const Value v = parsed(R"( {"b": 1, "a": [true, false, null], "c": {"x": -2.5e3, "y": "z"}, "b": 0} )");
    // The kind and the sizes are asserted rather than expected, because the lines after them index
    // into the vectors.
    ASSERT_EQ(v.kind, Value::Kind::Object);
    ASSERT_EQ(v.members.size(), 4u); // a repeated name is kept for the caller to judge
    EXPECT_EQ(v.members[0].first, "b");
    EXPECT_EQ(v.members[1].first, "a");
    EXPECT_EQ(v.members[3].first, "b");
    const Value& a = v.members[1].second;
    ASSERT_EQ(a.items.size(), 3u);
    EXPECT_TRUE(a.items[0].boolean);
    EXPECT_EQ(a.items[1].kind, Value::Kind::Bool);
    EXPECT_TRUE(a.items[2].isNull());
    EXPECT_EQ(v.members[2].second.members[0].second.number, -2500);
    EXPECT_EQ(v.members[2].second.members[1].second.text, "z");
}

TEST(Json, DecodesEscapesAndUnicode)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"("a\"b\\c\/d")", "a\"b\\c/d"},
        {R"("\n\r\t\b\f")", "\n\r\t\b\f"},
        {R"("\u00e7\u00C3o")", "çÃo"},
        {R"("\u20ac")", "€"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {"\"São José – Ação\"", "São José – Ação"},
        {R"("\u0000")", std::string(1, '\0')},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(parsed(in).text, out) << in;
}

TEST(Json, RefusesMalformedDocumentsSayingWhere)
{
    // The second text is a fragment the message must contain. Positions count from 1, and input
    // that ends too early is reported one past its last character: "[1, 2" has five characters and
    // gives column 6. In "{\"a\": 1,}" the brace after the comma is column 9. The last row is
    // balanced and fails only for its depth.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "linha 1, coluna 1"},
        {"{", "linha 1, coluna 2"},
        {"{\"a\": 1,}", "linha 1, coluna 9"},
        {"{\"a\" 1}", "':'"},
        {"{\"a\": 1}\n x", "linha 2, coluna 2"},
        {"[1, 2", "linha 1, coluna 6"},
        {"{'a': 1}", "aspas"},
        {"\"sem fim", "aspas"},
        {"\"tab\there\"", "controle"},
        {"\"\\x\"", "escape"},
        {"\"\\u12\"", "\\u"},
        {"\"\\u12g4\"", "hexadecimal"},
        {"\"\\udc00\"", "substituto"},
        {"\"\\ud800x\"", "substituto"},
        {"\"\xC3\x28\"", "UTF-8"},
        {"01", "zero"},
        {"1.", "ponto"},
        {"1e", "expoente"},
        {"-", "número"},
        {"1e999", "intervalo"},
        {"tru", "desconhecido"},
        {"nul", "desconhecido"},
        {std::string(100, '[') + std::string(100, ']'), "aninhamento"},
    };
    for (const auto& [in, where] : cases) {
        std::string error;
        EXPECT_FALSE(orv::json::parse(in, error).has_value()) << in;
        EXPECT_NE(error.find("JSON malformado"), std::string::npos) << error;
        EXPECT_NE(error.find(where), std::string::npos) << in << " -> " << error;
    }
}

// The three bytes EF BB BF are the UTF-8 byte order mark; the object behind them must parse as if
// they were absent.
TEST(Json, SkipsAByteOrderMark) { EXPECT_EQ(parsed("\xEF\xBB\xBF{}").kind, Value::Kind::Object); }

TEST(Json, WritesNumbersWholeWithoutDecimalsAndOthersExactly)
{
    // Negative zero loses its sign in writing, yet still passes the comparison below because 0.0
    // == -0.0. NaN and infinity have no JSON form and become null.
    const std::vector<std::pair<double, std::string>> cases{{12, "12"},
                                                            {-3, "-3"},
                                                            {0, "0"},
                                                            {-0.0, "0"},
                                                            {2.5, "2.5"},
                                                            {0.1, "0.1"},
                                                            {123456789012.0, "123456789012"},
                                                            {1e20, "1e+20"},
                                                            {NAN, "null"},
                                                            {INFINITY, "null"}};
    for (const auto& [d, text] : cases) {
        std::string out;
        orv::json::appendNumber(out, d);
        EXPECT_EQ(out, text);
        // Values written as null are left out, since reading null back yields no number to
        // compare.
        if (std::isfinite(d)) {
            EXPECT_EQ(parsed(out).number, d) << out;
        }
    }
}

TEST(Json, WritesStringsThatReadBackTheSame)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"plain", "\"plain\""},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"line\r\nnext\ttab", R"("line\r\nnext\ttab")"},
        {std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
        {"Ação – ok", "\"Ação – ok\""},
    };
    for (const auto& [in, out] : cases) {
        std::string written;
        orv::json::appendString(written, in);
        EXPECT_EQ(written, out);
        EXPECT_EQ(parsed(written).text, in);
    }
    // A stray byte that is not UTF-8 comes out as the Windows-1252 character.
    std::string written;
    // 0x80 is a continuation byte with no lead byte before it, and 0xE9 is a lead byte with
    // nothing after it, so neither can be read as UTF-8.
    orv::json::appendString(written, "\x80 e \xE9");
    EXPECT_EQ(written, "\"€ e é\"");
}

} // namespace
