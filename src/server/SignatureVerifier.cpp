/*
 * Decides whether a request is accepted, going from simple header checks to the HMAC and ending
 * with the nonce. The first check that fails ends the run with a reason. The nonce is recorded
 * last, so a request with a wrong signature neither takes up room in the cache nor uses up a nonce
 * that a genuine request carries. Refusals answer 401, except for a full cache, which answers 503.
 */
#include "server/SignatureVerifier.h"

#include "engine/core/Log.h"
#include "server/ServiceCrypto.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace lumbra::server {
namespace {

constexpr size_t kMaxNonceLength = 128;

VerifyOutcome Refuse(std::string reason, int status = 401) {
    return VerifyOutcome{false, status, std::move(reason)};
}

// A header sent twice counts as missing, so there is never a choice between two values.
std::optional<std::string_view> SingleHeader(const ReceivedRequest& request, std::string_view name) {
    const auto values = HeaderValues(request, name);
    if (values.size() != 1) {
        return std::nullopt;
    }
    return values.front();
}

// The whole text must be one number: "12x" stops early and is refused, as are a leading space, a
// plus sign and a value beyond 64 bits. A minus sign parses, leaving the window check to judge the
// value.
std::optional<int64_t> ParseTimestamp(std::string_view text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// Bytes from 0x80 up fail whether char is signed or not. An empty text passes, which is why Verify
// tests for that separately.
bool IsPrintableToken(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

}  // namespace

SignatureVerifier::SignatureVerifier(std::string appId, std::string signingKey, int64_t windowMs,
                                     size_t nonceCapacity)
    : mAppId(std::move(appId)),
      mSigningKey(std::move(signingKey)),
      mWindowMs(windowMs),
      mNonces(nonceCapacity) {}

VerifyOutcome SignatureVerifier::Verify(const ReceivedRequest& request, int64_t nowMs) {
    const auto signatureText = SingleHeader(request, kSignatureHeader);
    const auto signature = signatureText ? ParseHexDigest(*signatureText) : std::nullopt;
    if (!signature) {
        return Refuse("missing or malformed " + std::string(kSignatureHeader) + " header");
    }
    const auto appId = SingleHeader(request, kAppIdHeader);
    if (!appId || *appId != mAppId) {
        return Refuse("unknown application id in " + std::string(kAppIdHeader));
    }
    const auto timestampText = SingleHeader(request, kTimestampHeader);
    const auto timestamp = timestampText ? ParseTimestamp(*timestampText) : std::nullopt;
    if (!timestamp) {
        return Refuse("missing or malformed " + std::string(kTimestampHeader) + " header");
    }
    // Written so that no subtraction can overflow, whatever the client sent.
    if (*timestamp < nowMs - mWindowMs || *timestamp > nowMs + mWindowMs) {
        // Both ends are included: with a window of 300,000 ms and the clock at 1,000,000, stamps
        // from 700,000 to 1,300,000 pass.
        return Refuse("time stamp " + std::string(*timestampText) + " is outside the accepted window of " +
                      std::to_string(mWindowMs / 1000) + " s around the service clock " +
                      std::to_string(nowMs));
    }
    const auto nonce = SingleHeader(request, kNonceHeader);
    if (!nonce || nonce->empty() || nonce->size() > kMaxNonceLength || !IsPrintableToken(*nonce)) {
        return Refuse("missing or malformed " + std::string(kNonceHeader) + " header");
    }

    auto canonical = BuildCanonicalRequest(request);
    if (auto* error = std::get_if<CanonicalRequestError>(&canonical)) {
        return Refuse(error->message);
    }
    const Digest256 expected = HmacSha256(mSigningKey, std::get<std::string>(canonical));
    if (!DigestsEqual(expected, *signature)) {
        // The canonical text holds nothing secret; showing it is what lets a client author find the
        // rule their signer reads differently.
        engine::Log::Info("signature mismatch; the service verified this canonical request:\n" +
                          std::get<std::string>(canonical));
        return Refuse("signature does not match the request");
    }

    // A stamp ahead of the clock stays acceptable for longer, so its nonce must be kept for
    // longer. With the clock at 1,000,000, a stamp of 1,200,000 and a window of 300,000, the
    // request would pass the time check until 1,500,000, which is the expiry computed here.
    const int64_t expiresAt = std::max(*timestamp, nowMs) + mWindowMs;
    switch (mNonces.Remember(std::string(*nonce), nowMs, expiresAt)) {
        case NonceCache::Outcome::Accepted:
            return VerifyOutcome{true, 200, {}};
        case NonceCache::Outcome::Replayed:
            return Refuse("nonce already used: the request is a replay");
        case NonceCache::Outcome::Full:
            // A nonce that cannot be recorded could not be recognised a second time, so even a
            // correctly signed request is refused.
            return Refuse("too many requests within the time window; try again later", 503);
    }
    return Refuse("nonce check failed");
}

}  // namespace lumbra::server
