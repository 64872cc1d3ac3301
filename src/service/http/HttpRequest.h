#pragma once

#include <optional>
#include <string>

#include "service/http/HttpRequestOptions.h"

namespace QuorexCloud {

struct HttpRequest {
    HttpRequestOptions Options;
    std::optional<std::string> Body;
    std::string Url;
    std::string Method;  // "GET", "POST"; the transport also knows "PUT"
};

}  // namespace QuorexCloud
