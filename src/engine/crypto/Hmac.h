#pragma once

#include <string>

#include "engine/crypto/ByteView.h"

namespace engine {

// HMAC-SHA256 of message under key: 32 bytes. Keys of any length are accepted, as the MAC defines.
ByteVector HmacSha256(ByteView key, ByteView message);

// The same as 64 lower-case hexadecimal digits.
std::string HmacSha256Hex(ByteView key, ByteView message);

}  // namespace engine
