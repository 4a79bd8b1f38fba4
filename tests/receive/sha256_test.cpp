#include "receive/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string hex(const std::array<std::uint8_t, 32>& d)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string s;
    for (const auto b : d) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// The published test vectors, around the 55/56/64-byte padding edges too.
TEST(Sha256, GivesThePublishedDigests)
{
    struct Case {
        std::string input;
        const char* digest;
    };
    const std::vector<Case> cases = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopq"
         "rstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orv::receive::sha256Hex(c.input), c.digest) << c.input.size() << " bytes";
}

TEST(Sha256, FedInPiecesGivesTheSameDigestAsWhole)
{
    std::string data;
    for (int i = 0; i < 300; ++i)
        data += static_cast<char>(i * 7);
    for (const std::size_t split : {1u, 55u, 56u, 63u, 64u, 65u, 128u, 299u}) {
        orv::receive::Sha256 s;
        s.update(std::string_view(data).substr(0, split));
        s.update(std::string_view(data).substr(split));
        EXPECT_EQ(hex(s.finish()), orv::receive::sha256Hex(data)) << split;
    }
}

} // namespace
