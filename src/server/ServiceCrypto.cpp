/*
 * Computes SHA-256 and HMAC-SHA256 digests with OpenSSL, converts them to and from hex, and
 * compares them. A failing OpenSSL call surfaces as std::runtime_error, whereas malformed hex
 * gives an empty optional, so bad input can be told from a broken library. The functions share no
 * state between calls.
 */
#include "server/ServiceCrypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <memory>
#include <stdexcept>

namespace lumbra::server {
namespace {

// These deleters let std::unique_ptr release the OpenSSL objects on every way out, including the
// throw in Fail.
struct MdContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct MacDeleter {
    void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
};
struct MacContextDeleter {
    void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};

[[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string("OpenSSL failure: ") + what);
}

// Its own, not the engine's crypto support, which the client signs with: a fault there must not
// hide behind the same fault in the signature check.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

Digest256 Sha256(std::string_view data) {
    std::unique_ptr<EVP_MD_CTX, MdContextDeleter> context(EVP_MD_CTX_new());
    // A failed allocation leaves context null; testing it first keeps the calls after it from
    // receiving a null context.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), data.data(), data.size()) != 1) {
        Fail("SHA-256");
    }
    Digest256 digest{};
    unsigned int length = 0;
    // The written length must fill the array exactly, or trailing zero bytes would pass as part of
    // the digest.
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length != digest.size()) {
        Fail("SHA-256");
    }
    return digest;
}

Digest256 HmacSha256(std::string_view key, std::string_view data) {
    std::unique_ptr<EVP_MAC, MacDeleter> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    if (!mac) {
        Fail("HMAC fetch");
    }
    // Declared after mac, so it is destroyed before it. A null result is caught by the combined
    // check below.
    std::unique_ptr<EVP_MAC_CTX, MacContextDeleter> context(EVP_MAC_CTX_new(mac.get()));
    // A writable array, because the parameter constructor takes a non-const char pointer; the size
    // 0 passed with it tells OpenSSL to measure the string itself.
    char digestName[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("digest", digestName, 0), OSSL_PARAM_END};
    // An empty key is legal for HMAC; OpenSSL wants a non-null pointer for it.
    const unsigned char emptyKey = 0;
    const auto* keyBytes = key.empty() ? &emptyKey : reinterpret_cast<const unsigned char*>(key.data());
    if (!context || EVP_MAC_init(context.get(), keyBytes, key.size(), params) != 1 ||
        EVP_MAC_update(context.get(), reinterpret_cast<const unsigned char*>(data.data()), data.size()) !=
            1) {
        Fail("HMAC-SHA256");
    }
    Digest256 digest{};
    size_t length = 0;
    if (EVP_MAC_final(context.get(), digest.data(), &length, digest.size()) != 1 || length != digest.size()) {
        Fail("HMAC-SHA256");
    }
    return digest;
}

std::string LowerHex(const Digest256& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(digest.size() * 2);
    for (unsigned char byte : digest) {
        // The high half goes first: byte 0xA7 becomes "a" then "7".
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0F]);
    }
    return hex;
}

std::optional<Digest256> ParseHexDigest(std::string_view hex) {
    Digest256 digest{};
    // Checking the length first keeps both index expressions in the loop within the text.
    if (hex.size() != digest.size() * 2) {
        return std::nullopt;
    }
    for (size_t i = 0; i < digest.size(); ++i) {
        const int high = HexValue(hex[2 * i]);
        const int low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "3f" gives 3 * 16 + 15 = 63.
        digest[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return digest;
}

bool DigestsEqual(const Digest256& a, const Digest256& b) {
    // An ordinary memcmp may stop at the first differing byte, which would undo the constant-time
    // promise.
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace lumbra::server
