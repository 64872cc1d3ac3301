#pragma once

#include <string>

#include "service/http/HttpHeaders.h"

namespace QuorexCloud {

// Per-client defaults; every request works on its own clone so that handlers can write freely.
struct HttpRequestOptions {
    std::string ResponeType;
    std::string ContentType;
    HttpHeaders Headers;
    int Timeout = 30;  // seconds

    HttpRequestOptions Clone() const { return *this; }
};

}  // namespace QuorexCloud
