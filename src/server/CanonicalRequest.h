#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace lumbra::server {

// A request as it came off the wire, before any decoding: the target keeps its percent-escapes and its
// query exactly as the client wrote them, because that is what the client signed.
struct ReceivedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

// The headers every signed request must carry, by their wire names.
inline constexpr std::string_view kContentTypeHeader = "Content-Type";
inline constexpr std::string_view kHostHeader = "Host";
inline constexpr std::string_view kAppIdHeader = "X-Quorex-AppId";
inline constexpr std::string_view kVersionHeader = "X-Quorex-Version";
inline constexpr std::string_view kNonceHeader = "X-Quorex-Nonce";
inline constexpr std::string_view kTimestampHeader = "X-Quorex-Timestamp";
inline constexpr std::string_view kSignatureHeader = "X-Quorex-Signature";

struct CanonicalRequestError {
    std::string message;
};

// Every header value received under a name, compared without regard to case as HTTP requires.
std::vector<std::string_view> HeaderValues(const ReceivedRequest& request, std::string_view name);

// Rebuilds the text the client signed from what arrived. Fails, with a reason fit for the caller,
// when a signed header is missing or repeated or the query names a parameter twice.
std::variant<std::string, CanonicalRequestError> BuildCanonicalRequest(const ReceivedRequest& request);

// The pieces, exposed so each rule can be checked on its own.
std::string CanonicalPath(std::string_view rawPath);
std::variant<std::string, CanonicalRequestError> CanonicalQuery(std::string_view rawQuery);
std::string FoldWhitespace(std::string_view value);
std::string HostWithoutPort(std::string_view hostHeader);

}  // namespace lumbra::server
