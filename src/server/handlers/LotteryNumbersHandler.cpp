/*
 * Lists an account's numbers for up to two activities, under the members "Daily" and "Week". The
 * account is checked once, then each activity id is resolved to its current period, and the
 * entries of that period become the list.
 */
#include "server/handlers/Handlers.h"
#include "server/handlers/LotteryRequests.h"

namespace lumbra::server {

ServiceReply HandleLotteryNumbers(const ServiceRequest& request, ServiceContext& context) {
    return LotteryAnswer([&] {
        // LotteryQuery throws when a key is absent, so both activity ids must be sent even when
        // one is left empty.
        const std::string daily = LotteryQuery(request, "activityId1");
        const std::string week = LotteryQuery(request, "activityId2");
        const std::string accountId = LotteryQuery(request, "accountId");
        LotteryCheckAccount(accountId, context);
        nlohmann::ordered_json data;
        // An empty id is the client saying it has no such activity: an empty list, not an error.
        for (const auto& [member, text] : {std::pair{"Daily", &daily}, std::pair{"Week", &week}}) {
            nlohmann::ordered_json numbers = nlohmann::ordered_json::array();
            if (!text->empty()) {
                const std::optional<LotteryPeriod> period =
                    context.lottery.Period(LotteryActivityNumber(*text), context.nowMs);
                // One unknown activity refuses the whole request, even if the other list is
                // already filled.
                if (!period) {
                    throw LotteryRefusal("unknown lottery activity '" + *text + "'");
                }
                for (const LotteryEntry& entry :
                     context.lottery.EntriesOf(period->id, accountId, context.nowMs)) {
                    nlohmann::ordered_json number;
                    number["Number"] = entry.number;
                    number["IsWon"] = entry.won;
                    number["Name"] = period->name;
                    numbers.push_back(std::move(number));
                }
            }
            // Runs for an empty id too, so both members are present in a successful reply.
            data[member] = std::move(numbers);
        }
        return ServiceReply::Ok(std::move(data));
    });
}

}  // namespace lumbra::server
