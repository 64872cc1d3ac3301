/*
 * Lists the lottery periods current at the request's time as activities, each with the number of
 * entries the given account holds in it. The application and then the account are checked before
 * any period is read, all inside the callable handed to LotteryAnswer.
 */
#include "server/handlers/Handlers.h"
#include "server/handlers/LotteryRequests.h"

namespace lumbra::server {

ServiceReply HandleActivityMine(const ServiceRequest& request, ServiceContext& context) {
    return LotteryAnswer([&] {
        LotteryCheckApp(LotteryQuery(request, "appId"), context);
        const std::string accountId = LotteryQuery(request, "accountId");
        LotteryCheckAccount(accountId, context);
        // Starting from an explicit array makes the answer [] when no period is current; a default
        // JSON value would be null.
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const LotteryPeriod& period : context.lottery.CurrentPeriods(context.nowMs)) {
            const std::string id = std::to_string(period.id);
            nlohmann::ordered_json activity;
            activity["Id"] = id;
            activity["ActivityId"] = id;
            activity["Name"] = period.name;
            activity["BeginTime"] = period.beginMs;
            activity["EndTime"] = period.endMs;
            // This is the same instant that selected the periods, so the three times in a record
            // agree with each other.
            activity["CurrentTime"] = context.nowMs;
            activity["Url"] = nullptr;
            activity["UrlTarget"] = 0;
            activity["TargetValue"] = 0;
            activity["TargetRepeatTimes"] = 0;
            activity["Lotteries"] = context.lottery.CountEntries(period.id, accountId);
            activity["IsCompleted"] = false;
            activity["Tips"] = nullptr;
            list.push_back(std::move(activity));
        }
        return ServiceReply::Ok(std::move(list));
    });
}

}  // namespace lumbra::server
