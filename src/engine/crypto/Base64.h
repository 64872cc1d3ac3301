#pragma once

#include <string>
#include <string_view>

#include "engine/crypto/ByteView.h"
#include "engine/crypto/CryptoResult.h"

namespace engine {

// Standard alphabet with '=' padding, no line breaks.
std::string Base64Encode(ByteView bytes);

// Strict decode of the same form: the length must be a multiple of 4, '=' may only close the last
// group, and any other character (white space included) is an error naming its position.
CryptoResult Base64Decode(std::string_view text);

}  // namespace engine
