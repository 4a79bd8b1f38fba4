/*
 * Hashes inputs of 0, 3, 56, 112 and 1000000 bytes with sha256Hex and compares the lower-case
 * hexadecimal text with the known digests.
 */
#include "receive/batch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The published test vectors, around the 55/56/64-byte padding edges too.
TEST(Sha256, GivesThePublishedDigests)
{
    struct Case {
        std::string input;
        const char* digest;
    };
    // Padding takes at least 9 bytes: 56 + 9 is over 64 and needs a second block, while 1000000 is
    // exactly 15625 blocks, so its padding fills one more.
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

} // namespace
