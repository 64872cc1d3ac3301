/*
 * Checks HMAC-SHA256 against published key, message and result triples, both as hex text and as
 * raw bytes. The small helpers build binary keys and messages, and FromHex turns the expected text
 * into bytes. The remaining tests cover empty inputs and the mixing of text and binary arguments.
 */
#include <gtest/gtest.h>

#include <string>

#include "HexFixture.h"
#include "engine/crypto/Hmac.h"

namespace engine {
namespace {

using test::FromHex;

// One test case. Key and message are kept as bytes because several hold values that are not text;
// name only labels a failure.
struct HmacVector {
    std::string name;
    ByteVector key;
    ByteVector message;
    std::string hex;
};

ByteVector Repeat(std::uint8_t byte, std::size_t count) {
    return ByteVector(count, byte);
}
ByteVector Bytes(std::string_view text) {
    return ToBytes(text);
}

// Builds the 25 bytes 0x01 to 0x19 in order. The bound lies well below 0xff, so the eight-bit
// counter ends the loop without wrapping.
ByteVector CountingKey() {
    ByteVector key;
    for (std::uint8_t b = 0x01; b <= 0x19; ++b) {
        key.push_back(b);
    }
    return key;
}

TEST(HmacSha256, MatchesTheRfc4231TestCases) {
    // Key lengths fall on both sides of SHA-256's 64-byte block. A short key such as the 4-byte
    // one is padded up to a block, while the 131-byte keys are first hashed down to 32 bytes.
    const HmacVector vectors[] = {
        {"case 1", Repeat(0x0b, 20), Bytes("Hi There"),
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"case 2: short key", Bytes("Jefe"), Bytes("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"case 3", Repeat(0xaa, 20), Repeat(0xdd, 50),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {"case 4", CountingKey(), Repeat(0xcd, 50),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {"case 6: key longer than a block", Repeat(0xaa, 131),
         Bytes("Test Using Larger Than Block-Size Key - Hash Key First"),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"case 7: key and data longer than a block", Repeat(0xaa, 131),
         Bytes("This is a test using a larger than block-size key and a larger than block-size data. The key "
               "needs to be hashed before being used by the HMAC algorithm."),
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const HmacVector& v : vectors) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(HmacSha256Hex(v.key, v.message), v.hex);
        // Comparing decoded bytes as well checks the raw function on its own, apart from the hex
        // formatting.
        EXPECT_EQ(HmacSha256(v.key, v.message), FromHex(v.hex));
    }
}

TEST(HmacSha256, EmptyKeyAndEmptyMessageAreValid) {
    EXPECT_EQ(HmacSha256Hex("", ""), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

TEST(HmacSha256, TextAndBinaryInputsAgree) {
    EXPECT_EQ(HmacSha256Hex("Jefe", "what do ya want for nothing?"),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // Each side passes one argument as text and the other as bytes, in opposite positions, so both
    // mixed combinations must give the same MAC.
    EXPECT_EQ(HmacSha256(std::string("Jefe"), Bytes("what do ya want for nothing?")),
              HmacSha256(Bytes("Jefe"), std::string("what do ya want for nothing?")));
}

}  // namespace
}  // namespace engine
