#include "engine/crypto/Base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t kInvalid = -1;

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    table.fill(kInvalid);
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    }
    return table;
}

constexpr std::array<std::int8_t, 256> kDecodeTable = MakeDecodeTable();

CryptoResult BadCharacter(std::size_t position) {
    return CryptoResult::Failure("base64: invalid character at position " + std::to_string(position));
}

}  // namespace

std::string Base64Encode(ByteView bytes) {
    // OpenSSL's block encoder writes the same standard form (no line breaks) several times faster
    // than a character loop. It takes an int length, so very large inputs go in pieces of whole
    // 3-byte groups, which join without padding in between.
    constexpr std::size_t kPiece = std::size_t{3} << 28;
    std::string text((bytes.size() + 2) / 3 * 4, '\0');
    auto* out = reinterpret_cast<unsigned char*>(text.data());
    for (std::size_t done = 0; done < bytes.size();) {
        const std::size_t piece = std::min(kPiece, bytes.size() - done);
        // It ends its output with a NUL, at most on the string's own terminator.
        out += EVP_EncodeBlock(out, bytes.data() + done, static_cast<int>(piece));
        done += piece;
    }
    return text;
}

CryptoResult Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return CryptoResult::Failure("base64: length " + std::to_string(text.size()) +
                                     " is not a multiple of 4");
    }
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    }
    ByteVector bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t start = 0; start < text.size(); start += 4) {
        const bool last = start + 4 == text.size();
        const std::size_t digits = last ? 4 - padding : 4;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::size_t position = start + k;
            if (k >= digits) {
                group <<= 6;
                continue;
            }
            const std::int8_t value = kDecodeTable[static_cast<unsigned char>(text[position])];
            if (value == kInvalid) {
                return BadCharacter(position);
            }
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
        if (digits > 2) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
        }
        if (digits > 3) {
            bytes.push_back(static_cast<std::uint8_t>(group));
        }
    }
    return CryptoResult::Success(std::move(bytes));
}

}  // namespace engine
