#include "server/handlers/Handlers.h"
#include "server/handlers/LotteryRequests.h"

namespace lumbra::server {

ServiceReply HandleLotteryUserWin(const ServiceRequest& request, ServiceContext& context) {
    return LotteryAnswer([&] {
        LotteryCheckApp(LotteryQuery(request, "appId"), context);
        const std::string accountId = LotteryQuery(request, "accountId");
        LotteryCheckAccount(accountId, context);
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        // Only here, to the winning account, does a win go out under its claim token.
        for (const LotteryWin& win : context.lottery.UnclaimedWinsOf(accountId, context.nowMs)) {
            list.push_back(LotteryWinJson(win, win.claimToken, context.baseUrl));
        }
        return ServiceReply::Ok(std::move(list));
    });
}

}  // namespace lumbra::server
