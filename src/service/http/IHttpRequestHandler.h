#pragma once

#include "service/http/HttpRequest.h"

namespace QuorexCloud {

// Rewrites a request in place before it is sent. Throwing aborts the request; the gateway turns
// the exception into a failed reply.
class IHttpRequestHandler {
  public:
    virtual ~IHttpRequestHandler() = default;
    // Handlers run in ascending order; equal orders keep their registration order.
    virtual int Order() const = 0;
    virtual void PrepareRequest(HttpRequest& request) = 0;
};

}  // namespace QuorexCloud
