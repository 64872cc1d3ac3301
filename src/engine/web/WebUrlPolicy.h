#pragma once

#include <string>
#include <string_view>

#include "engine/web/CurlHandles.h"

namespace engine {

// A parsed address that may be fetched, or why it may not. The parsed form is what the
// transfer uses, so the address that was checked is exactly the address that is fetched.
struct CheckedUrl {
    curl::Url url;
    std::string refusal;

    bool Allowed() const { return url != nullptr; }
};

// https goes anywhere; plain http only to this machine (localhost, 127.0.0.0/8, [::1]), so
// nothing sent in the clear leaves the device.
CheckedUrl CheckWebUrl(const std::string& address);

bool IsLoopbackHost(std::string_view host);

}  // namespace engine
