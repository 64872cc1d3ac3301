/*
 * Gives each transport error a short fixed text and finds reply headers by name, ignoring case.
 */
#include "engine/web/WebResponse.h"

#include <algorithm>
#include <cctype>

namespace engine {

std::string_view WebErrorName(WebError error) {
    switch (error) {
        case WebError::None:
            return "none";
        case WebError::ConnectFailed:
            return "connect failed";
        case WebError::TimedOut:
            return "timed out";
        case WebError::Cancelled:
            return "cancelled";
        case WebError::TooLarge:
            return "too large";
        case WebError::Other:
            return "other";
    }
    return "other";
}

// The view points into this response's own `headers`, so it must not be used after the response is
// gone or its headers change. An absent header and one with an empty value look the same.
std::string_view WebResponse::Header(std::string_view name) const {
    auto sameName = [name](const WebHeader& header) {
        return std::equal(header.name.begin(), header.name.end(), name.begin(), name.end(),
                          [](char a, char b) {
                              // tolower is undefined for negative values, which a plain char can
                              // hold.
                              return std::tolower(static_cast<unsigned char>(a)) ==
                                     std::tolower(static_cast<unsigned char>(b));
                          });
    };
    auto found = std::find_if(headers.begin(), headers.end(), sameName);
    return found == headers.end() ? std::string_view() : std::string_view(found->value);
}

}  // namespace engine
