#pragma once

#include "server/RouteDispatch.h"
#include "server/ServiceContext.h"
#include "server/ServiceExchange.h"

namespace lumbra::server {

using Route = RouteOf<ServiceReply, ServiceRequest, ServiceContext>;

// The endpoints the service answers. A path known under another method gives 405, an unknown one 404.
ServiceReply Dispatch(const ServiceRequest& request, ServiceContext& context);

}  // namespace lumbra::server
