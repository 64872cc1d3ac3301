#pragma once

#include <string>
#include <string_view>

#include "engine/crypto/ByteView.h"

namespace Vrel {

// Bytes read back as UTF-8 text the way the platform's decoder does it: each ill-formed
// sequence (its longest valid-looking start, or one stray byte) becomes U+FFFD. Scrambled
// records and shifted texts are turned back into text this way, so their bytes are part of the
// file formats.
std::string DecodeUtf8(engine::ByteView pBytes);

// The UTF-16 code units of UTF-8 text (decoded as DecodeUtf8 does), for the places that work on
// the platform's characters rather than on bytes.
std::u16string ToUtf16(std::string_view pText);

}  // namespace Vrel
