/*
 * Shows the lottery's periods, entries and wins to the operator, and triggers a draw on request.
 * The view asks the lottery store for its current periods first, then reads the three lists within
 * one Inspect call, whose callback fills the reply it captured. The draw passes a name from the
 * body to the store and turns the store's yes or no into a reply. Both work from the request's
 * single nowMs.
 */
#include "server/console/ConsoleApi.h"

namespace lumbra::server {

ConsoleReply ConsoleLotto(const ConsoleRequest&, const ConsoleContext& context) {
    // Opens the current periods when none is open, as a player's visit would.
    context.lottery.CurrentPeriods(context.nowMs);
    ConsoleReply reply;
    context.lottery.Inspect(context.nowMs, [&reply](Database& database) {
        nlohmann::ordered_json periods = nlohmann::ordered_json::array();
        // The subquery counts entries per period, so a period without entries is still listed,
        // with a count of 0.
        Statement period = database.Prepare(
            "SELECT id, name, begin_ms, end_ms, drawn, "
            "(SELECT COUNT(*) FROM lottery_entries e WHERE e.period_id = p.id) "
            "FROM lottery_periods p ORDER BY id DESC LIMIT 40");
        while (period.Step()) {
            periods.push_back({{"id", period.Integer(0)},
                               {"lottery", period.Text(1)},
                               {"beginMs", period.Integer(2)},
                               {"endMs", period.Integer(3)},
                               {"drawn", period.Integer(4) != 0},
                               {"entries", period.Integer(5)}});
        }
        nlohmann::ordered_json entries = nlohmann::ordered_json::array();
        // The limit spans all periods together, so a period's count above can be larger than the
        // number of its entries listed here. The number settles the order of entries with equal
        // times.
        Statement entry = database.Prepare(
            "SELECT period_id, number, account_id, method, obtained_at, won FROM lottery_entries "
            "ORDER BY obtained_at DESC, number LIMIT 200");
        while (entry.Step()) {
            entries.push_back({{"periodId", entry.Integer(0)},
                               {"number", entry.Text(1)},
                               {"accountId", entry.Text(2)},
                               {"method", entry.Text(3)},
                               {"obtainedAt", entry.Integer(4)},
                               {"won", entry.Integer(5) != 0}});
        }
        // The claim token is what lets a winner name a payout account; it never leaves the service.
        nlohmann::ordered_json wins = nlohmann::ordered_json::array();
        // Missing accounts become an empty text and missing payout times become 0, so those two
        // fields keep one JSON type. The inner join lists a win only when its period row exists.
        Statement win = database.Prepare(
            "SELECT w.id, p.name, w.period_id, COALESCE(w.account_id, ''), w.number, w.asset_code, "
            "w.asset_value, w.name, w.payout_account, COALESCE(w.payout_at, 0) "
            "FROM lottery_wins w JOIN lottery_periods p ON p.id = w.period_id ORDER BY w.id DESC LIMIT 200");
        while (win.Step()) {
            // Unlike the account, a missing payout account stays apart from an empty one: it is
            // sent as JSON null.
            const std::optional<std::string> payout = win.OptionalText(8);
            wins.push_back(
                {{"id", win.Integer(0)},
                 {"lottery", win.Text(1)},
                 {"periodId", win.Integer(2)},
                 {"accountId", win.Text(3)},
                 {"number", win.Text(4)},
                 {"assetCode", win.Text(5)},
                 {"assetValue", win.Integer(6)},
                 {"name", win.Text(7)},
                 {"payoutAccount", payout ? nlohmann::ordered_json(*payout) : nlohmann::ordered_json()},
                 {"payoutAt", win.Integer(9)}});
        }
        reply.json["periods"] = std::move(periods);
        reply.json["entries"] = std::move(entries);
        reply.json["wins"] = std::move(wins);
        // The lists leave through the captured reply, so this value is only something for the
        // callback to return, and it is dropped.
        return 0;
    });
    return reply;
}

ConsoleReply ConsoleDraw(const ConsoleRequest& request, const ConsoleContext& context) {
    // An empty or malformed body gives a discarded value instead of an exception, and falls into
    // the 400 below.
    const auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("lottery") || !body["lottery"].is_string()) {
        return ConsoleReply::Error(400, "the body needs a \"lottery\" text: \"daily\" or \"week\"");
    }
    const std::string name = body["lottery"].get<std::string>();
    // The store decides which names exist; a false from it is answered as an unknown name.
    if (!context.lottery.DrawNow(name, context.nowMs)) {
        return ConsoleReply::Error(400, "there is no lotto \"" + name + "\" (\"daily\" or \"week\")");
    }
    ConsoleReply reply;
    reply.json["drawn"] = name;
    return reply;
}

}  // namespace lumbra::server
