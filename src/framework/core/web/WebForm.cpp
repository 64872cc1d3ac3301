/*
 * Builds the body of a form POST. Names and values are escaped one by one before they are joined,
 * so the '=' and '&' added between them stay the only unescaped ones.
 */
#include "framework/core/web/WebForm.h"

namespace Vrel {
namespace {

void AppendEscaped(std::string& pOut, std::string_view pText) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : pText) {
        // Unsigned, so that a byte above 0x7F shifts to an index of 0 to 15. A space (0x20)
        // becomes "%20", and a two-byte UTF-8 character becomes two escapes.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' ||
                           byte == '~';
        if (plain) {
            pOut.push_back(c);
        } else {
            pOut.push_back('%');
            pOut.push_back(kHex[byte >> 4]);
            pOut.push_back(kHex[byte & 0x0F]);
        }
    }
}

}  // namespace

void WebForm::AddField(std::string pName, std::string pValue) {
    mFields.emplace_back(std::move(pName), std::move(pValue));
}

std::string WebForm::Encoded() const {
    std::string out;
    for (const auto& [name, value] : mFields) {
        if (!out.empty()) {
            out.push_back('&');
        }
        AppendEscaped(out, name);
        out.push_back('=');
        AppendEscaped(out, value);
    }
    return out;
}

}  // namespace Vrel
