#include "engine/crypto/Uuid.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>

#include "engine/crypto/Hex.h"
#include "engine/crypto/OpenSslHandles.h"

namespace engine {

std::string NewUuidV4() {
    std::array<std::uint8_t, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        openssl::Fail("RAND_bytes");
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    const std::string hex = HexEncode(std::span<const std::uint8_t>(bytes));
    return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' + hex.substr(16, 4) +
           '-' + hex.substr(20, 12);
}

}  // namespace engine
