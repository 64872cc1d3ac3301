/*
 * Builds a random UUID by drawing 16 bytes, overwriting the version and variant bits, and writing
 * them as hexadecimal between preset dashes.
 */
#include "engine/crypto/Uuid.h"

#include <array>
#include <cstdint>

#include "engine/crypto/SecureRandom.h"

namespace engine {

std::string NewUuidV4() {
    std::array<std::uint8_t, 16> bytes{};
    FillSecureRandom(bytes.data(), bytes.size());
    // Keeps the low four bits: 0xB7 becomes 0x47.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(36, '-');
    std::size_t at = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes fall only between bytes: after four bytes `at` is 8, so writing resumes at 9.
        if (at == 8 || at == 13 || at == 18 || at == 23) {
            ++at;  // the dashes of the 8-4-4-4-12 form are already in place
        }
        text[at++] = kDigits[bytes[i] >> 4];
        text[at++] = kDigits[bytes[i] & 0x0f];
    }
    return text;
}

}  // namespace engine
