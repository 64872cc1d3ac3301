#pragma once

#include <string>
#include <string_view>

#include "engine/crypto/ByteView.h"
#include "engine/crypto/CryptoResult.h"

namespace engine {

// Two lower-case hexadecimal digits per byte, most significant digit first.
std::string HexEncode(ByteView bytes);

// Accepts upper- and lower-case digits; fails on an odd length or any other character.
CryptoResult HexDecode(std::string_view hex);

}  // namespace engine
