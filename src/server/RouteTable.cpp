#include "server/RouteTable.h"

#include "server/handlers/Handlers.h"

#include <algorithm>
#include <array>

namespace lumbra::server {
namespace {

constexpr std::array kRoutes = {
    Route{"GET", "application/config", &HandleConfig},
    Route{"POST", "thirdPartyUser/bind", &HandleBind},
    Route{"GET", "thirdPartyUser/isBound", &HandleIsBound},
    Route{"POST", "logEvent/logEvent", &HandleLogEvent},
    Route{"GET", "activity/mine", &HandleActivityMine},
    Route{"POST", "lottery/number", &HandleLotteryNumber},
    Route{"GET", "lottery/numbers", &HandleLotteryNumbers},
    Route{"GET", "lottery/winners", &HandleLotteryWinners},
    Route{"GET", "lottery/userWin", &HandleLotteryUserWin},
    Route{"POST", "lottery/paypal", &HandleLotteryPaypal},
    Route{"GET", "message/marquee", &HandleMarquee},
    Route{"POST", "redeem/redeem", &HandleRedeem},
    Route{"POST", "application/userInfo", &HandleUserInfo},
};

}  // namespace

ServiceReply Dispatch(const ServiceRequest& request, ServiceContext& context) {
    bool pathKnown = false;
    for (const Route& route : kRoutes) {
        if (route.path != request.path) {
            continue;
        }
        pathKnown = true;
        if (route.method == request.method) {
            return route.handler(request, context);
        }
    }
    if (pathKnown) {
        return ServiceReply::Error(405, "method " + request.method + " not allowed on " + request.path);
    }
    return ServiceReply::Error(404, "no endpoint " + request.path);
}

}  // namespace lumbra::server
