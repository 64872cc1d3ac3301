/*
 * Checks AES in ECB mode with 128, 192 and 256-bit keys, where each message gets 1 to 16 bytes of
 * padding whose value is their own count. Published vectors pin down the cipher itself, round
 * trips cover the lengths around a block edge, and the rest feed in bad keys, lengths and padding.
 * A failure comes back in the CryptoResult as an error text with no bytes, so the tests check ok()
 * before they use the output.
 */
#include <gtest/gtest.h>

#include <string>

#include "HexFixture.h"
#include "engine/crypto/Aes.h"

namespace engine {
namespace {

using test::FromHex;

// The four plaintext blocks shared by every ECB example of NIST SP 800-38A.
const std::string kPlainHex =
    "6bc1bee22e409f96e93d7e117393172a"
    "ae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52ef"
    "f69f2445df4f9b17ad2b417be66c3710";

// Hex in lower case. The cipher text covers the four plain blocks and no padding block, so it is
// 64 bytes long for each key size.
struct AesVector {
    std::string name;
    std::string keyHex;
    std::string cipherHex;
};

const AesVector kNistVectors[] = {
    {"AES-128", "2b7e151628aed2a6abf7158809cf4f3c",
     "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
     "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
    {"AES-192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
     "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eef"
     "ef7afd2270e2e60adce0ba2face6444e9a4b41ba738d6c72fb16691603c18e0e"},
    {"AES-256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
     "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7"},
};

TEST(AesEcb, MatchesTheNistVectorsAndAddsOneFullPaddingBlock) {
    for (const AesVector& v : kNistVectors) {
        SCOPED_TRACE(v.name);
        const ByteVector key = FromHex(v.keyHex);
        const ByteVector plain = FromHex(kPlainHex);
        CryptoResult encrypted = AesEcbEncrypt(key, plain);
        ASSERT_TRUE(encrypted.ok()) << encrypted.error();
        // A whole number of blocks in gets a whole block of padding (sixteen 0x10 bytes) appended.
        ASSERT_EQ(encrypted.bytes().size(), plain.size() + 16);
        // The vector covers the first 64 of 80 bytes; the last 16 are the encrypted padding block.
        // HexEncode must give lower case for the texts to match.
        EXPECT_EQ(HexEncode(ByteVector(encrypted.bytes().begin(), encrypted.bytes().begin() + 64)),
                  v.cipherHex);

        CryptoResult decrypted = AesEcbDecrypt(key, encrypted.bytes());
        ASSERT_TRUE(decrypted.ok()) << decrypted.error();
        EXPECT_EQ(decrypted.bytes(), plain);
    }
}

TEST(AesEcb, RoundTripsEveryPaddingLengthWithEveryKeySize) {
    for (std::size_t keySize : {16u, 24u, 32u}) {
        const ByteVector key(keySize, 0x5a);
        // 0 to 33 passes both block edges, 16 and 32, with a length on either side of each.
        for (std::size_t length = 0; length <= 33; ++length) {
            SCOPED_TRACE("key " + std::to_string(keySize) + " length " + std::to_string(length));
            ByteVector plain(length);
            for (std::size_t i = 0; i < length; ++i) {
                // No two bytes are equal at these lengths, so swapped or misplaced bytes show up.
                plain[i] = static_cast<std::uint8_t>(i * 37 + 1);
            }
            CryptoResult encrypted = AesEcbEncrypt(key, plain);
            ASSERT_TRUE(encrypted.ok()) << encrypted.error();
            // Padding is never empty: 15 bytes give 16, while 16 give 32 and 33 give 48.
            EXPECT_EQ(encrypted.bytes().size(), (length / 16 + 1) * 16);
            CryptoResult decrypted = AesEcbDecrypt(key, encrypted.bytes());
            ASSERT_TRUE(decrypted.ok()) << decrypted.error();
            EXPECT_EQ(decrypted.bytes(), plain);
        }
    }
}

TEST(AesEcb, RejectsKeysThatAreNotAnAesSize) {
    for (std::size_t keySize : {0u, 1u, 15u, 17u, 31u, 33u, 64u}) {
        SCOPED_TRACE(keySize);
        const ByteVector key(keySize, 1);
        CryptoResult encrypted = AesEcbEncrypt(key, "secret");
        EXPECT_FALSE(encrypted.ok());
        // The message has to name the size it was given, such as "17 bytes".
        EXPECT_NE(encrypted.error().find(std::to_string(keySize) + " bytes"), std::string::npos)
            << encrypted.error();
        EXPECT_TRUE(encrypted.bytes().empty());
        // The input is one whole block, so its length gives no cause for refusal.
        EXPECT_FALSE(AesEcbDecrypt(key, ByteVector(16, 0)).ok());
    }
}

TEST(AesEcb, RejectsCiphertextThatIsNotWholeBlocks) {
    const ByteVector key(16, 7);
    // 0 is refused too, since even an empty message encrypts to one full block of padding.
    for (std::size_t length : {0u, 1u, 15u, 17u, 31u}) {
        SCOPED_TRACE(length);
        CryptoResult decrypted = AesEcbDecrypt(key, ByteVector(length, 0x42));
        EXPECT_FALSE(decrypted.ok());
        EXPECT_NE(decrypted.error().find("multiple of 16"), std::string::npos) << decrypted.error();
        EXPECT_TRUE(decrypted.bytes().empty());
    }
}

// Each plaintext block is encrypted on its own (ECB), then handed to decrypt as if it were the
// final block, so its last bytes are read as padding.
TEST(AesEcb, ChecksEveryPaddingByteOfTheLastBlock) {
    const ByteVector key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    struct Case {
        std::string name;
        std::string blockHex;
        bool valid;
        // Bytes left once the padding is removed, 16 less the pad length; read only when valid is
        // true.
        std::size_t plainSize;
    };
    const Case cases[] = {
        {"pad length zero", "000102030405060708090a0b0c0d0e00", false, 0},
        {"pad length above the block size", "000102030405060708090a0b0c0d0e11", false, 0},
        {"last byte says 2 but the one before differs", "000102030405060708090a0b0c0d0302", false, 0},
        {"last byte says 16 but the block is not all 16s",
         "10101010101010101010101010101000"
         "",
         false, 0},
        {"a full block of 16s leaves nothing", "10101010101010101010101010101010", true, 0},
        {"two bytes of padding", "000102030405060708090a0b0c0d0202", true, 14},
        {"one byte of padding", "000102030405060708090a0b0c0d0e01", true, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CryptoResult encrypted = AesEcbEncrypt(key, FromHex(c.blockHex));
        ASSERT_TRUE(encrypted.ok());
        // Encrypting 16 bytes gives 32; dropping the second half removes the padding that
        // AesEcbEncrypt added.
        const ByteVector firstBlock(encrypted.bytes().begin(), encrypted.bytes().begin() + 16);
        CryptoResult decrypted = AesEcbDecrypt(key, firstBlock);
        EXPECT_EQ(decrypted.ok(), c.valid) << decrypted.error();
        if (c.valid) {
            const ByteVector block = FromHex(c.blockHex);
            EXPECT_EQ(decrypted.bytes(),
                      ByteVector(block.begin(), block.begin() + static_cast<long>(c.plainSize)));
        } else {
            // Key and length are both valid here, so the refusal has to name the padding.
            EXPECT_NE(decrypted.error().find("padding"), std::string::npos) << decrypted.error();
            EXPECT_TRUE(decrypted.bytes().empty());
        }
    }
}

TEST(AesEcb, WrongKeyIsReportedAsAFailureNotGarbage) {
    // The NIST ciphertext without its padding block ends in a plaintext block whose last byte is
    // 0x10 but whose other bytes are not, so no key mix-up can pass it off as valid.
    const AesVector& v = kNistVectors[0];
    // The key is the right one. The last two bytes decrypt to 37 10: the 0x10 claims sixteen equal
    // bytes, and the 0x37 before it breaks that.
    CryptoResult decrypted = AesEcbDecrypt(FromHex(v.keyHex), FromHex(v.cipherHex));
    EXPECT_FALSE(decrypted.ok());

    const ByteVector rightKey(32, 'Y');
    ByteVector wrongKey = rightKey;
    wrongKey[0] = 'Z';
    CryptoResult encrypted = AesEcbEncrypt(rightKey, "a saved record that must not be misread");
    ASSERT_TRUE(encrypted.ok());
    // Key and text are fixed and ECB adds no randomness, so this outcome repeats on each run. It
    // rests on the padding check, so a change to either value needs a new look at the result.
    CryptoResult misread = AesEcbDecrypt(wrongKey, encrypted.bytes());
    EXPECT_FALSE(misread.ok());
    EXPECT_TRUE(misread.bytes().empty());
}

}  // namespace
}  // namespace engine
