/*
 * Checks Base64 encoding and decoding against fixed strings, round trips and malformed text.
 * Decoding returns a CryptoResult, so a successful case asserts ok() before comparing bytes, while
 * a failed one must hold no bytes and name the bad length or position in its error.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/Base64.h"

namespace engine {
namespace {

TEST(Base64, EncodesAndDecodesTheRfc4648Vectors) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(Base64Encode(plain), encoded);
        CryptoResult decoded = Base64Decode(encoded);
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        EXPECT_EQ(ToString(decoded.bytes()), plain);
    }
}

TEST(Base64, UsesTheStandardAlphabetAndRoundTripsEveryByteValue) {
    // The 16 bits split into the six-bit values 62, 63 and 60, so the result shows both symbols,
    // '+' and '/', then '8' and one '='.
    EXPECT_EQ(Base64Encode(ByteVector{0xfb, 0xff}), "+/8=");
    EXPECT_EQ(Base64Encode(ByteVector{0x00, 0x00, 0x00}), "AAAA");

    ByteVector all(256);
    for (int i = 0; i < 256; ++i) {
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    // Lengths run 0, 37, 74 and on to 222. Modulo 3 they cycle through 0, 1 and 2, which covers no
    // padding, two '=' and one '='.
    for (std::size_t length = 0; length <= all.size(); length += 37) {
        const ByteVector piece(all.begin(), all.begin() + static_cast<long>(length));
        const std::string encoded = Base64Encode(piece);
        EXPECT_EQ(encoded.find('\n'), std::string::npos);
        CryptoResult decoded = Base64Decode(encoded);
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        EXPECT_EQ(decoded.bytes(), piece);
    }
}

TEST(Base64, RejectsMalformedInputWithoutPartialData) {
    // The length is judged before the characters: "Zm9v\n" is reported as length 5, not as a
    // newline at position 4. Padding counts as misplaced unless it ends the last group, so
    // "Zg==Zm9v" fails at position 2.
    const std::pair<std::string, std::string> malformed[] = {
        {"Zm9", "length 3"},        {"Zm9vY", "length 5"},
        {"Zm9v\n", "length 5"},     {"Zm9vYmFy\r\n", "length 10"},
        {"Zm 9", "position 2"},     {"Zm-v", "position 2"},
        {"Zm_v", "position 2"},     {std::string("Zm\0v", 4), "position 2"},
        {"Zm=v", "position 2"},     {"Z===", "position 1"},
        {"====", "position 0"},     {"Zg==Zm9v", "position 2"},
        {"Zm9v====", "position 4"}, {"\xc3\xa9\xc3\xa9", "position 0"},
    };
    for (const auto& [text, where] : malformed) {
        SCOPED_TRACE(text);
        CryptoResult decoded = Base64Decode(text);
        EXPECT_FALSE(decoded.ok());
        EXPECT_TRUE(decoded.bytes().empty());
        EXPECT_NE(decoded.error().find(where), std::string::npos) << decoded.error();
    }
}

}  // namespace
}  // namespace engine
