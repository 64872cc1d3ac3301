#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "engine/crypto/Hex.h"

namespace engine::test {

// Test vectors are written in hex; a typo in one must fail loudly rather than yield empty bytes.
inline ByteVector FromHex(std::string_view hex) {
    CryptoResult decoded = HexDecode(hex);
    EXPECT_TRUE(decoded.ok()) << "bad hex in test vector: " << decoded.error();
    return decoded.bytes();
}

}  // namespace engine::test
