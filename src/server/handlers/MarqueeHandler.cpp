/*
 * Turns the latest winners from the lottery store into ready-made congratulation lines, at most
 * kMarqueeWinners of them. The reply wraps them with the placeholder marks "{" and "}", though the
 * lines themselves carry no placeholders.
 */
#include "server/handlers/Handlers.h"
#include "server/handlers/LotteryRequests.h"

#include <cstdio>

namespace lumbra::server {
namespace {

constexpr int kMarqueeWinners = 10;

std::string MarqueeMoney(int64_t cents) {
    char text[32];
    // Whole units and the two-digit remainder are printed apart, without floating point: 1234
    // gives "$12.34" and 5 gives "$0.05".
    std::snprintf(text, sizeof text, "$%lld.%02lld", static_cast<long long>(cents / 100),
                  static_cast<long long>(cents % 100));
    return text;
}

}  // namespace

ServiceReply HandleMarquee(const ServiceRequest& request, ServiceContext& context) {
    return LotteryAnswer([&] {
        LotteryCheckApp(LotteryQuery(request, "appId"), context);
        nlohmann::ordered_json marquees = nlohmann::ordered_json::array();
        for (const LotteryWin& win : context.lottery.Winners(0, kMarqueeWinners, context.nowMs)) {
            nlohmann::ordered_json marquee;
            // The name and amount are already written into the text, so the placeholder list stays
            // empty. A win that is not from the weekly lottery is worded as daily.
            marquee["Content"] = "Congratulations! " + win.name + " won " + MarqueeMoney(win.assetValue) +
                                 " in the " + (win.lottery == kWeeklyLottery ? "weekly" : "daily") +
                                 " lotto.";
            marquee["Placeholders"] = nlohmann::ordered_json::array();
            marquees.push_back(std::move(marquee));
        }
        nlohmann::ordered_json data;
        data["PlaceholderPrefix"] = "{";
        data["PlaceholderSuffix"] = "}";
        data["Marquees"] = std::move(marquees);
        return ServiceReply::Ok(std::move(data));
    });
}

}  // namespace lumbra::server
