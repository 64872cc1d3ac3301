/*
 * Decides whether an address may be fetched by looking at libcurl's parse of it, not at the raw
 * text. CheckWebUrl reads the scheme and host from the parsed handle and asks IsLoopbackHost about
 * the host when the scheme is http. The handle is passed on only after every check; each refusal
 * leaves it null and gives a reason.
 */
#include "engine/web/WebUrlPolicy.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace engine {
namespace {

// A part that cannot be read comes back empty, and an empty scheme is then refused.
std::string Part(CURLU* url, CURLUPart part) {
    char* raw = nullptr;
    if (curl_url_get(url, part, &raw, 0) != CURLUE_OK) {
        return {};
    }
    curl::String owned(raw);
    return std::string(owned.get());
}

}  // namespace

bool IsLoopbackHost(std::string_view host) {
    std::string lower(host);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "localhost") {
        return true;
    }
    in_addr v4{};
    if (inet_pton(AF_INET, lower.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    // IPv6 hosts in a URL stand in brackets, which inet_pton does not accept.
    if (lower.size() > 2 && lower.front() == '[' && lower.back() == ']') {
        std::string bare = lower.substr(1, lower.size() - 2);
        in6_addr v6{};
        return inet_pton(AF_INET6, bare.c_str(), &v6) == 1 &&
               std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
    }
    return false;
}

CheckedUrl CheckWebUrl(const std::string& address) {
    CheckedUrl checked;
    curl::Url url(curl_url());
    if (!url) {
        checked.refusal = "out of memory parsing a web address";
        return checked;
    }
    if (CURLUcode parsed = curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0); parsed != CURLUE_OK) {
        checked.refusal = std::string("not a valid web address: ") + curl_url_strerror(parsed);
        return checked;
    }
    const std::string scheme = Part(url.get(), CURLUPART_SCHEME);
    const std::string host = Part(url.get(), CURLUPART_HOST);
    if (scheme == "http") {
        if (!IsLoopbackHost(host)) {
            checked.refusal =
                "plain http is allowed only to this machine; refusing host '" + host + "' (use https)";
            return checked;
        }
    } else if (scheme != "https") {
        checked.refusal = "only http and https addresses can be fetched, not '" + scheme + "'";
        return checked;
    }
    checked.url = std::move(url);
    return checked;
}

}  // namespace engine
