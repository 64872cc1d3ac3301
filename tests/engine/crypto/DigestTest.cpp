/*
 * Checks MD5, SHA-1 and SHA-256 through three routes that must agree: the generic one-shot calls,
 * the named helpers and the incremental Hasher. One table of messages and expected hex drives both
 * the one-shot and the piecewise comparison. Later tests add a long input and the reuse of a
 * Hasher, which returns to an empty message after each Finish.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/Digest.h"
#include "engine/crypto/Hex.h"

namespace engine {
namespace {

// One row of the table: hashing message with algorithm must give hex, written in lower case
// because it is compared as text.
struct DigestVector {
    DigestAlgorithm algorithm;
    std::string message;
    std::string hex;
};

// The text is 56 bytes, or 448 bits. Padding needs one marker byte and an eight-byte length, and
// 56 + 9 = 65 no longer fits a 64-byte block, so a second block is forced. It must stay above
// kVectors, which copies it during static initialization.
const std::string k448Bits = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

const DigestVector kVectors[] = {
    DigestVector{DigestAlgorithm::Sha256, "",
                 "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    DigestVector{DigestAlgorithm::Sha256, "abc",
                 "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    DigestVector{DigestAlgorithm::Sha256, k448Bits,
                 "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    DigestVector{DigestAlgorithm::Sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    DigestVector{DigestAlgorithm::Sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    DigestVector{DigestAlgorithm::Sha1, k448Bits, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    DigestVector{DigestAlgorithm::Md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
    DigestVector{DigestAlgorithm::Md5, "a", "0cc175b9c0f1b6a831c399e269772661"},
    DigestVector{DigestAlgorithm::Md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
    DigestVector{DigestAlgorithm::Md5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    DigestVector{DigestAlgorithm::Md5, "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    DigestVector{DigestAlgorithm::Md5,
                 "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                 "57edf4a22be3c955ac49da2e2107b67a"},
    // A lone zero byte: text with embedded NULs must be hashed in full, not as a C string.
    DigestVector{DigestAlgorithm::Md5, std::string(1, '\0'), "93b885adfe0da089cdf634904fd59f71"},
};

TEST(Digest, OneShotAndIncrementalMatchTheStandardVectors) {
    for (const DigestVector& v : kVectors) {
        SCOPED_TRACE(v.hex);
        EXPECT_EQ(ComputeDigestHex(v.algorithm, v.message), v.hex);
        EXPECT_EQ(ComputeDigest(v.algorithm, v.message).size(), DigestSize(v.algorithm));

        // Uneven pieces cross the 64-byte block boundary at different offsets.
        Hasher hasher(v.algorithm);
        // Piece sizes cycle from 1 to 7, and at advances by the old size before piece changes. In
        // the 80-byte message the piece starting at 62 spans the block boundary, and the one
        // starting at 77 is cut to 3 bytes by substr. An empty message skips the loop, so Finish
        // runs without any Update.
        for (std::size_t at = 0, piece = 1; at < v.message.size(); at += piece, piece = piece % 7 + 1) {
            hasher.Update(std::string_view(v.message).substr(at, piece));
        }
        EXPECT_EQ(HexEncode(hasher.Finish()), v.hex);
    }
}

TEST(Digest, MillionAsMatchTheStandardVectorsInOneShotAndInPieces) {
    const std::string millionA(1'000'000, 'a');
    EXPECT_EQ(Sha256Hex(millionA), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_EQ(Sha1Hex(millionA), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");

    Hasher hasher(DigestAlgorithm::Sha256);
    for (int i = 0; i < 1000; ++i) {
        // A thousand calls of 1000 bytes rebuild the same million. Since 1000 is 15 blocks plus 40
        // bytes, successive calls start at different fill levels of the block.
        hasher.Update(std::string_view(millionA).substr(0, 1000));
    }
    EXPECT_EQ(HexEncode(hasher.Finish()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Digest, NamedHelpersAgreeWithTheGenericCallAndReturnRawBytes) {
    EXPECT_EQ(Md5("abc"), ComputeDigest(DigestAlgorithm::Md5, "abc"));
    EXPECT_EQ(Sha1("abc"), ComputeDigest(DigestAlgorithm::Sha1, "abc"));
    EXPECT_EQ(Sha256("abc"), ComputeDigest(DigestAlgorithm::Sha256, "abc"));
    EXPECT_EQ(Md5Hex("abc"), HexEncode(Md5("abc")));
    // The first byte must be the value 0xba, not the character 'b', which tells raw output from
    // hex text.
    EXPECT_EQ(Sha256("abc").front(), 0xba);
    const ByteVector binary = {0x61, 0x62, 0x63};
    EXPECT_EQ(Sha256Hex(binary), Sha256Hex("abc"));
}

TEST(Hasher, StartsAFreshMessageAfterFinishAndSurvivesAMove) {
    Hasher hasher(DigestAlgorithm::Sha256);
    hasher.Update("ab");
    hasher.Update("c");
    EXPECT_EQ(hasher.Finish(), Sha256("abc"));
    hasher.Update("abc");
    EXPECT_EQ(hasher.Finish(), Sha256("abc"));
    // With no Update since the previous Finish, the result is the digest of the empty message, not
    // a repeat of the last one.
    EXPECT_EQ(hasher.Finish(), Sha256(""));

    // The move happens after a Finish, so the new object starts with an empty message but must
    // keep its algorithm.
    Hasher moved = std::move(hasher);
    moved.Update("abc");
    EXPECT_EQ(moved.algorithm(), DigestAlgorithm::Sha256);
    EXPECT_EQ(moved.Finish(), Sha256("abc"));
}

}  // namespace
}  // namespace engine
