#pragma once

#include <cstdint>
#include <string_view>

#include "engine/async/TaskCompletionSource.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebResponse.h"

namespace engine {

// Where a web client's requests go instead of the network (a recorded session played back). The
// client has already checked the address; `sequence` counts the requests the client let through,
// from 0, so a source can tell which one this is however the requests' contents vary. The source
// completes `reply` (or abandons it when it goes away first).
class WebSource {
  public:
    virtual ~WebSource() = default;
    virtual void Send(std::uint64_t sequence, const WebRequest& request,
                      TaskCompletionSource<WebResponse> reply) = 0;
    // Once per frame from the client's Pump: completes what is due.
    virtual void Pump() = 0;
    virtual std::size_t InFlight() const = 0;
};

// Told of every reply the client completes from the network, just before its awaiter resumes.
// Only the request's method and address are kept for it: headers and bodies may carry secrets.
class WebObserver {
  public:
    virtual ~WebObserver() = default;
    virtual void OnReply(std::uint64_t sequence, WebMethod method, std::string_view url,
                         const WebResponse& response) = 0;
};

}  // namespace engine
