#pragma once

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>
#include <string>

// Owning handles for the OpenSSL objects the crypto files use; private to src/engine/crypto.
namespace engine::openssl {

template <auto FreeFunction>
struct Deleter {
    template <typename T>
    void operator()(T* handle) const {
        FreeFunction(handle);
    }
};

using DigestContext = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX_free>>;
using FetchedDigest = std::unique_ptr<EVP_MD, Deleter<EVP_MD_free>>;
using Mac = std::unique_ptr<EVP_MAC, Deleter<EVP_MAC_free>>;
using MacContext = std::unique_ptr<EVP_MAC_CTX, Deleter<EVP_MAC_CTX_free>>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX_free>>;

// Failures here mean the library itself is broken (out of memory, algorithm missing from the
// provider), never bad input, so they are thrown rather than returned.
[[noreturn]] inline void Fail(const std::string& what) {
    char reason[256] = "no reason given";
    if (unsigned long code = ERR_get_error(); code != 0) {
        ERR_error_string_n(code, reason, sizeof reason);
    }
    ERR_clear_error();
    throw std::runtime_error("OpenSSL: " + what + " failed: " + reason);
}

}  // namespace engine::openssl
