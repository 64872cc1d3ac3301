/*
 * Turns a request into one canonical text, signs that text with a keyed hash and adds the result
 * as a header. PrepareRequest drives the work: CanonicalizeAndStamp rejects unusable requests,
 * adds the identity, time and nonce headers, hashes the body and joins the normalised parts, then
 * CreateSignature turns the text into lower-case hex. The signature header comes last and is not
 * itself signed. Sorting and folding make the text independent of header order, letter case of
 * names and spacing of values. The body hasher is shared by all calls, so one handler must not
 * sign two requests at once.
 */
#include "service/signing/QuorexSignatureHttpRequestHandler.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/crypto/Hmac.h"
#include "engine/crypto/Uuid.h"

namespace QuorexCloud {
namespace {

constexpr std::string_view kContentType = "Content-Type";
constexpr std::string_view kHost = "Host";
constexpr std::string_view kAppId = "X-Quorex-AppId";
constexpr std::string_view kVersion = "X-Quorex-Version";
constexpr std::string_view kNonce = "X-Quorex-Nonce";
constexpr std::string_view kTimestamp = "X-Quorex-Timestamp";
constexpr std::string_view kSignature = "X-Quorex-Signature";

// Each of these is added by the handler, never overwritten, so a caller's own value would be
// sent twice or signed wrongly.
constexpr std::array<std::string_view, 7> kReservedHeaders = {kContentType, kAppId,     kVersion, kTimestamp,
                                                              kNonce,       kSignature, kHost};

// Tests the six characters that std::isspace accepts in the "C" locale, without its undefined
// behaviour for negative char values.
bool IsWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// ASCII case mapping: header names and methods are ASCII, and the C library's locale-aware
// versions cost a call per character on the signing path.
char ToLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char ToUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void AppendLower(std::string& out, std::string_view text) {
    for (const char c : text) {
        out += ToLower(c);
    }
}

// Ordinal comparison after upper-casing each character, the usual "ignore case" ordinal order.
bool LessIgnoringCase(std::string_view a, std::string_view b) {
    // The casts to unsigned char sort bytes from 0x80 up after ASCII, whether or not char is
    // signed on the platform.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(ToUpper(x)) < static_cast<unsigned char>(ToUpper(y));
    });
}

// Ordinal comparison of the lower-cased texts.
bool LessLowerCased(std::string_view a, std::string_view b) {
    // Differs from the upper-casing order only for characters between 'Z' and 'a': '_' (0x5F)
    // sorts before 'a' (0x61) here, but after 'A' (0x41) there. The header names signed here
    // contain only letters and '-', so both orders agree on them.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(ToLower(x)) < static_cast<unsigned char>(ToLower(y));
    });
}

// Drops leading and trailing whitespace and shrinks each inner run to one blank, so "  a \t b " is
// appended as "a b". A blank is written only when a further character follows a run, which is why
// a trailing run leaves nothing behind.
void AppendFolded(std::string& out, std::string_view value) {
    bool inRun = false;
    bool any = false;
    for (const char c : value) {
        if (IsWhitespace(c)) {
            inRun = true;
            continue;
        }
        if (inRun && any) {
            out += ' ';
        }
        inRun = false;
        any = true;
        out += c;
    }
}

// Characters that UrlEncode copies as they are. A path also keeps '/' and ':', so its segments
// stay separated.
bool IsUnreserved(unsigned char byte, bool isPath) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '_' || byte == '.' || byte == '~' ||
           (isPath && (byte == '/' || byte == ':'));
}

// The order of the headers under `less`, stable, without allocating for the usual handful.
template <class Less>
std::span<std::size_t> SortedIndices(const std::vector<QuorexSignatureHttpRequestHandler::Header>& headers,
                                     std::array<std::size_t, 8>& small, std::vector<std::size_t>& large,
                                     Less less) {
    // The returned span points into `small` or `large`, so both must outlive it. The six headers
    // of a normal signing fit in `small`, and `large` stays empty.
    std::span<std::size_t> indices;
    if (headers.size() <= small.size()) {
        indices = std::span<std::size_t>(small.data(), headers.size());
    } else {
        large.resize(headers.size());
        indices = std::span<std::size_t>(large);
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        indices[i] = i;
    }
    // Insertion sort: stable, and for a handful of headers faster than a buffered merge sort.
    for (std::size_t i = 1; i < indices.size(); ++i) {
        // Only indices move, never the headers. Given Content-Type, AppId, Version, Timestamp,
        // Nonce and Host at 0 to 5, the result is 0, 5, 1, 4, 3, 2. Because `less` is strict,
        // equal names stop the shift and keep their order.
        const std::size_t moving = indices[i];
        std::size_t j = i;
        for (; j > 0 && less(headers[moving].first, headers[indices[j - 1]].first); --j) {
            indices[j] = indices[j - 1];
        }
        indices[j] = moving;
    }
    return indices;
}

std::string DefaultNonce() {
    return engine::NewUuidV4();
}

}  // namespace

// Only membership counts here; the order in the signed text comes from sorting.
const std::array<std::string_view, 6> QuorexSignatureHttpRequestHandler::signableHeaders = {
    kContentType, kHost, kAppId, kVersion, kNonce, kTimestamp};

