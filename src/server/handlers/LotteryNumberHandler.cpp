/*
 * Gives an account a lottery number for one activity. The body's members are read and checked
 * first, then the application and the account, and the store's TakeNumber is called last, so a
 * request that fails a check never takes a number. A bad request or refusal thrown on the way
 * becomes the reply through LotteryAnswer.
 */
#include "server/handlers/Handlers.h"
#include "server/handlers/LotteryRequests.h"

namespace lumbra::server {

ServiceReply HandleLotteryNumber(const ServiceRequest& request, ServiceContext& context) {
    return LotteryAnswer([&] {
        const nlohmann::json body = LotteryObjectBody(request.body);
        const std::string appId = LotteryRequiredString(body, "AppId", 64);
        const std::string accountId = LotteryRequiredString(body, "AccountId", 64);
        (void)LotteryString(body, "Platform", 64);
        (void)LotteryString(body, "DeviceId", 128);
        const std::string activity = LotteryRequiredString(body, "LotteryActivityId", 64);
        const std::string method = LotteryRequiredString(body, "ObtainingMethod", 32);
        LotteryCheckApp(appId, context);
        LotteryCheckAccount(accountId, context);
        const auto result =
            context.lottery.TakeNumber(LotteryActivityNumber(activity), accountId, method, context.nowMs);
        // An empty number means none was given; the result's own refusal text then goes to the
        // client.
        if (result.number.empty()) {
            throw LotteryRefusal(result.refusal);
        }
        nlohmann::ordered_json data;
        data["Number"] = result.number;
        data["Tips"] = nullptr;
        return ServiceReply::Ok(std::move(data));
    });
}

}  // namespace lumbra::server
