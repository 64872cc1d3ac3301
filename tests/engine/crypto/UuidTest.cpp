/*
 * Checks the shape and the randomness of generated version 4 UUIDs. The first test examines each
 * id character by character, and the second collects the characters seen at each position over
 * many ids.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/crypto/Uuid.h"

namespace engine {
namespace {

bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

TEST(Uuid, HasTheCanonicalFormWithVersionFourAndTheRfcVariant) {
    for (int i = 0; i < 200; ++i) {
        const std::string id = NewUuidV4();
        SCOPED_TRACE(id);
        // Asserted, not just expected, because the fixed indexes below need all 36 characters: 32
        // digits and 4 hyphens.
        ASSERT_EQ(id.size(), 36u);
        for (std::size_t at = 0; at < id.size(); ++at) {
            if (at == 8 || at == 13 || at == 18 || at == 23) {
                EXPECT_EQ(id[at], '-');
            } else {
                EXPECT_TRUE(IsLowerHex(id[at])) << "at " << at;
            }
        }
        EXPECT_EQ(id[14], '4');
        // The top two bits of this digit are fixed to 10, leaving the values 8, 9, a and b.
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);
    }
}

TEST(Uuid, EveryRandomDigitVariesAndNoIdRepeats) {
    constexpr int kSamples = 2000;
    std::set<std::string> seen;
    // One set per character position; the 36 slots match the length asserted in the previous test.
    std::set<char> digitsAt[36];
    for (int i = 0; i < kSamples; ++i) {
        const std::string id = NewUuidV4();
        seen.insert(id);
        for (std::size_t at = 0; at < id.size(); ++at) {
            digitsAt[at].insert(id[at]);
        }
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kSamples));
    for (std::size_t at = 0; at < 36; ++at) {
        SCOPED_TRACE(at);
        // Hyphens and the version digit at 14 are constant, so one character is seen there.
        if (at == 8 || at == 13 || at == 18 || at == 23 || at == 14) {
            EXPECT_EQ(digitsAt[at].size(), 1u);
        } else if (at == 19) {
            EXPECT_EQ(digitsAt[at].size(), 4u);
        } else {
            // 2000 draws of 16 equally likely digits miss one with negligible probability.
            EXPECT_EQ(digitsAt[at].size(), 16u);
        }
    }
}

}  // namespace
}  // namespace engine
