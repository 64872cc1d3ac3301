#pragma once

#include "server/CanonicalRequest.h"
#include "server/NonceCache.h"

#include <cstdint>
#include <string>

namespace lumbra::server {

struct VerifyOutcome {
    bool accepted = false;
    int httpStatus = 401;
    std::string reason;
};

// Checks that a request was signed with the application's key: same application id, a time stamp
// within the window of the service clock, a matching HMAC over the canonical request rebuilt here,
// and a nonce not seen before.
class SignatureVerifier {
  public:
    SignatureVerifier(std::string appId, std::string signingKey, int64_t windowMs, size_t nonceCapacity);
    SignatureVerifier(const SignatureVerifier&) = delete;
    SignatureVerifier& operator=(const SignatureVerifier&) = delete;

    VerifyOutcome Verify(const ReceivedRequest& request, int64_t nowMs);
    size_t RememberedNonces() const { return mNonces.Size(); }

  private:
    const std::string mAppId;
    const std::string mSigningKey;
    const int64_t mWindowMs;
    NonceCache mNonces;
};

}  // namespace lumbra::server
