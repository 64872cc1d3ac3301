#include "server/handlers/Handlers.h"
#include "server/handlers/LotteryRequests.h"

namespace lumbra::server {

// The request names only the win, so the win's id must itself prove ownership: it is the claim
// token that "lottery/userWin" gives to the winning account alone. The public winner list's ids,
// or anything else, are refused, so knowing who won is not enough to redirect a prize.
ServiceReply HandleLotteryPaypal(const ServiceRequest& request, ServiceContext& context) {
    return LotteryAnswer([&] {
        const nlohmann::json body = LotteryObjectBody(request.body);
        const std::string activityId = LotteryRequiredString(body, "ActivityId", 64);
        const std::string payout = LotteryRequiredString(body, "Paypal", 320);
        if (!context.lottery.FillPayout(activityId, payout, context.nowMs)) {
            throw LotteryRefusal("no win of this account has the id '" + activityId +
                                 "': a prize is paid only to the account that won it");
        }
        return ServiceReply::Ok(nullptr);
    });
}

}  // namespace lumbra::server
