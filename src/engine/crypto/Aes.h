#pragma once

#include "engine/crypto/ByteView.h"
#include "engine/crypto/CryptoResult.h"

namespace engine {

// AES in ECB mode with PKCS7 padding and no IV. The key length picks the variant: 16, 24 or 32
// bytes for AES-128, -192 or -256; any other length is an error.
//
// ECB leaks equal blocks. It is here because stored data and saved records already use it; do not
// pick it for anything new.
CryptoResult AesEcbEncrypt(ByteView key, ByteView plaintext);

// Fails, with no partial output, on a bad key length, a ciphertext that is empty or not a whole
// number of 16-byte blocks, or padding that does not check out (usually the wrong key).
CryptoResult AesEcbDecrypt(ByteView key, ByteView ciphertext);

}  // namespace engine
