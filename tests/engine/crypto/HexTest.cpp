/*
 * Checks hex encoding and decoding: output is lower case with two digits per byte, while input may
 * use either case. Rejected text must yield no bytes and an error that names the odd length or the
 * position of the first bad character.
 */
#include <gtest/gtest.h>

#include "engine/crypto/Hex.h"

namespace engine {
namespace {

TEST(Hex, EncodesLowerCaseTwoDigitsPerByte) {
    EXPECT_EQ(HexEncode(ByteVector{}), "");
    EXPECT_EQ(HexEncode(ByteVector{0x00, 0x0f, 0xa0, 0xff}), "000fa0ff");
    EXPECT_EQ(HexEncode("AZ"), "415a");
}

TEST(Hex, DecodesEitherCaseAndRoundTrips) {
    CryptoResult decoded = HexDecode("000FA0ff");
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded.bytes(), (ByteVector{0x00, 0x0f, 0xa0, 0xff}));
    EXPECT_TRUE(HexDecode("").ok());

    ByteVector all(256);
    for (int i = 0; i < 256; ++i) {
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    EXPECT_EQ(HexDecode(HexEncode(all)).bytes(), all);
}

TEST(Hex, RejectsOddLengthsAndForeignCharacters) {
    // An odd length is reported ahead of a bad character, as " 00" has both. The explicit size in
    // the last entry keeps the embedded NUL, which a plain literal would drop.
    const std::pair<std::string, std::string> malformed[] = {
        {"abc", "odd length 3"}, {"0g", "position 1"},   {" 00", "odd length"},
        {"00 0", "position 2"},  {"0x00", "position 1"}, {std::string("0\0", 2), "position 1"},
    };
    for (const auto& [text, where] : malformed) {
        SCOPED_TRACE(text);
        CryptoResult decoded = HexDecode(text);
        EXPECT_FALSE(decoded.ok());
        EXPECT_TRUE(decoded.bytes().empty());
        EXPECT_NE(decoded.error().find(where), std::string::npos) << decoded.error();
    }
}

}  // namespace
}  // namespace engine
