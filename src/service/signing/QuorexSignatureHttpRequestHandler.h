#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/crypto/Digest.h"
#include "logevents/common/BrevonBase.h"
#include "service/http/IHttpRequestHandler.h"
#include "service/signing/AbsoluteUri.h"

namespace QuorexCloud {

// Stamps every service request with the application's identity, a time stamp and a nonce, and
// signs a canonical text of it with HMAC-SHA256 so that the service can check who sent it and
// that nothing changed on the way. The key is the signing scheme prefix followed by the
// application key; both are settings handed in by the session and neither is ever logged.
class QuorexSignatureHttpRequestHandler : public BrevonBase, public IHttpRequestHandler {
  public:
    // Milliseconds since 1970-01-01 UTC on the service's clock.
    using TimestampSource = std::function<std::int64_t()>;
    // A fresh nonce per request; by default a random version-4 UUID.
    using NonceSource = std::function<std::string()>;
    // A signed header: views into the request's own headers and URI, alive for one signing.
    using Header = std::pair<std::string_view, std::string_view>;

    QuorexSignatureHttpRequestHandler(std::string appId, std::string appKey, std::string version,
                                      std::string signingPrefix, TimestampSource remoteUtcTimestamp,
                                      NonceSource nonce = {});

    int Order() const override { return 1000; }
    // Signs the request in place; throws std::invalid_argument for a request it cannot sign.
    void PrepareRequest(HttpRequest& request) override;

  protected:
    // Steps up to the canonical text: stamps and completes the request, returns what is signed.
    std::string CanonicalizeAndStamp(HttpRequest& request);

    static std::string CanonicalizeHeaderNames(const std::vector<Header>& headers);
    virtual std::string CanonicalizeHeaders(const std::vector<Header>& headers) const;
    static std::string CanonicalizeRequest(const AbsoluteUri& endpointUri, std::string_view httpMethod,
                                           std::string_view queryParameters,
                                           std::string_view canonicalizedHeaderNames,
                                           std::string_view canonicalizedHeaders, std::string_view bodyHash);
    static std::string CanonicalResourcePath(const AbsoluteUri& endpointUri);
    static std::string CanonicalQuery(std::string_view query, std::string_view url);
    static std::string CompressWhitespace(std::string_view value);
    static engine::ByteVector ComputeKeyedHash(std::string_view algorithm, std::string_view key,
                                               std::string_view data);

  private:
    static std::string UrlEncode(std::string_view data, bool isPath);
    static std::string ToHexString(std::span<const std::uint8_t> data, bool lowercase);
    static std::string CreateSignature(std::string_view algorithm, std::string_view key,
                                       std::string_view value);

    static const std::array<std::string_view, 6> signableHeaders;

    // One SHA-256 object for every body hash; the handler only runs on one thread at a time.
    engine::Hasher CanonicalRequestHashAlgorithm{engine::DigestAlgorithm::Sha256};
    std::string appId;
    std::string signingKey;  // prefix + application key, the HMAC key
    std::string version;
    TimestampSource remoteUtcTimestamp;
    NonceSource nonce;
};

}  // namespace QuorexCloud
