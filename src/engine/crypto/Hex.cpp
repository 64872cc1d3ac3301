/*
 * Converts bytes to hexadecimal text and back, reporting malformed text as a failed CryptoResult.
 */
#include "engine/crypto/Hex.h"

#include "engine/core/HexDigit.h"

namespace engine {

std::string HexEncode(ByteView bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(bytes.size() * 2, '0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // High half first: 0xAF becomes 'a', then 'f'.
        hex[2 * i] = kDigits[bytes.data()[i] >> 4];
        hex[2 * i + 1] = kDigits[bytes.data()[i] & 0x0f];
    }
    return hex;
}

CryptoResult HexDecode(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        return CryptoResult::Failure("hex: odd length " + std::to_string(hex.size()));
    }
    ByteVector bytes(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); ++i) {
        int value = HexDigitValue(hex[i]);
        if (value < 0) {
            return CryptoResult::Failure("hex: invalid character at position " + std::to_string(i));
        }
        // Bytes start at zero and take two digits each: "4f" gives 4, then 4 * 16 + 15 = 79.
        bytes[i / 2] = static_cast<std::uint8_t>((bytes[i / 2] << 4) | value);
    }
    return CryptoResult::Success(std::move(bytes));
}

}  // namespace engine
