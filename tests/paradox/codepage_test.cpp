// Text in a table's code page: decoded and encoded by the C library, a byte
// the page leaves undefined kept as its own code point, a character the
// page cannot hold refused and named.
#include "paradox/codepage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iconv.h>
#include <thread>

using namespace orv::paradox;

TEST(CodePage, DecodesAndEncodesByThePage)
{
    const struct {
        int page;
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {437, "\x87\xA4\x81 ok", "çñü ok"},   {850, "Jo\xC6o", "João"},
        {852, "\x9F\xFD\xA7", "čřž"},         {1250, "\xE8\xF8\x9E", "čřž"},
        {1252, "\x80 \xE7\xE3", "€ çã"},      {1251, "\xCC\xEE\xF1\xEA\xE2\xE0", "Москва"},
        {932, "\x93\xFA\x96\x7B", "日本"}, // two bytes a character
        {1252, "plain ASCII", "plain ASCII"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(toUtf8(c.page, c.bytes), c.utf8);
        std::string refused;
        const auto back = fromUtf8(c.page, c.utf8, &refused);
        ASSERT_TRUE(back) << refused;
        EXPECT_EQ(*back, c.bytes);
    }
}

TEST(CodePage, UndefinedBytesAreKeptAndRefusedOnTheWayBack)
{
    // 0x81 is no character of Windows-1252: it reads as U+0081 and is not
    // written again as if it were one.
    EXPECT_EQ(toUtf8(1252, "a\x81z"), "a\xC2\x81z");
    std::string refused;
    EXPECT_FALSE(fromUtf8(1252, "a\xC2\x81z", &refused));
    EXPECT_EQ(refused, "U+0081");
    // A cut two-byte character of code page 932 is kept byte by byte.
    EXPECT_EQ(toUtf8(932, "ab\x93"), "ab\xC2\x93");
}

TEST(CodePage, ACharacterThePageLacksIsNamed)
{
    const struct {
        int page;
        const char* text;
        const char* named;
    } cases[] = {
        {437, "preço €5", "\"€\" (U+20AC)"},
        {1252, "ok \xE4\xB8\xAD", "\"中\" (U+4E2D)"},
        {852, "ñ", "\"ñ\" (U+00F1)"},
    };
    for (const auto& c : cases) {
        std::string refused;
        EXPECT_FALSE(fromUtf8(c.page, c.text, &refused)) << c.page;
        EXPECT_EQ(refused, c.named) << c.page;
    }
    std::string refused = "unchanged";
    EXPECT_FALSE(fromUtf8(1252, "bad \xC3", &refused)); // not UTF-8
    EXPECT_EQ(refused, "unchanged");
    EXPECT_FALSE(codePageKnown(9999));
    EXPECT_TRUE(codePageKnown(437));
}

// Each thread keeps its own converters: conversions in parallel agree.
TEST(CodePage, ThreadsConvertIndependently)
{
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int k = 0; k < 4; ++k)
        threads.emplace_back([&, k] {
            const int page = k % 2 ? 850 : 1252;
            const std::string bytes = k % 2 ? "Jo\xC6o" : "Jo\xE3o";
            for (int i = 0; i < 2000; ++i)
                if (toUtf8(page, bytes) != "João" || fromUtf8(page, "João") != bytes)
                    ++wrong[k];
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// The C library is the judge: every byte of a page of one byte per
// character reads as iconv reads that byte alone (a byte it leaves
// undefined as the code point of its value), amid plain text and beside
// other such bytes.
TEST(CodePage, EveryByteReadsAsTheLibraryReadsIt)
{
    for (int page : {437, 850, 852, 1250, 1251, 1252, 1253, 1257}) {
        SCOPED_TRACE(page);
        const iconv_t cd = iconv_open("UTF-8", ("CP" + std::to_string(page)).c_str());
        ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
        std::string allBytes, allUtf8;
        for (int b = 0x80; b <= 0xFF; ++b) {
            char in = static_cast<char>(b);
            char out[16];
            char* from = &in;
            char* to = out;
            size_t inLeft = 1, outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            std::string expected;
            if (iconv(cd, &from, &inLeft, &to, &outLeft) != static_cast<size_t>(-1)) {
                expected.assign(out, sizeof out - outLeft);
            } else {
                ASSERT_EQ(errno, EILSEQ) << b;
                expected = {static_cast<char>(0xC0 | (b >> 6)), static_cast<char>(0x80 | (b & 0x3F))};
            }
            EXPECT_EQ(toUtf8(page, std::string("a") + in + "z"), "a" + expected + "z") << b;
            allBytes += in;
            allUtf8 += expected;
        }
        iconv_close(cd);
        EXPECT_EQ(toUtf8(page, "Rua " + allBytes + " 123"), "Rua " + allUtf8 + " 123");
    }
}
