/*
 * Percent-encodes byte by byte, so a UTF-8 character of two bytes becomes two escapes.
 */
#include "service/session/QueryEncoding.h"

#include <cctype>

namespace QuorexCloud {

std::string EscapeQueryValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        // Plain char may be signed; as unsigned, byte 0xC3 shifts to index 12 and masks to 3,
        // giving "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x80 && std::isalnum(byte)) || c == '-' || c == '_' || c == '.' || c == '~') {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0x0F];
        }
    }
    return escaped;
}

}  // namespace QuorexCloud
