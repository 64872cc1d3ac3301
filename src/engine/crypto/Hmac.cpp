/*
 * Computes HMAC-SHA256 with OpenSSL's fetched MAC interface, as raw bytes or as hexadecimal text.
 * The handles free themselves on each way out, including when openssl::Fail throws.
 */
#include "engine/crypto/Hmac.h"

#include <openssl/core_names.h>

#include "engine/crypto/Hex.h"
#include "engine/crypto/OpenSslHandles.h"

namespace engine {

ByteVector HmacSha256(ByteView key, ByteView message) {
    openssl::Mac mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    if (!mac) {
        openssl::Fail("EVP_MAC_fetch(HMAC)");
    }
    openssl::MacContext context(EVP_MAC_CTX_new(mac.get()));
    if (!context) {
        openssl::Fail("EVP_MAC_CTX_new");
    }
    // A writable array because the parameter constructor takes a non-const char pointer; the 0
    // passed with it makes OpenSSL measure the string. The parameter only points at this array, so
    // it must outlive EVP_MAC_init.
    char digestName[] = "SHA256";
    const OSSL_PARAM parameters[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
        OSSL_PARAM_construct_end(),
    };
    // OpenSSL rejects a null key pointer even for an empty key, so point an empty key somewhere valid.
    static constexpr std::uint8_t kEmptyKey[1] = {0};
    const std::uint8_t* keyBytes = key.empty() ? kEmptyKey : key.data();
    if (EVP_MAC_init(context.get(), keyBytes, key.size(), parameters) != 1) {
        openssl::Fail("EVP_MAC_init");
    }
    if (EVP_MAC_update(context.get(), message.data(), message.size()) != 1) {
        openssl::Fail("EVP_MAC_update");
    }
    // SHA-256 gives 32 bytes; the capacity is also passed to EVP_MAC_final.
    ByteVector result(32);
    std::size_t length = 0;
    if (EVP_MAC_final(context.get(), result.data(), &length, result.size()) != 1) {
        openssl::Fail("EVP_MAC_final");
    }
    result.resize(length);
    return result;
}

std::string HmacSha256Hex(ByteView key, ByteView message) {
    return HexEncode(HmacSha256(key, message));
}

}  // namespace engine
