/*
 * Turns a received request into the exact text its signature covers. BuildCanonicalRequest splits
 * the raw target at the first '?', runs the path, query and header values through their own
 * normalising functions, and joins the results in a fixed order with a hash of the body. The
 * client has to arrive at the same bytes, so a change to any separator, ordering or escaping rule
 * here makes signatures stop matching. Errors come back as values in a variant rather than as
 * exceptions. The functions keep no state between calls.
 */
#include "server/CanonicalRequest.h"

#include "server/ServiceCrypto.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace lumbra::server {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// '%' is not in this set, so an escape already in the path is encoded once more by CanonicalPath.
bool IsPathSafe(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/' || c == ':';
}

bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Signed header names in the order of their lower-cased names, which is also the order the
// canonical header block and the names line use.
constexpr std::array kSignedHeaders = {kContentTypeHeader, kHostHeader,      kAppIdHeader,
                                       kNonceHeader,       kTimestampHeader, kVersionHeader};

}  // namespace

// The views point into the request's own strings, so the request must outlive the result. The
// values keep the order of arrival.
std::vector<std::string_view> HeaderValues(const ReceivedRequest& request, std::string_view name) {
    std::vector<std::string_view> values;
    for (const auto& [headerName, value] : request.headers) {
        if (EqualsIgnoringCase(headerName, name)) {
            values.emplace_back(value);
        }
    }
    return values;
}

// Works on the path as sent, without decoding it: "/a b" becomes "/a%20b", and "/a%20b" becomes
// "/a%2520b". An empty path counts as "/".
std::string CanonicalPath(std::string_view rawPath) {
    if (rawPath.empty()) {
        rawPath = "/";
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(rawPath.size());
    for (char c : rawPath) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsPathSafe(byte)) {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            encoded.push_back(kDigits[byte >> 4]);
            encoded.push_back(kDigits[byte & 0x0F]);
        }
    }
    return encoded;
}

// Sorts the parameters by name and writes each as name=value, so "b=2&a" becomes "a=&b=2". Escapes
// are neither decoded nor added, which means two spellings of one name count as different names.
std::variant<std::string, CanonicalRequestError> CanonicalQuery(std::string_view rawQuery) {
    if (rawQuery.empty()) {
        return std::string();
    }
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    size_t start = 0;
    // Runs once more when start equals the size, so a trailing '&' yields a last empty piece. That
    // piece becomes a pair with an empty name and is written as "=".
    while (start <= rawQuery.size()) {
        const size_t end = std::min(rawQuery.find('&', start), rawQuery.size());
        const std::string_view piece = rawQuery.substr(start, end - start);
        const size_t equals = piece.find('=');
        const std::string_view name = piece.substr(0, equals);
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = piece.substr(equals + 1);
            // Only the text up to a second '=' is kept: "a=b=c" has the value "b".
            value = value.substr(0, value.find('='));
        }
        pairs.emplace_back(name, value);
        start = end + 1;
    }
    // Sorting puts equal names side by side, so comparing neighbours is enough to find a repeat.
    std::sort(pairs.begin(), pairs.end());
    for (size_t i = 1; i < pairs.size(); ++i) {
        if (pairs[i].first == pairs[i - 1].first) {
            return CanonicalRequestError{"query names parameter '" + std::string(pairs[i].first) + "' twice"};
        }
    }
    std::string canonical;
    for (const auto& [name, value] : pairs) {
        if (!canonical.empty()) {
            canonical.push_back('&');
        }
        canonical.append(name).append("=").append(value);
    }
    return canonical;
}

// Trims both ends and turns each inner run of blanks into one space. A blank is only remembered
// and is written when a later character follows, so trailing ones vanish.
std::string FoldWhitespace(std::string_view value) {
    std::string folded;
    bool pendingBlank = false;
    for (char c : value) {
        if (IsBlank(static_cast<unsigned char>(c))) {
            pendingBlank = !folded.empty();
            continue;
        }
        if (pendingBlank) {
            folded.push_back(' ');
            pendingBlank = false;
        }
        folded.push_back(c);
    }
    return folded;
}

std::string HostWithoutPort(std::string_view hostHeader) {
    // The colons inside the brackets belong to an IPv6 address, so the cut is made after the ']'
    // and not at a colon.
    if (!hostHeader.empty() && hostHeader.front() == '[') {
        const size_t close = hostHeader.find(']');
        return std::string(
            hostHeader.substr(0, close == std::string_view::npos ? hostHeader.size() : close + 1));
    }
    const size_t colon = hostHeader.rfind(':');
    if (colon == std::string_view::npos) {
        return std::string(hostHeader);
    }
    // "game:8080" and "game:" both give "game", since an empty port passes the digit test;
    // "game:x" stays whole.
    const std::string_view port = hostHeader.substr(colon + 1);
    const bool numericPort = std::all_of(port.begin(), port.end(),
                                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    return std::string(numericPort ? hostHeader.substr(0, colon) : hostHeader);
}

std::variant<std::string, CanonicalRequestError> BuildCanonicalRequest(const ReceivedRequest& request) {
    const std::string_view target = request.target;
    const size_t question = target.find('?');
    const std::string_view rawPath = target.substr(0, question);
    const std::string_view rawQuery =
        question == std::string_view::npos ? std::string_view() : target.substr(question + 1);

    auto query = CanonicalQuery(rawQuery);
    if (auto* error = std::get_if<CanonicalRequestError>(&query)) {
        return *error;
    }

    std::string headerBlock;
    std::string headerNames;
    for (std::string_view name : kSignedHeaders) {
        const auto values = HeaderValues(request, name);
        if (values.empty()) {
            return CanonicalRequestError{"missing header " + std::string(name)};
        }
        if (values.size() > 1) {
            return CanonicalRequestError{"header " + std::string(name) + " sent more than once"};
        }
        // Host names are case-insensitive and the client signs its host lower-cased, so the
        // host as received (which keeps the case of the address the client was given) is
        // lower-cased too.
        const std::string value =
            name == kHostHeader ? Lower(HostWithoutPort(values.front())) : std::string(values.front());
        const std::string lowerName = Lower(name);
        headerBlock.append(lowerName).append(":").append(FoldWhitespace(value)).append("\n");
        if (!headerNames.empty()) {
            headerNames.push_back(';');
        }
        headerNames.append(lowerName);
    }

    // The order is method, path, query, header lines, names and body hash. Each header line
    // already ends in a newline, so the one added after the block leaves an empty line before the
    // names. The hash ends the text without a newline.
    std::string canonical;
    canonical.append(Lower(request.method)).append("\n");
    canonical.append(CanonicalPath(rawPath)).append("\n");
    canonical.append(std::get<std::string>(query)).append("\n");
    canonical.append(headerBlock).append("\n");
    canonical.append(headerNames).append("\n");
    canonical.append(LowerHex(Sha256(request.body)));
    return canonical;
}

}  // namespace lumbra::server
