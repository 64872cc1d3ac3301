/*
 * Splits an http or https address into a lower-case scheme and host, an escaped path and a raw
 * query. Parse cuts the text from the left, dropping the fragment, user information and port on
 * the way. Input it rejects ends in Fail, which throws std::invalid_argument, so a returned
 * AbsoluteUri has a host and a path that is never empty.
 */
#include "service/signing/AbsoluteUri.h"

#include <cctype>
#include <stdexcept>

namespace QuorexCloud {
namespace {

bool IsHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Characters that may stand unescaped in a path: unreserved, sub-delims, ":" "@" "/".
bool IsPathCharacter(char c) {
    // The character functions are undefined for negative values, which a plain char above 0x7F may
    // have.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) {
        return true;
    }
    switch (c) {
        case '-':
        case '.':
        case '_':
        case '~':
        case '!':
        case '$':
        case '&':
        case '\'':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case ';':
        case '=':
        case ':':
        case '@':
        case '/':
            return true;
        default:
            return false;
    }
}

// Escapes each byte that may not stand in a path and leaves valid escapes alone, so an escaped
// path is not escaped twice. "/a b" becomes "/a%20b", "/a%20b" stays, and "/%zz" becomes "/%25zz".
std::string EscapePath(std::string_view raw) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string path;
    path.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // Only the percent sign is decided here; its two hex digits pass as ordinary characters in
        // the next rounds. A "%" with fewer than two characters after it is escaped.
        const bool keptEscape =
            c == '%' && i + 2 < raw.size() && IsHexDigit(raw[i + 1]) && IsHexDigit(raw[i + 2]);
        if (IsPathCharacter(c) || keptEscape) {
            path += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            path += '%';
            path += kHex[byte >> 4];
            path += kHex[byte & 0x0F];
        }
    }
    return path;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

[[noreturn]] void Fail(std::string_view url, std::string_view why) {
    throw std::invalid_argument("Invalid URI \"" + std::string(url) + "\": " + std::string(why));
}

}  // namespace

AbsoluteUri AbsoluteUri::Parse(std::string_view url) {
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0) {
        Fail(url, "not an absolute URI");
    }
    AbsoluteUri uri;
    uri.Scheme = Lower(url.substr(0, schemeEnd));
    if (uri.Scheme != "http" && uri.Scheme != "https") {
        Fail(url, "the scheme must be http or https");
    }
    std::string_view rest = url.substr(schemeEnd + 3);
    // Cut first, so that a "/" or "?" inside the fragment is not taken for the start of the path
    // or query.
    const std::size_t fragment = rest.find('#');
    if (fragment != std::string_view::npos) {
        rest = rest.substr(0, fragment);
    }
    const std::size_t authorityEnd = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, authorityEnd);
    rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);

    // The last "@" counts, so one inside the user information does not end up in the host.
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        authority = authority.substr(at + 1);
    }
    std::string_view host = authority;
    // An IPv6 host holds colons itself, so it ends at the bracket instead of the first colon:
    // "[::1]:8080" gives "[::1]", brackets kept.
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) {
            Fail(url, "unterminated IPv6 host");
        }
        host = host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) {
        Fail(url, "no host");
    }
    for (const char c : host) {
        if (std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c))) {
            Fail(url, "the host holds white space or a control character");
        }
    }
    uri.Host = Lower(host);

    const std::size_t question = rest.find('?');
    uri.AbsolutePath = EscapePath(rest.substr(0, question));
    if (uri.AbsolutePath.empty()) {
        uri.AbsolutePath = "/";
    }
    // The query is taken without its "?" and not escaped; a caller must supply it already encoded.
    if (question != std::string_view::npos) {
        uri.Query.assign(rest.substr(question + 1));
    }
    return uri;
}

}  // namespace QuorexCloud
