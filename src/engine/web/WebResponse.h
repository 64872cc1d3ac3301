#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/web/WebRequest.h"

namespace engine {

enum class WebError {
    None,
    // The host could not be resolved or reached.
    ConnectFailed,
    TimedOut,
    // The client was destroyed while the request was in flight.
    Cancelled,
    // The reply (headers and body) grew past the client's limit; what arrived was dropped.
    TooLarge,
    // Anything else: a refused address, a certificate problem, a broken reply.
    Other,
};

std::string_view WebErrorName(WebError error);

// A reply, or why there is none. Transport failures are reported here, never thrown.
struct WebResponse {
    // The HTTP status of the final reply; 0 when no reply arrived.
    long statusCode = 0;
    // The final reply's headers in the order received.
    std::vector<WebHeader> headers;
    std::string body;
    WebError error = WebError::None;
    std::string errorMessage;

    bool Succeeded() const { return error == WebError::None; }
    // The first header of that name, compared without regard to case; empty when absent.
    std::string_view Header(std::string_view name) const;
};

}  // namespace engine
