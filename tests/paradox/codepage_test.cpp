// Text in a table's code page: decoded and encoded by the C library, a byte
// the page leaves undefined kept as its own code point, a character the
// page cannot hold refused and named.
#include "paradox/codepage.h"

#include <gtest/gtest.h>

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
