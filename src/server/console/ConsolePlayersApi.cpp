/*
 * Builds four read-only views for the console: players, test groups, event counts and the newest
 * events. Each handler runs its SQL in a callback given to the store's Inspect and shapes the rows
 * into ordered JSON there, either returning the value or filling a captured reply. Stored JSON
 * texts pass through a lenient reader, so one bad row cannot fail a view. Only the newest-events
 * view reads the request; the others ignore it.
 */
#include "server/console/ConsoleApi.h"

#include <algorithm>
#include <charconv>

namespace lumbra::server {
namespace {

// This also bounds the bindings and balances sent, since they are attached only to the accounts
// listed.
constexpr int64_t kMaxPlayersShown = 500;
constexpr int64_t kMaxEventsShown = 200;

// A stored JSON text as JSON; a text that does not read (it came from a player) stays a text.
nlohmann::ordered_json StoredJson(const std::string& text) {
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text, nullptr, false);
    // Tests for discarded, not for null, because the text "null" is valid JSON and must come out
    // as null. A text such as "{oops" comes out as a JSON string with the same characters.
    if (parsed.is_discarded()) {
        return text;
    }
    return parsed;
}

// Gives nothing both for an absent parameter and for one that does not read, so a caller that must
// tell them apart has to look in the query itself.
std::optional<int64_t> QueryNumber(const ConsoleRequest& request, const std::string& name) {
    const auto found = request.query.find(name);
    if (found == request.query.end()) {
        return std::nullopt;
    }
    int64_t value = 0;
    const std::string& text = found->second;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses trailing characters: "12ms" reads as 12 but stops before the "m". An
    // empty text, a leading space or plus sign, and a number too big for 64 bits are refused too;
    // "-5" is accepted.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

ConsoleReply ConsolePlayers(const ConsoleRequest&, const ConsoleContext& context) {
    ConsoleReply reply;
    reply.json["players"] = context.store.Inspect([](Database& database) {
        nlohmann::ordered_json players = nlohmann::ordered_json::array();
        // Maps an account to its index in `players`, so the two later queries can attach their
        // rows without a query per player. An index stays good when the array grows, where a
        // pointer to an element would not.
        std::map<std::string, std::size_t> byAccount;
        // The left joins keep accounts that have no attribution or no report yet, with defaults in
        // place of the missing columns. "reported" tells a real level 0 from a defaulted one.
        Statement accounts = database.Prepare(
            "SELECT a.account_id, a.created_at, COALESCE(o.organic, 0), u.account_id IS NOT NULL, "
            "COALESCE(u.level, 0), COALESCE(u.behaviours_json, '[]'), COALESCE(u.reported_at, 0), "
            "COALESCE(u.login_days, 0), COALESCE(u.total_online_time, 0) "
            "FROM accounts a LEFT JOIN account_attribution o ON o.account_id = a.account_id "
            "LEFT JOIN user_info u ON u.account_id = a.account_id "
            "ORDER BY a.created_at DESC, a.account_id LIMIT ?");
        accounts.Bind(1, kMaxPlayersShown);
        while (accounts.Step()) {
            nlohmann::ordered_json player;
            player["accountId"] = accounts.Text(0);
            player["createdAt"] = accounts.Integer(1);
            player["organic"] = accounts.Integer(2) != 0;
            player["reported"] = accounts.Integer(3) != 0;
            player["level"] = accounts.Integer(4);
            player["behaviours"] = StoredJson(accounts.Text(5));
            player["reportedAt"] = accounts.Integer(6);
            player["loginDays"] = accounts.Integer(7);
            player["onlineTime"] = accounts.Integer(8);
            // Created up front so that a player with no bindings or balances shows an empty list
            // rather than lacking the member.
            player["bindings"] = nlohmann::ordered_json::array();
            player["balances"] = nlohmann::ordered_json::array();
            // The size before the push is the index this player is about to take, 0 for the first,
            // so this line must stay above the push.
            byAccount[accounts.Text(0)] = players.size();
            players.push_back(std::move(player));
        }
        // Reads the bindings of all accounts and drops those of accounts beyond the player limit.
        Statement bindings = database.Prepare(
            "SELECT account_id, type, user_id, user_name, updated_at FROM bindings ORDER BY updated_at");
        while (bindings.Step()) {
            const auto found = byAccount.find(bindings.Text(0));
            if (found == byAccount.end()) {
                continue;
            }
            nlohmann::ordered_json binding;
            binding["type"] = bindings.Text(1);
            binding["userId"] = bindings.Text(2);
            binding["name"] = bindings.OptionalText(3).value_or("");
            binding["updatedAt"] = bindings.Integer(4);
            players[found->second]["bindings"].push_back(std::move(binding));
        }
        // Ordering by code alone is enough: rows of different accounts mix, but each player's own
        // balances still arrive in code order.
        Statement assets = database.Prepare("SELECT account_id, code, value FROM user_assets ORDER BY code");
        while (assets.Step()) {
            const auto found = byAccount.find(assets.Text(0));
            if (found != byAccount.end()) {
                players[found->second]["balances"].push_back(
                    {{"code", assets.Text(1)}, {"value", assets.Integer(2)}});
            }
        }
        return players;
    });
    return reply;
}

ConsoleReply ConsoleGroups(const ConsoleRequest&, const ConsoleContext& context) {
    ConsoleReply reply;
    reply.json["groups"] = context.store.Inspect([](Database& database) {
        // A share needs the total for its group name, which is known only after the last row, so
        // the rows are kept and turned into JSON in a second pass. Values counted 30 and 10 under
        // one name total 40 and give shares 0.75 and 0.25.
        std::map<std::string, int64_t> totals;
        std::vector<std::tuple<std::string, std::string, int64_t>> counts;
        Statement query = database.Prepare(
            "SELECT name, value, COUNT(*) FROM ab_groups GROUP BY name, value ORDER BY name, value");
        while (query.Step()) {
            counts.emplace_back(query.Text(0), query.Text(1), query.Integer(2));
            totals[query.Text(0)] += query.Integer(2);
        }
        nlohmann::ordered_json groups = nlohmann::ordered_json::array();
        for (const auto& [name, value, count] : counts) {
            // The casts keep the division from being a whole-number one, which would give 0 for
            // any share below 1. The total cannot be 0, since each grouped row counts at least one
            // account.
            groups.push_back({{"name", name},
                              {"value", value},
                              {"accounts", count},
                              {"share", static_cast<double>(count) / static_cast<double>(totals[name])}});
        }
        return groups;
    });
    const std::optional<std::string> config = context.store.Configuration(context.appId);
    // Stays an empty list when the configuration is absent, does not read or has no "AbGroups"
    // array; the counted groups are still sent.
    nlohmann::ordered_json configured = nlohmann::ordered_json::array();
    if (config) {
        const auto parsed = nlohmann::ordered_json::parse(*config, nullptr, false);
        if (parsed.is_object() && parsed.contains("AbGroups") && parsed["AbGroups"].is_array()) {
            configured = parsed["AbGroups"];
        }
    }
    reply.json["configured"] = configured;
    return reply;
}

ConsoleReply ConsoleEventSummary(const ConsoleRequest&, const ConsoleContext& context) {
    ConsoleReply reply;
    context.store.Inspect([&reply](Database& database) {
        nlohmann::ordered_json names = nlohmann::ordered_json::array();
        Statement byName = database.Prepare(
            "SELECT event_name, COUNT(*) FROM events GROUP BY event_name ORDER BY COUNT(*) DESC, event_name");
        while (byName.Step()) {
            names.push_back({{"name", byName.Text(0)}, {"count", byName.Integer(1)}});
        }
        // Hours of the service's own clock: the time an event says it happened is the player's.
        nlohmann::ordered_json hours = nlohmann::ordered_json::array();
        // Whole-number division cuts a time down to its hour: 7,300,000 gives 2, which is sent
        // back as 7,200,000. An hour without events has no row, so 48 rows may reach further back
        // than 48 hours.
        Statement byHour = database.Prepare(
            "SELECT received_at / 3600000, COUNT(*) FROM events GROUP BY received_at / 3600000 "
            "ORDER BY 1 DESC LIMIT 48");
        while (byHour.Step()) {
            hours.push_back({{"hourStartMs", byHour.Integer(0) * 3600000}, {"count", byHour.Integer(1)}});
        }
        // The query has to sort newest first for the limit to keep the latest hours; turning the
        // list round then puts the oldest first.
        std::reverse(hours.begin(), hours.end());
        reply.json["byName"] = std::move(names);
        reply.json["byHour"] = std::move(hours);
        return 0;
    });
    return reply;
}

// The newest events, of one account when "account" is given; "after" (a receive time in ms) asks
// only for those received since, which is how the page follows them live.
ConsoleReply ConsoleLatestEvents(const ConsoleRequest& request, const ConsoleContext& context) {
    const auto account = request.query.find("account");
    const std::optional<int64_t> after = QueryNumber(request, "after");
    // A parameter that is present but does not read is an error; taken as absent, it would quietly
    // return events from all times.
    if (request.query.contains("after") && !after) {
        return ConsoleReply::Error(400, "query \"after\" is not a whole number of milliseconds");
    }
    ConsoleReply reply;
    reply.json["events"] = context.store.Inspect([&](Database& database) {
        // One statement serves both uses: when no account is asked for, an empty text is bound and
        // the first condition holds for every row. The number ?1 is used twice but bound once.
        Statement query = database.Prepare(
            "SELECT id, account_id, event_name, parameters_json, event_time, received_at FROM events "
            "WHERE (?1 = '' OR account_id = ?1) AND received_at > ?2 "
            "ORDER BY received_at DESC, id LIMIT ?3");
        query.Bind(1, account == request.query.end() ? std::string() : account->second);
        // The comparison is strict, so the default of -1 still lets in a receive time of 0.
        query.Bind(2, after.value_or(-1));
        query.Bind(3, kMaxEventsShown);
        nlohmann::ordered_json events = nlohmann::ordered_json::array();
        while (query.Step()) {
            events.push_back({{"id", query.Text(0)},
                              {"accountId", query.OptionalText(1).value_or("")},
                              {"name", query.Text(2)},
                              {"parameters", StoredJson(query.Text(3))},
                              {"eventTime", query.Integer(4)},
                              {"receivedAt", query.Integer(5)}});
        }
        return events;
    });
    return reply;
}

}  // namespace lumbra::server
