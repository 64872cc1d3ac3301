#pragma once

#include "server/ServiceContext.h"
#include "server/ServiceExchange.h"

#include <string_view>

namespace lumbra::server {

using Handler = ServiceReply (*)(const ServiceRequest&, ServiceContext&);

struct Route {
    std::string_view method;
    std::string_view path;
    Handler handler;
};

// The endpoints the service answers. A path known under another method gives 405, an unknown one 404.
ServiceReply Dispatch(const ServiceRequest& request, ServiceContext& context);

}  // namespace lumbra::server
