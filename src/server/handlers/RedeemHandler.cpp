/*
 * Checks a redemption record sent by the client and stores it as JSON. A new object is built
 * member by member from the checked values, so members the handler does not know are dropped. The
 * application and account are checked once the whole body has been read, and StoreRedemption comes
 * last, so a rejected record is not stored.
 */
#include "server/handlers/Handlers.h"
#include "server/handlers/LotteryRequests.h"

namespace lumbra::server {

ServiceReply HandleRedeem(const ServiceRequest& request, ServiceContext& context) {
    return LotteryAnswer([&] {
        const nlohmann::json body = LotteryObjectBody(request.body);
        nlohmann::ordered_json stored;
        for (const char* name : {"Id", "RedeemId", "AppId", "AccountId", "Name", "HeadImageUrl"}) {
            // Absent text is stored as null, so the record has the same members in the same order
            // whatever the client left out.
            const auto text = LotteryString(body, name, 2048);
            stored[name] = text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
        }
        // A missing or null method counts as 0, the Paypal choice.
        const auto method = LotteryInteger(body, "RedeemMethod").value_or(0);
        if (method < 0 || method > 1) {
            throw LotteryBadRequest("member \"RedeemMethod\" must be 0 (Paypal) or 1 (AmazonGiftCard)");
        }
        stored["RedeemMethod"] = method;
        const auto receiving = LotteryString(body, "ReceivingAccount", 320);
        stored["ReceivingAccount"] =
            receiving ? nlohmann::ordered_json(*receiving) : nlohmann::ordered_json(nullptr);
        const auto amount = LotteryInteger(body, "Amount").value_or(0);
        if (amount < 0) {
            throw LotteryBadRequest("member \"Amount\" must not be negative");
        }
        stored["Amount"] = amount;
        for (const char* name : {"Reason", "TransactionNumber"}) {
            const auto text = LotteryString(body, name, 2048);
            stored[name] = text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
        }
        const auto time = LotteryInteger(body, "TransactionTime");
        stored["TransactionTime"] = time ? nlohmann::ordered_json(*time) : nlohmann::ordered_json(nullptr);
        const auto status = LotteryInteger(body, "Status").value_or(0);
        if (status < 0 || status > 2) {
            throw LotteryBadRequest("member \"Status\" must be 0, 1 or 2");
        }
        stored["Status"] = status;
        const auto rank = LotteryInteger(body, "Rank").value_or(0);
        // The range is tested on the 64-bit value: 2147483647 is accepted and 2147483648 is
        // refused.
        if (rank < INT32_MIN || rank > INT32_MAX) {
            throw LotteryBadRequest("member \"Rank\" must be a 32-bit integer");
        }
        stored["Rank"] = rank;

        // "Id" was read as optional with the other texts; here null and the empty string are both
        // refused, as the record is stored under it.
        const std::string id = stored["Id"].is_string() ? stored["Id"].get<std::string>() : std::string();
        if (id.empty()) {
            throw LotteryBadRequest("member \"Id\" is required");
        }
        if (stored["AppId"].is_string()) {
            LotteryCheckApp(stored["AppId"].get<std::string>(), context);
        }
        // Stays empty when the record names no account, and is passed to the store that way. An
        // empty string sent by the client is different: LotteryCheckAccount rejects it.
        std::string accountId;
        if (stored["AccountId"].is_string()) {
            accountId = stored["AccountId"].get<std::string>();
            LotteryCheckAccount(accountId, context);
        }
        context.lottery.StoreRedemption(id, accountId, stored.dump(), context.nowMs);
        return ServiceReply::Ok(nullptr);
    });
}

}  // namespace lumbra::server
