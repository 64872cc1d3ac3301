#include "server/handlers/Handlers.h"
#include "server/handlers/LotteryRequests.h"

namespace lumbra::server {
namespace {

constexpr int kLotteryWinnersPage = 10;

}  // namespace

ServiceReply HandleLotteryWinners(const ServiceRequest& request, ServiceContext& context) {
    return LotteryAnswer([&] {
        LotteryCheckApp(LotteryQuery(request, "appId"), context);
        const std::string beginId = LotteryQuery(request, "beginId");
        int64_t before = 0;
        try {
            before = LotteryActivityNumber(beginId);
        } catch (const LotteryRefusal&) {
            throw LotteryBadRequest("beginId must be the id of a winner, or 0, not '" + beginId + "'");
        }
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        // The public list names each win by its place in the list, never by the claim token that
        // lets its owner fill in the payout account.
        for (const LotteryWin& win : context.lottery.Winners(before, kLotteryWinnersPage, context.nowMs)) {
            list.push_back(LotteryWinJson(win, std::to_string(win.id), context.baseUrl));
        }
        return ServiceReply::Ok(std::move(list));
    });
}

}  // namespace lumbra::server
