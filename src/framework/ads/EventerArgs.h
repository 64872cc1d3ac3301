#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Vrel {

// Where a statistics event goes: a bit set.
enum class EventSendChannel : int { None = 0, Appsflyer = 2, Firebase = 4, Server = 8, All = 14 };

constexpr EventSendChannel operator|(EventSendChannel a, EventSendChannel b) {
    return static_cast<EventSendChannel>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasChannel(EventSendChannel pSet, EventSendChannel pChannel) {
    return (static_cast<int>(pSet) & static_cast<int>(pChannel)) != 0;
}

struct ExtraParameters {
    std::string name;
    std::string value;
    friend bool operator==(const ExtraParameters&, const ExtraParameters&) = default;
};

// One statistics event and the channels it goes to.
struct EventerArgs {
    std::string eventName;
    std::string coins;
    std::string tokens;
    std::string trigger;
    std::string originalResult;
    EventSendChannel channel = EventSendChannel::All;
    std::optional<std::vector<ExtraParameters>> extras;
    // A copy of the values at the time the record was made: a record waiting for a send keeps
    // what it was sent with, whatever later events write into the shared values.
    std::optional<std::map<std::string, std::string>> eventValues;

    EventerArgs() = default;
    explicit EventerArgs(std::string pName) : eventName(std::move(pName)) {}

    EventerArgs& SetCoin(std::string pCoins) {
        coins = std::move(pCoins);
        return *this;
    }
    EventerArgs& SetToken(std::string pTokens) {
        tokens = std::move(pTokens);
        return *this;
    }
    EventerArgs& SetTrigger(std::string pTrigger) {
        trigger = std::move(pTrigger);
        return *this;
    }
    EventerArgs& SetResult(std::string pResult) {
        originalResult = std::move(pResult);
        return *this;
    }
    EventerArgs& SetExtra(const std::vector<ExtraParameters>& pExtras) {
        if (!extras) {
            extras.emplace();
        }
        extras->insert(extras->end(), pExtras.begin(), pExtras.end());
        return *this;
    }
};

}  // namespace Vrel
