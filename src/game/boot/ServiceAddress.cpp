/*
 * Turns a typed service address into a normalised base URL, or into a one-line reason for refusing
 * it. The text passes through a chain of checks that narrows it from the whole string to scheme,
 * authority, host and port, and the first failure returns. What survives is rebuilt and put to the
 * web client's own URL rule last, so that rule sees the exact string the caller receives.
 */
#include "game/boot/ServiceAddress.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/web/WebUrlPolicy.h"

namespace lumbra {
namespace {

constexpr const char* kExample = " (for example http://127.0.0.1:8080/ or https://service.example/)";

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

ServiceAddress Refuse(std::string_view text, const std::string& why) {
    // A refusal leaves `url` empty and `error` filled, and callers tell the two outcomes apart by
    // `error`.
    return ServiceAddress{{}, "\"" + std::string(text) + "\" " + why};
}

bool ValidPort(std::string_view port) {
    int value = 0;
    // from_chars stops at the first character that is not part of the number, so the `end` test is
    // what refuses "80a". A value too large for int comes back as an error, and "-1" parses but
    // fails the range.
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    return !port.empty() && error == std::errc() && end == port.data() + port.size() && value >= 1 &&
           value <= 65535;
}

}  // namespace

ServiceAddress CheckServiceAddress(std::string_view text) {
    const bool printable =
        std::all_of(text.begin(), text.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
    if (!printable) {
        return Refuse(text, "is not a service address: it holds blanks or control characters");
    }
    const std::size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos) {
        return Refuse(text, std::string("is not a service address") + kExample);
    }
    const std::string scheme = Lower(text.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https") {
        return Refuse(text, "is not an http or https address" + std::string(kExample));
    }
    if (text.find_first_of("?#") != std::string_view::npos) {
        return Refuse(text, "must not carry a query or a fragment: it is a base address");
    }
    const std::string_view rest = text.substr(schemeEnd + 3);
    const std::string_view authority = rest.substr(0, rest.find('/'));
    if (authority.find('@') != std::string_view::npos) {
        return Refuse(text, "must not carry a user name or password");
    }
    std::string_view host = authority;
    std::string_view port;
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) {
            return Refuse(text, "has an unterminated IPv6 host");
        }
        // The colons inside the brackets belong to the host, so the port is sought only after "]":
        // "[::1]:8080" splits into "[::1]" and ":8080".
        port = host.substr(close + 1);
        host = host.substr(0, close + 1);
        if (!port.empty() && port.front() != ':') {
            return Refuse(text, "has text after its IPv6 host");
        }
    } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        port = host.substr(colon);
        host = host.substr(0, colon);
    }
    if (host.empty() || host == "[]") {
        return Refuse(text, "has no host");
    }
    if (!port.empty() && !ValidPort(port.substr(1))) {
        return Refuse(text, "has a port that is not a number from 1 to 65535");
    }

    std::string url = scheme + "://" + std::string(rest);
    if (url.back() != '/') {
        url.push_back('/');
    }
    // The same rule the web client applies to every request: refusing here says so once, at
    // start, instead of every request failing.
    const engine::CheckedUrl checked = engine::CheckWebUrl(url);
    if (!checked.Allowed()) {
        return Refuse(text, "cannot be used: " + checked.refusal);
    }
    return ServiceAddress{std::move(url), {}};
}

}  // namespace lumbra