// The initialisers read the parameters, which hide the members of the same name. An empty nonce
// source is replaced by the UUID default, but the time source has no fallback and must be callable
// when a request is prepared.
QuorexSignatureHttpRequestHandler::QuorexSignatureHttpRequestHandler(std::string appId, std::string appKey,
                                                                     std::string version,
                                                                     std::string signingPrefix,
                                                                     TimestampSource remoteUtcTimestamp,
                                                                     NonceSource nonce)
    : appId(std::move(appId)),
      signingKey(std::move(signingPrefix) + appKey),
      version(std::move(version)),
      remoteUtcTimestamp(std::move(remoteUtcTimestamp)),
      nonce(nonce ? std::move(nonce) : NonceSource(DefaultNonce)) {}

void QuorexSignatureHttpRequestHandler::PrepareRequest(HttpRequest& request) {
    const std::string canonicalizedRequest = CanonicalizeAndStamp(request);
    const std::string signature = CreateSignature("HMACSHA256", signingKey, canonicalizedRequest);
    request.Options.Headers.Add(kSignature, signature);
    Logger().LogDebug("canonicalizedRequest:{0}", canonicalizedRequest);
    Logger().LogDebug("signature:{0}", signature);
}

// Works once per request: the headers added here are reserved ones, so a second pass over the same
// request throws.
std::string QuorexSignatureHttpRequestHandler::CanonicalizeAndStamp(HttpRequest& request) {
    // Parsing the URL, looking for reserved headers and canonicalising the query can each reject
    // the request, so all three come before the first change to it.
    const AbsoluteUri endpointUri = AbsoluteUri::Parse(request.Url);
    for (const std::string_view reserved : kReservedHeaders) {
        if (request.Options.Headers.ContainsIgnoringCase(reserved)) {
            throw std::invalid_argument("The request already carries the header \"" + std::string(reserved) +
                                        "\", which the signer adds itself: " + request.Url);
        }
    }
    const std::string canonicalQuery = CanonicalQuery(endpointUri.Query, request.Url);

    if (request.Options.ContentType.empty()) {
        request.Options.ContentType = "application/json";
    }
    HttpHeaders& headers = request.Options.Headers;
    // Five headers are added below and PrepareRequest adds the signature as the sixth.
    headers.Reserve(headers.Size() + 6);
    headers.Add(kContentType, request.Options.ContentType);
    headers.Add(kAppId, appId);
    headers.Add(kVersion, version);
    headers.Add(kTimestamp, std::to_string(remoteUtcTimestamp()));
    headers.Add(kNonce, nonce());

    // These entries are views, so they are collected after the last Add in this method; a later
    // one could move the strings they point to.
    std::vector<Header> signedHeaders;
    signedHeaders.reserve(signableHeaders.size());
    for (const auto& [name, value] : headers) {
        // An exact comparison is enough, since the names were added above with these very
        // constants and other spellings were rejected earlier. Further headers of the caller are
        // sent unsigned.
        if (std::find(signableHeaders.begin(), signableHeaders.end(), name) != signableHeaders.end()) {
            signedHeaders.emplace_back(name, value);
        }
    }
    // Host is signed from the URL and not added to the request's headers. The port is not part of
    // the signed value.
    signedHeaders.emplace_back(kHost, endpointUri.Host);

    // A missing body becomes an empty one, so there is always something to hash and the request
    // carries exactly what was hashed.
    if (!request.Body) {
        request.Body.emplace();
    }
    CanonicalRequestHashAlgorithm.Update(*request.Body);
    const std::string bodyHash = ToHexString(CanonicalRequestHashAlgorithm.Finish(), true);
    return CanonicalizeRequest(endpointUri, request.Method, canonicalQuery,
                               CanonicalizeHeaderNames(signedHeaders), CanonicalizeHeaders(signedHeaders),
                               bodyHash);
}

// Sorts the parameters by name and writes each as name=value, so "b=2&a=1" becomes "a=1&b=2".
// Names and values stay in their raw escaped form, which makes "a" and "%61" different names.
std::string QuorexSignatureHttpRequestHandler::CanonicalQuery(std::string_view query, std::string_view url) {
    if (query.empty()) {
        return {};
    }
    std::vector<std::pair<std::string_view, std::string_view>> parameters;
    std::size_t start = 0;
    // `<=` also visits the empty piece after a trailing '&': "a=1&" gives "a=1" and an empty name,
    // written as "=&a=1". After the last piece, start is size + 1 and the loop ends.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos) {
            end = query.size();
        }
        const std::string_view piece = query.substr(start, end - start);
        const std::size_t equals = piece.find('=');
        // Without '=' the position is npos and the whole piece is the name, so "flag" is written
        // as "flag=".
        std::string_view name = piece.substr(0, equals);
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = piece.substr(equals + 1);
            value = value.substr(0, value.find('='));
        }
        parameters.emplace_back(name, value);
        start = end + 1;
    }
    // Compares bytes, so "B" comes before "a". Equal names end up side by side, where the loop
    // below finds them by looking at one neighbour; two empty pieces count as a repeated name too.
    std::sort(parameters.begin(), parameters.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string canonical;
    canonical.reserve(query.size());
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0 && parameters[i].first == parameters[i - 1].first) {
            throw std::invalid_argument("The query names the parameter \"" +
                                        std::string(parameters[i].first) +
                                        "\" twice, which cannot be signed: " + std::string(url));
        }
        if (i > 0) {
            canonical += '&';
        }
        canonical.append(parameters[i].first).append("=").append(parameters[i].second);
    }
    return canonical;
}

