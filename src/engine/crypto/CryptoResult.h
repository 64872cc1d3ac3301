#pragma once

#include <string>
#include <utility>

#include "engine/crypto/ByteView.h"

namespace engine {

// Outcome of an operation on untrusted bytes (decrypting, decoding): either the bytes, or an
// error text saying what was wrong and where. Bytes are never handed out on failure.
class CryptoResult {
  public:
    static CryptoResult Success(ByteVector bytes) { return CryptoResult(std::move(bytes), {}); }
    static CryptoResult Failure(std::string error) { return CryptoResult({}, std::move(error)); }

    bool ok() const { return mError.empty(); }
    explicit operator bool() const { return ok(); }
    const ByteVector& bytes() const { return mBytes; }
    ByteVector&& take() && { return std::move(mBytes); }
    const std::string& error() const { return mError; }

  private:
    CryptoResult(ByteVector bytes, std::string error) : mBytes(std::move(bytes)), mError(std::move(error)) {}

    ByteVector mBytes;
    std::string mError;
};

}  // namespace engine
