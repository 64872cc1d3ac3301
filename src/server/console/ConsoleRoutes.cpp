/*
 * Ties each console call's method and path to its handler in one constant table, which the shared
 * route dispatcher searches for every request.
 */
#include "server/console/ConsoleApi.h"

#include "server/RouteDispatch.h"

#include <array>

namespace lumbra::server {
namespace {

using ConsoleRoute = RouteOf<ConsoleReply, ConsoleRequest, const ConsoleContext>;

// Paths carry no leading slash because the service cuts off "/console/api/" first:
// "/console/api/events/summary" is looked up as "events/summary". A new handler needs an entry
// here before a request can reach it.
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
    return DispatchRoute<ConsoleReply, ConsoleRequest, const ConsoleContext>(kConsoleRoutes, request, context,
                                                                             "no console call ");
}

}  // namespace lumbra::server