// Gives the list of signed names, here
// "content-type;host;x-quorex-appid;x-quorex-nonce;x-quorex-timestamp;x-quorex-version".
std::string QuorexSignatureHttpRequestHandler::CanonicalizeHeaderNames(const std::vector<Header>& headers) {
    std::array<std::size_t, 8> order{};
    std::vector<std::size_t> manyOrder;
    std::span<std::size_t> indices = SortedIndices(headers, order, manyOrder, LessIgnoringCase);
    std::string line;
    line.reserve(96);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i > 0) {
            line += ';';
        }
        AppendLower(line, headers[indices[i]].first);
    }
    return line;
}

// Writes one "name:value" line per header, each ended by '\n', including the last.
std::string QuorexSignatureHttpRequestHandler::CanonicalizeHeaders(const std::vector<Header>& headers) const {
    std::array<std::size_t, 8> order{};
    std::vector<std::size_t> manyOrder;
    std::span<std::size_t> indices = SortedIndices(headers, order, manyOrder, LessLowerCased);
    std::string text;
    text.reserve(256);
    for (const std::size_t index : indices) {
        AppendLower(text, headers[index].first);
        text += ':';
        AppendFolded(text, headers[index].second);
        text += '\n';
    }
    return text;
}

std::string QuorexSignatureHttpRequestHandler::CompressWhitespace(std::string_view value) {
    std::string folded;
    folded.reserve(value.size());
    AppendFolded(folded, value);
    return folded;
}

// Joins six parts with five line feeds, the 5 in the reserved size. The header block already ends
// in a line feed, so an empty line separates it from the list of names. Any change to order or
// separators changes the signature.
std::string QuorexSignatureHttpRequestHandler::CanonicalizeRequest(const AbsoluteUri& endpointUri,
                                                                   std::string_view httpMethod,
                                                                   std::string_view queryParameters,
                                                                   std::string_view canonicalizedHeaderNames,
                                                                   std::string_view canonicalizedHeaders,
                                                                   std::string_view bodyHash) {
    const std::string path = CanonicalResourcePath(endpointUri);
    std::string text;
    text.reserve(httpMethod.size() + path.size() + queryParameters.size() + canonicalizedHeaders.size() +
                 canonicalizedHeaderNames.size() + bodyHash.size() + 5);
    AppendLower(text, httpMethod);
    text.append("\n").append(path);
    text.append("\n").append(queryParameters);
    text.append("\n").append(canonicalizedHeaders);
    text.append("\n").append(canonicalizedHeaderNames);
    text.append("\n").append(bodyHash);
    return text;
}

// The path arrives already escaped and is encoded once more. '%' is not an unreserved character,
// so "/a%20b" is signed as "/a%2520b". An empty path is signed as "/".
std::string QuorexSignatureHttpRequestHandler::CanonicalResourcePath(const AbsoluteUri& endpointUri) {
    return UrlEncode(endpointUri.AbsolutePath.empty() ? std::string_view("/") : endpointUri.AbsolutePath,
                     true);
}

std::string QuorexSignatureHttpRequestHandler::UrlEncode(std::string_view data, bool isPath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(data.size());
    for (const char c : data) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte, isPath)) {
            encoded += c;
        } else {
            // The high four bits give the first digit and the low four the second: '%' is 0x25 and
            // becomes "%25".
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

// Writes two digits per byte, so a 32-byte SHA-256 result becomes 64 characters. The signature and
// the body hash use lower case, unlike the escapes of UrlEncode.
std::string QuorexSignatureHttpRequestHandler::ToHexString(std::span<const std::uint8_t> data,
                                                           bool lowercase) {
    const char* digits = lowercase ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string hex(data.size() * 2, '0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        hex[2 * i] = digits[data[i] >> 4];
        hex[2 * i + 1] = digits[data[i] & 0x0F];
    }
    return hex;
}

engine::ByteVector QuorexSignatureHttpRequestHandler::ComputeKeyedHash(std::string_view algorithm,
                                                                       std::string_view key,
                                                                       std::string_view data) {
    // The name must match exactly; any other spelling throws instead of falling back to this
    // algorithm.
    if (algorithm != "HMACSHA256") {
        throw std::invalid_argument("Unsupported keyed hash algorithm: " + std::string(algorithm));
    }
    return engine::HmacSha256(key, data);
}

std::string QuorexSignatureHttpRequestHandler::CreateSignature(std::string_view algorithm,
                                                               std::string_view key, std::string_view value) {
    return ToHexString(ComputeKeyedHash(algorithm, key, value), true);
}

}  // namespace QuorexCloud
