#pragma once

#include <httplib.h>

#include <cstdint>
#include <string>

namespace lumbra::server::test {

// A client-side signer for the tests, written from the signing rules on its own so that the
// service's verification is checked against a second reading of them, not against itself.
struct SigningInput {
    std::string method = "GET";
    std::string host = "127.0.0.1";
    // Path and query exactly as they go on the wire.
    std::string target;
    std::string body;
    std::string contentType = "application/json";
    std::string appId;
    std::string appKey;
    std::string prefix;
    std::string version = "0.0.6";
    int64_t timestampMs = 0;
    std::string nonce;
};

std::string TestCanonicalRequest(const SigningInput& input);
std::string TestSignature(const SigningInput& input);

// The request with every header a signed request carries.
httplib::Request SignedRequest(const SigningInput& input);

std::string RandomNonce();
int64_t NowMs();

}  // namespace lumbra::server::test
