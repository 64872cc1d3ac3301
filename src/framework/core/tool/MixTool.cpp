/*
 * Scrambles and restores bytes and text in three independent ways. The AES forms shape the key in
 * AesKey, unwrap engine results through CheckedCrypto, and carry text as Base64. The character
 * shifts share the walk in ShiftedText and differ only in the arithmetic they pass to it. The
 * marker scrambler uses the trailing marker to tell scrambled data from plain, so encoding and
 * decoding both test for it before touching a byte. Refused input surfaces as a MixToolError that
 * begins with the operation's name.
 */
#include "framework/core/tool/MixTool.h"

#include <algorithm>
#include <cstddef>

#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "framework/core/tool/AlgorTool.h"
#include "framework/core/tool/Utf8Text.h"

namespace Vrel {
namespace {

// Cuts or pads the key to exactly 32 bytes: "abc" becomes "abc" followed by 29 'Y' characters. An
// empty key is accepted here and becomes 32 fillers, unlike in the stream scramblers.
std::string AesKey(std::string_view pOperation, std::string_view pKey) {
    // The whole key is tested before the cut, so a non-ASCII character beyond position 32 is
    // refused too.
    if (std::any_of(pKey.begin(), pKey.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        throw MixToolError(std::string(pOperation) +
                           ": the key must be ASCII (its UTF-8 form must be 32 bytes)");
    }
    std::string key(pKey.substr(0, MixTool::kAesKeyLength));
    key.resize(MixTool::kAesKeyLength, MixTool::kKeyFiller);
    return key;
}

std::span<const std::uint8_t> CheckedRange(std::string_view pOperation, std::span<const std::uint8_t> pArray,
                                           int pOffset, int pLength) {
    // Negative values are refused first, because the casts would turn them into huge sizes.
    // Comparing the length with what remains after the offset avoids an overflowing sum: in 10
    // bytes, offset 8 leaves 2, so length 3 throws, while offset 10 with length 0 gives an empty
    // range.
    if (pOffset < 0 || pLength < 0 || static_cast<std::size_t>(pOffset) > pArray.size() ||
        static_cast<std::size_t>(pLength) > pArray.size() - static_cast<std::size_t>(pOffset)) {
        throw MixToolError(std::string(pOperation) + ": offset " + std::to_string(pOffset) + " and length " +
                           std::to_string(pLength) + " do not fit an array of " +
                           std::to_string(pArray.size()) + " bytes");
    }
    return pArray.subspan(static_cast<std::size_t>(pOffset), static_cast<std::size_t>(pLength));
}

// Turns the engine's error result into an exception, so callers can nest the crypto steps without
// testing each one.
engine::ByteVector CheckedCrypto(std::string_view pOperation, engine::CryptoResult pResult) {
    if (!pResult) {
        throw MixToolError(std::string(pOperation) + ": " + pResult.error());
    }
    return std::move(pResult).take();
}

void RequireMixKey(std::string_view pOperation, std::string_view pKey) {
    if (pKey.empty()) {
        throw MixToolError(std::string(pOperation) + ": the key is empty");
    }
}

// The walk both character shifts share: the key index wraps before every byte, an underscore
// stays and keeps the index, any other byte is shifted by its key byte mod 3.
template <class Shift>
std::string ShiftedText(std::string_view pOperation, std::string_view pSrc, std::string_view pKey,
                        Shift pShift) {
    std::string bytes(pSrc);
    std::size_t j = 0;
    for (char& c : bytes) {
        // Wrapping comes before the underscore test and before the key is read, so j is a valid
        // index for any non-empty key.
        if (j == pKey.size()) {
            j = 0;
        }
        if (c == '_') {
            continue;
        }
        // Checked only when a key byte is really needed: empty text, or text of underscores alone,
        // passes with an empty key.
        RequireMixKey(pOperation, pKey);
        const auto shift = static_cast<std::uint8_t>(static_cast<std::uint8_t>(pKey[j]) % 3);
        c = static_cast<char>(pShift(static_cast<std::uint8_t>(c), shift));
        ++j;
    }
    // Shifting can break UTF-8 sequences, and each broken piece then becomes U+FFFD, so the result
    // can be longer than the source.
    return DecodeUtf8(bytes);
}

// The low bytes of the text's characters, the XOR key of the marker scrambler.
engine::ByteVector CharacterLowBytes(std::string_view pOperation, std::string_view pStr) {
    // The key has one byte per UTF-16 code unit, not per UTF-8 byte: U+4E2D gives 0x2D, and a
    // character above U+FFFF gives two key bytes.
    const std::u16string units = ToUtf16(pStr);
    if (units.empty()) {
        throw MixToolError(std::string(pOperation) + ": the key text is empty");
    }
    engine::ByteVector bytes(units.size());
    std::transform(units.begin(), units.end(), bytes.begin(),
                   [](char16_t unit) { return static_cast<std::uint8_t>(unit & 0xFF); });
    return bytes;
}

std::size_t CheckedMarkedLength(std::string_view pOperation, std::size_t pSize, int pLen) {
    if (pLen < 0 || static_cast<std::size_t>(pLen) > pSize) {
        throw MixToolError(std::string(pOperation) + ": length " + std::to_string(pLen) +
                           " does not fit an array of " + std::to_string(pSize) + " bytes");
    }
    return static_cast<std::size_t>(pLen);
}

// Whether the marker's 17 bytes end at `pEnd`; data shorter than the marker never carries it.
bool EndsWithMarker(std::span<const std::uint8_t> pData, std::size_t pEnd) {
    const std::size_t size = MixTool::kEndMarker.size();
    // The size test must come first, or pEnd - size would wrap. Callers pass a pEnd already
    // checked against the array's size.
    return pEnd >= size &&
           std::equal(MixTool::kEndMarker.begin(), MixTool::kEndMarker.end(),
                      pData.begin() + static_cast<std::ptrdiff_t>(pEnd - size),
                      [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

}  // namespace

std::string MixTool::Encrypt(std::string_view str, std::string_view key) {
    return engine::Base64Encode(
        CheckedCrypto("MixTool.Encrypt", engine::AesEcbEncrypt(AesKey("MixTool.Encrypt", key), str)));
}

engine::ByteVector MixTool::Encrypt(std::span<const std::uint8_t> array, int offset, int length,
                                    std::string_view key) {
    const auto bytes = CheckedRange("MixTool.Encrypt", array, offset, length);
    return CheckedCrypto("MixTool.Encrypt", engine::AesEcbEncrypt(AesKey("MixTool.Encrypt", key), bytes));
}

std::string MixTool::Decrypt(std::string_view str, std::string_view key) {
    const engine::ByteVector cipher = CheckedCrypto("MixTool.Decrypt", engine::Base64Decode(str));
    return DecodeUtf8(
        CheckedCrypto("MixTool.Decrypt", engine::AesEcbDecrypt(AesKey("MixTool.Decrypt", key), cipher)));
}

engine::ByteVector MixTool::Decrypt(std::span<const std::uint8_t> array, int offset, int length,
                                    std::string_view key) {
    const auto bytes = CheckedRange("MixTool.Decrypt", array, offset, length);
    return CheckedCrypto("MixTool.Decrypt", engine::AesEcbDecrypt(AesKey("MixTool.Decrypt", key), bytes));
}

void MixTool::StreamMixByteData(std::span<std::uint8_t> pSrc, std::string_view pKey) {
    // Empty data returns before the key is looked at, so an empty key is an error only when there
    // is something to mix.
    if (pSrc.empty()) {
        return;
    }
    RequireMixKey("MixTool.StreamMixByteData", pKey);
    for (std::size_t i = 0; i < pSrc.size(); ++i) {
        pSrc[i] ^= static_cast<std::uint8_t>(pKey[i % pKey.size()]);
    }
}

std::string MixTool::StreamAddCrypt(std::string_view pSrc, std::string_view pKey) {
    return ShiftedText("MixTool.StreamAddCrypt", pSrc, pKey, [](std::uint8_t b, std::uint8_t shift) {
        b = static_cast<std::uint8_t>(b + shift);
        // Values above 'y' (121) fold down by 80: 'x' (120) with shift 2 gives 122, stored as 42.
        return b > 'y' ? static_cast<std::uint8_t>(b - 80) : b;
    });
}

std::string MixTool::StreamSubCrypt(std::string_view pSrc, std::string_view pKey) {
    return ShiftedText("MixTool.StreamSubCrypt", pSrc, pKey, [](std::uint8_t b, std::uint8_t shift) {
        // Undoes the fold before the shift: 42 is not above '=' (61), so it becomes 122, and
        // taking off shift 2 gives 'x' again.
        if (b <= '=') {
            b = static_cast<std::uint8_t>(b + 80);
        }
        return static_cast<std::uint8_t>(b - shift);
    });
}

engine::ByteVector MixTool::EncodeByteAll(std::span<const std::uint8_t> pData, int pLen,
                                          std::string_view pStr) {
    const std::size_t length = CheckedMarkedLength("MixTool.EncodeByteAll", pData.size(), pLen);
    // Data already marked is copied whole, including any bytes past pLen, and pStr is not
    // examined.
    if (EndsWithMarker(pData, length)) {
        return engine::ByteVector(pData.begin(), pData.end());
    }
    engine::ByteVector result(pData.begin(), pData.begin() + static_cast<std::ptrdiff_t>(length));
    // The marker goes in unscrambled, and the XOR below stops at length; otherwise DecodeByteAll
    // could not recognise it.
    result.insert(result.end(), kEndMarker.begin(), kEndMarker.end());
    // With nothing to scramble the result is the marker alone, and an empty pStr raises no error.
    if (length == 0) {
        return result;
    }
    const engine::ByteVector key = CharacterLowBytes("MixTool.EncodeByteAll", pStr);
    for (std::size_t i = 0; i < length; ++i) {
        result[i] ^= key[i % key.size()];
    }
    return result;
}

engine::ByteVector MixTool::DecodeByteAll(std::span<std::uint8_t> pData, int pLen, std::string_view pStr) {
    const std::size_t length = CheckedMarkedLength("MixTool.DecodeByteAll", pData.size(), pLen);
    if (!EndsWithMarker(pData, length)) {
        return engine::ByteVector(pData.begin(), pData.end());
    }
    // Cannot wrap, since EndsWithMarker has shown that length is at least 17; a length of 20
    // leaves 3 plain bytes.
    const std::size_t plain = length - kEndMarker.size();
    if (plain == 0) {
        return {};
    }
    const engine::ByteVector key = CharacterLowBytes("MixTool.DecodeByteAll", pStr);
    for (std::size_t i = 0; i < plain; ++i) {
        // Works in the caller's buffer and leaves the marker there, so decoding the same buffer a
        // second time would scramble it again.
        pData[i] ^= key[i % key.size()];
    }
    return engine::ByteVector(pData.begin(), pData.begin() + static_cast<std::ptrdiff_t>(plain));
}

std::string MixTool::MixString(std::string_view pName) {
    return AlgorTool::Md5(pName);
}

}  // namespace Vrel
