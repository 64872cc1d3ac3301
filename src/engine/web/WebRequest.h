#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class WebMethod { Get, Post, Put };

std::string_view WebMethodName(WebMethod method);

// Both types have constructors on purpose: g++ 12 destroys an aggregate temporary twice when it
// is built inside a co_await expression, and `co_await client.Send({...})` is the natural call.
struct WebHeader {
    WebHeader() = default;
    WebHeader(std::string headerName, std::string headerValue)
        : name(std::move(headerName)), value(std::move(headerValue)) {}

    std::string name;
    std::string value;

    bool operator==(const WebHeader&) const = default;
};

struct WebRequest {
    WebRequest() = default;
    WebRequest(WebMethod requestMethod, std::string address, std::vector<WebHeader> requestHeaders = {},
               std::string requestBody = {}, double timeout = 0)
        : method(requestMethod),
          url(std::move(address)),
          headers(std::move(requestHeaders)),
          body(std::move(requestBody)),
          timeoutSeconds(timeout) {}

    WebMethod method = WebMethod::Get;
    std::string url;
    // Sent in this order.
    std::vector<WebHeader> headers;
    // Raw bytes; sent only with POST and PUT.
    std::string body;
    // Whole-transfer limit. Zero or less means the platform default: no overall limit, but the
    // connection must open within 30 s and the transfer must not stall for 60 s.
    double timeoutSeconds = 0;
};

}  // namespace engine
