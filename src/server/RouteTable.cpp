/*
 * Pairs each method and path the service answers with its handler, and passes that table to the
 * shared DispatchRoute template.
 */
#include "server/RouteTable.h"

#include "server/handlers/Handlers.h"

#include <array>

namespace lumbra::server {
namespace {

// Paths have no leading "/" because ServiceRequest::path has none, and they are compared whole,
// case included.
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
    // The template arguments are spelled out because the compiler cannot deduce a std::span
    // parameter from a std::array.
    return DispatchRoute<ServiceReply, ServiceRequest, ServiceContext>(kRoutes, request, context,
                                                                       "no endpoint ");
}

}  // namespace lumbra::server
