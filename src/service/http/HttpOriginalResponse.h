#pragma once

#include <string>

namespace QuorexCloud {

// What the transport got: the status, the transport's error text, and the reply body (the raw
// text, or the record parsed from it).
template <class T>
struct HttpOriginalResponse {
    int StatusCode = 0;
    std::string StatusMessage;
    T Body{};
};

}  // namespace QuorexCloud
