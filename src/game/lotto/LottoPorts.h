#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/async/Task.h"

namespace lumbra {

// One lottery activity of the player: "daily" or "week", with its period (service milliseconds).
struct LottoActivity {
    std::string Id;
    std::string ActivityId;
    std::string Name;
    std::int64_t BeginTime = 0;
    std::int64_t EndTime = 0;
};

// The lotto numbers the player holds in the current daily and weekly activity, in issue order.
struct LottoNumbers {
    std::vector<std::string> Daily;
    std::vector<std::string> Week;
};

// A win of the player, or a winner of a recent draw. AssetValue is in cents.
struct LottoWin {
    std::string Id;
    std::string AssetCode;
    std::int64_t AssetValue = 0;
    std::string Number;
    std::string Name;
    std::string HeadImage;
    std::int64_t BeginTime = 0;
    std::int64_t EndTime = 0;
};

// The lotto's calls to the service as the game makes them. Like the service client, none throws
// for a transport or service failure: each answers its empty result (no activities, no numbers,
// an empty number, no wins, not bound).
class ILottoClient {
  public:
    virtual ~ILottoClient() = default;
    virtual engine::Task<std::vector<LottoActivity>> GetUserLotteryActivities() = 0;
    virtual engine::Task<LottoNumbers> GetUserLotteryNumbers() = 0;
    // A new number in the activity called `name` ("daily" or "week").
    virtual engine::Task<std::string> GetLotteryNumber(std::string name, std::string obtainingMethod) = 0;
    virtual engine::Task<std::vector<LottoWin>> GetUserLotteryWinList() = 0;
    virtual engine::Task<bool> IsBound(std::string thirdPartyType) = 0;
    // The player's service account and this device, as the web login page is told them; empty
    // where the session does not know them yet.
    virtual std::string AccountId() const { return {}; }
    virtual std::string DeviceId() const { return {}; }
};

// Starts the social login the lotto requires. `bindingSent` runs once the service has answered
// the binding of the account, whatever it said; never after a cancelled or failed login.
class ILottoLogin {
  public:
    virtual ~ILottoLogin() = default;
    virtual void FBLogin(std::function<void()> bindingSent) = 0;
};

}  // namespace lumbra
