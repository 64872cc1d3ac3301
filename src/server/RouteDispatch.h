#pragma once

#include <span>
#include <string>
#include <string_view>

namespace lumbra::server {

// One line of a table of calls: the method and the exact path it answers, and its handler.
template <typename Reply, typename Request, typename Context>
struct RouteOf {
    std::string_view method;
    std::string_view path;
    Reply (*handler)(const Request&, Context&);
};

// Calls the route for the request's method and path. A path known under another method gives 405,
// so a client that sent the wrong method learns that rather than that the call does not exist; an
// unknown path gives 404 with `unknownPath` before it. Both the service's endpoints and the
// console's calls go through here, so the two answer a miss alike.
template <typename Reply, typename Request, typename Context>
Reply DispatchRoute(std::span<const RouteOf<Reply, Request, Context>> routes, const Request& request,
                    Context& context, std::string_view unknownPath) {
    bool pathKnown = false;
    for (const RouteOf<Reply, Request, Context>& route : routes) {
        if (route.path != request.path) {
            continue;
        }
        pathKnown = true;
        if (route.method == request.method) {
            return route.handler(request, context);
        }
    }
    if (pathKnown) {
        return Reply::Error(405, "method " + request.method + " not allowed on " + request.path);
    }
    return Reply::Error(404, std::string(unknownPath) + request.path);
}

}  // namespace lumbra::server
