#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/crypto/ByteView.h"

namespace Vrel {

// A byte or text tool refused its input: a bad key, a range outside the array, text that does not
// decrypt. The message names the operation and what was wrong.
class MixToolError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The framework's byte tools. Their outputs are stored formats: every byte is fixed. Stateless,
// safe on any thread.
class MixTool {
  public:
    static constexpr int kAesKeyLength = 32;
    static constexpr char kKeyFiller = 'Y';
    static constexpr std::string_view kEndMarker = "_ekftwp_27_!_flii";

    // AES-256-ECB with PKCS7 and no IV under the key padded with 'Y' (or cut) to 32 characters.
    // Keys must be ASCII: a longer UTF-8 form cannot be an AES-256 key. The text forms carry
    // Base64 of the cipher bytes.
    static std::string Encrypt(std::string_view str, std::string_view key);
    static engine::ByteVector Encrypt(std::span<const std::uint8_t> array, int offset, int length,
                                      std::string_view key);
    static std::string Decrypt(std::string_view str, std::string_view key);
    static engine::ByteVector Decrypt(std::span<const std::uint8_t> array, int offset, int length,
                                      std::string_view key);

    // XORs each byte with the key's bytes in turn, in place; applying it twice restores the input.
    static void StreamMixByteData(std::span<std::uint8_t> pSrc, std::string_view pKey);

    // Character shifts on the text's UTF-8 bytes, the result read back as UTF-8. Underscores stay
    // and do not use a key byte. StreamSubCrypt undoes StreamAddCrypt only for bytes whose shifted
    // value lies in 62..141 (letters and most punctuation); digits, spaces and non-ASCII text
    // do not come back. That is the stored rule and stays.
    static std::string StreamAddCrypt(std::string_view pSrc, std::string_view pKey);
    static std::string StreamSubCrypt(std::string_view pSrc, std::string_view pKey);

    // Appends kEndMarker to the first pLen bytes and XORs those bytes with the low bytes of pStr's
    // characters in turn; bytes already ending (at pLen) with the marker come back unchanged.
    static engine::ByteVector EncodeByteAll(std::span<const std::uint8_t> pData, int pLen,
                                            std::string_view pStr);
    // The inverse: the first pLen - 17 bytes unscrambled (also written back into pData), when the
    // marker ends at pLen; otherwise pData unchanged.
    static engine::ByteVector DecodeByteAll(std::span<std::uint8_t> pData, int pLen, std::string_view pStr);

    // The name's MD5 in lower-case hexadecimal.
    static std::string MixString(std::string_view pName);
};

}  // namespace Vrel
