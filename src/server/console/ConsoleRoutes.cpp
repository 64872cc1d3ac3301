#include "server/console/ConsoleApi.h"

#include <array>
#include <string_view>

namespace lumbra::server {
namespace {

struct ConsoleRoute {
    std::string_view method;
    std::string_view path;
    ConsoleReply (*handler)(const ConsoleRequest&, const ConsoleContext&);
};

constexpr std::array kConsoleRoutes = {
    ConsoleRoute{"GET", "players", &ConsolePlayers},
    ConsoleRoute{"GET", "groups", &ConsoleGroups},
    ConsoleRoute{"GET", "events/summary", &ConsoleEventSummary},
    ConsoleRoute{"GET", "events", &ConsoleLatestEvents},
    ConsoleRoute{"GET", "tables", &ConsoleTables},
    ConsoleRoute{"POST", "tables/cell", &ConsoleEditCell},
    ConsoleRoute{"GET", "lotto", &ConsoleLotto},
    ConsoleRoute{"POST", "lotto/draw", &ConsoleDraw},
    ConsoleRoute{"POST", "economy", &ConsoleEconomy},
};

}  // namespace

ConsoleReply DispatchConsole(const ConsoleRequest& request, const ConsoleContext& context) {
    bool pathKnown = false;
    for (const ConsoleRoute& route : kConsoleRoutes) {
        if (route.path != request.path) {
            continue;
        }
        pathKnown = true;
        if (route.method == request.method) {
            return route.handler(request, context);
        }
    }
    if (pathKnown) {
        return ConsoleReply::Error(405, "method " + request.method + " not allowed on " + request.path);
    }
    return ConsoleReply::Error(404, "no console call " + request.path);
}

}  // namespace lumbra::server
