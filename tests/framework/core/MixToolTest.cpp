#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/crypto/ByteView.h"
#include "engine/storage/Files.h"
#include "engine/storage/TempFolder.h"
#include "framework/core/tool/AlgorTool.h"
#include "framework/core/tool/MixTool.h"
#include "framework/core/tool/Utf8Text.h"

namespace Vrel {
namespace {

using engine::ByteVector;

ByteVector MixBytes(std::string_view text) {
    return engine::ToBytes(text);
}

// Reference ciphertexts made with `openssl enc -aes-256-ecb -nosalt` under the 32-byte key
// "key" + 29 x 'Y'.
TEST(MixToolTest, AesMatchesTheStoredFormat) {
    EXPECT_EQ(MixTool::Encrypt("hello", "key"), "tPjDn9zjml5H43Eo7AtQMQ==");
    EXPECT_EQ(MixTool::Decrypt("tPjDn9zjml5H43Eo7AtQMQ==", "key"), "hello");
    // A key past 32 characters is cut: these two are the same key.
    EXPECT_EQ(MixTool::Encrypt("", "0123456789abcdef0123456789abcdefXX"), "iqNiQf3o3wVNwyXGxpW4ng==");
    EXPECT_EQ(MixTool::Encrypt("", "0123456789abcdef0123456789abcdef"), "iqNiQf3o3wVNwyXGxpW4ng==");

    const ByteVector framed = MixBytes("###Lumbra saves, 0123456789abcdef!***");
    const ByteVector expected{0x42, 0xcc, 0x47, 0x7d, 0xa0, 0x7c, 0x09, 0x88, 0xe6, 0xf4, 0xe7,
                              0x83, 0x4f, 0x40, 0x0a, 0xdb, 0xd5, 0x69, 0x29, 0xfe, 0x62, 0xaf,
                              0x83, 0xb0, 0xd3, 0xbc, 0x4f, 0x32, 0xca, 0xde, 0x38, 0x06};
    const ByteVector cipher = MixTool::Encrypt(framed, 3, 31, "key");
    EXPECT_EQ(cipher, expected);
    ByteVector padded = MixBytes("!!");
    padded.insert(padded.end(), cipher.begin(), cipher.end());
    EXPECT_EQ(MixTool::Decrypt(padded, 2, 32, "key"), MixBytes("Lumbra saves, 0123456789abcdef!"));
    // Text that is not UTF-8 comes back as the platform decodes it.
    EXPECT_EQ(MixTool::Decrypt(MixTool::Encrypt("a\xFF", "k"), "k"), "a\xEF\xBF\xBD");
}

TEST(MixToolTest, AesRefusesBadInputWithAReason) {
    const ByteVector bytes(16, 7);
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* fragment;
    };
    const std::vector<Case> cases{
        {"non-ASCII key", [] { MixTool::Encrypt("x", "cl\xC3\xA9"); }, "ASCII"},
        {"not Base64", [] { MixTool::Decrypt("not base64!", "key"); }, "MixTool.Decrypt"},
        {"wrong key", [] { MixTool::Decrypt(MixTool::Encrypt("secret", "one"), "two"); }, "padding"},
        {"cut cipher", [] { MixTool::Decrypt("tPjDn9zjml5H", "key"); }, "multiple of 16"},
        {"negative offset", [&] { MixTool::Encrypt(bytes, -1, 4, "k"); }, "offset -1"},
        {"past the end", [&] { MixTool::Decrypt(bytes, 10, 7, "k"); }, "16 bytes"},
        {"negative length", [&] { MixTool::Encrypt(bytes, 0, -3, "k"); }, "length -3"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const MixToolError& error) {
            EXPECT_NE(std::string(error.what()).find(c.fragment), std::string::npos)
                << c.name << ": " << error.what();
        }
    }
}

TEST(MixToolTest, XorScramblerCyclesTheKeyAndUndoesItself) {
    ByteVector data = MixBytes("ABCDE");
    MixTool::StreamMixByteData(data, "ab");
    EXPECT_EQ(data, (ByteVector{'A' ^ 'a', 'B' ^ 'b', 'C' ^ 'a', 'D' ^ 'b', 'E' ^ 'a'}));
    MixTool::StreamMixByteData(data, "ab");
    EXPECT_EQ(data, MixBytes("ABCDE"));

    ByteVector nothing;
    MixTool::StreamMixByteData(nothing, "");  // no bytes, no key needed
    ByteVector some = MixBytes("x");
    EXPECT_THROW(MixTool::StreamMixByteData(some, ""), MixToolError);
    EXPECT_EQ(some, MixBytes("x"));
}

TEST(MixToolTest, CharacterShiftsFollowTheStoredRules) {
    // Key "abc": shifts 97 % 3 = 1, 98 % 3 = 2, 99 % 3 = 0. The underscore takes no key byte, and
    // 'z' + 0 is past 'y', so it drops by 80 to '*'; the key wraps for the digit.
    EXPECT_EQ(MixTool::StreamAddCrypt("Hi_z0", "abc"), "Ik_*1");
    // Letters come back; the digit does not: '1' is at most '=', gains 80 and loses 1, giving the
    // lone byte 0x80, which reads as U+FFFD.
    EXPECT_EQ(MixTool::StreamSubCrypt("Ik_*1", "abc"), "Hi_z\xEF\xBF\xBD");
    // Non-ASCII bytes are shifted too: C3 + 1 and A9 + 2, each past 'y', lose 80.
    EXPECT_EQ(MixTool::StreamAddCrypt("\xC3\xA9", "abc"), "t[");

    // Where the shifted byte is in 62..141 every byte comes back.
    std::string letters;
    for (char c = 'A'; c <= 'Z'; ++c) {
        letters += c;
        letters += static_cast<char>(c + 32);
    }
    letters += "_{|}~";
    EXPECT_EQ(MixTool::StreamSubCrypt(MixTool::StreamAddCrypt(letters, "save_9key"), "save_9key"), letters);

    EXPECT_EQ(MixTool::StreamAddCrypt("___", ""), "___");
    EXPECT_THROW(MixTool::StreamAddCrypt("_a", ""), MixToolError);
    EXPECT_THROW(MixTool::StreamSubCrypt("a", ""), MixToolError);
}

TEST(MixToolTest, MarkerScramblerLayout) {
    const std::string marker(MixTool::kEndMarker);
    const ByteVector encoded = MixTool::EncodeByteAll(MixBytes("abcTAIL"), 3, "K");
    EXPECT_EQ(encoded, MixBytes(std::string{'a' ^ 'K', 'b' ^ 'K', 'c' ^ 'K'} + marker));
    // Already marked: unchanged, the second time as the first.
    EXPECT_EQ(MixTool::EncodeByteAll(encoded, static_cast<int>(encoded.size()), "K"), encoded);

    ByteVector stored = encoded;
    stored.push_back('!');  // bytes after the marked length are not part of it
    const ByteVector decoded = MixTool::DecodeByteAll(stored, static_cast<int>(encoded.size()), "K");
    EXPECT_EQ(decoded, MixBytes("abc"));
    EXPECT_EQ(ByteVector(stored.begin(), stored.begin() + 3), MixBytes("abc"));  // written back too

    // Characters, not bytes: U+00E9 XORs with E9, U+0100 with its low byte 00.
    EXPECT_EQ(MixTool::EncodeByteAll(MixBytes("ab"), 2, "\xC3\xA9\xC4\x80"),
              MixBytes(std::string{'a' ^ '\xE9', 'b'} + marker));
    // Nothing to scramble needs no key.
    EXPECT_EQ(MixTool::EncodeByteAll({}, 0, ""), MixBytes(marker));
    EXPECT_TRUE(MixTool::DecodeByteAll(std::span<std::uint8_t>(), 0, "").empty());
}

TEST(MixToolTest, MarkerScramblerLeavesUnmarkedAndShortDataAlone) {
    for (const std::string& text : {std::string("plain data that is long enough"), std::string("short"),
                                    std::string(MixTool::kEndMarker).substr(1), std::string()}) {
        ByteVector data = MixBytes(text);
        EXPECT_EQ(MixTool::DecodeByteAll(data, static_cast<int>(data.size()), "K"), MixBytes(text)) << text;
        EXPECT_EQ(data, MixBytes(text));
    }
    ByteVector data = MixBytes("abc");
    EXPECT_THROW(MixTool::EncodeByteAll(data, 4, "K"), MixToolError);
    EXPECT_THROW(MixTool::DecodeByteAll(data, -1, "K"), MixToolError);
    EXPECT_THROW(MixTool::EncodeByteAll(data, 3, ""), MixToolError);
}

TEST(AlgorToolTest, DigestsAndBase64) {
    EXPECT_EQ(AlgorTool::Md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(MixTool::MixString("Lumbra/ui"), "3e72fc354e0f377f82b6f3e7360cb78d");
    EXPECT_EQ(AlgorTool::Sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(AlgorTool::Sha1("abc\xC3\xA9"), "6d392fb5173039754ccd473fa84994b61e99dce3");
    EXPECT_EQ(AlgorTool::Sha1("abc\xC3\xA9", TextEncoding::Unicode),
              "18864cd33726edf45a8212f025c26909b9d94742");
    EXPECT_EQ(AlgorTool::Sha1("abc\xC3\xA9", TextEncoding::ASCII),
              "dc87d78e89dd4403eca98f5c421d99e012593b4b");

    EXPECT_EQ(AlgorTool::EncodeBase64("h\xC3\xA9llo"), "aMOpbGxv");
    EXPECT_EQ(AlgorTool::EncodeBase64(ByteVector{0x00, 0xFF}), "AP8=");
    EXPECT_EQ(AlgorTool::DecodeBase64("aMOpbGxv"), "h\xC3\xA9llo");
    EXPECT_EQ(AlgorTool::DecodeBase64(std::span<const std::uint8_t>(MixBytes("aMOpbGxv"))), "h\xC3\xA9llo");
    EXPECT_EQ(AlgorTool::DecodeBase64("/w=="), "\xEF\xBF\xBD");
    EXPECT_THROW(AlgorTool::DecodeBase64("aMOp bGxv"), std::invalid_argument);
}

TEST(AlgorToolTest, FileDigestAndItsFailure) {
    engine::testing::TempFolder folder;
    engine::WriteFileAtomic(folder / "a.bin", std::string(200000, 'x'));
    EXPECT_EQ(AlgorTool::MD5File(folder / "a.bin"), AlgorTool::Md5(std::string(200000, 'x')));
    for (const auto& bad : {folder / "missing.bin", folder.Path()}) {
        try {
            AlgorTool::MD5File(bad);
            ADD_FAILURE() << bad << ": no error";
        } catch (const std::runtime_error& error) {
            const std::string what = error.what();
            EXPECT_EQ(what.rfind("MD5File Fail。 ERROR:", 0), 0u) << what;
            EXPECT_NE(what.find(bad.string()), std::string::npos) << what;
        }
    }
}

TEST(Utf8TextTest, IllFormedPiecesReadAsReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        std::string text;
    };
    const std::vector<Case> cases{
        {"ok \xC3\xA9 \xF0\x9F\x98\x80", "ok \xC3\xA9 \xF0\x9F\x98\x80"},
        {"\x80", r},
        {"\xC3", r},
        {"\xE2\x82", r},                      // a cut three-byte start is one piece
        {"\xE2\x82x", r + "x"},               // and the next byte stands on its own
        {"\xED\xA0\x80", r + r + r},          // surrogates are not UTF-8
        {"\xF4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
        {"\xC0\xAF", r + r},                  // over-long
        {"\xF0\x9F\x98", r},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.bytes), c.text) << engine::ToString(c.bytes).size();
    }
    EXPECT_EQ(ToUtf16("a\xC3\xA9\xF0\x9F\x98\x80\xFF"), (std::u16string{u'a', 0xE9, 0xD83D, 0xDE00, 0xFFFD}));
}

}  // namespace
}  // namespace Vrel
