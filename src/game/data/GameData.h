#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/config/GameConfig.h"
#include "game/data/Assets.h"
#include "game/data/Counter.h"
#include "game/data/DateData.h"
#include "game/data/LevelUnlockData.h"
#include "game/data/LottoData.h"
#include "game/data/PlayerPorts.h"

namespace lumbra {

// The player's state: currencies, tallies, zodiac balls, level progress, lotto bookkeeping, the
// news queue and the daily advert allowance. Every change is written through to the device's
// key/value store at once; there is no separate save.
class PlayerRecords;

class GameData {
  public:
    static constexpr std::int32_t kDailyAdTimes = 60;
    static constexpr int kArcadeKinds = 12;
    static constexpr int kSunIndex = 12;

    static GameData& Instance();
    // A fresh, unbound state, as at the start of a process (tests start every case from one).
    static void ResetInstance();

    void Bind(PlayerPorts ports);
    const PlayerPorts& Ports() const { return mPorts; }

    // Called once, after the tables are applied. Throws when the store fails or the level table
    // gives no card count for the current level; corrupt stored records are logged and reset.
    void InitGameData();

    bool DoStartSpin();
    void RecoverSpin();
    void GetLeaveSpin();
    // The once-per-second recovery tick.
    void SaveSpinRecoverData();

    void AddArcadeBall(int index, std::int32_t value);
    bool SubArcadeBall(int index, std::int32_t value);
    bool BuyDailyLotto();
    bool BuyWeekLotto();

    void SetBannerMessage(const std::vector<std::string>& list);
    // The oldest news text; callers check that the queue is not empty.
    std::string GetBannerMessage();

    // A fresh card state for the current level, stored.
    void ResetCardsState();
    void SaveLevelUnlockData();

    Assets Coin;
    Assets Ticket;
    Assets SpinTimes;
    Assets SpecialBall;
    Counter CurrentLevel;
    Counter TotalSunCount;
    std::map<int, std::int32_t> ArcadeBallDic;
    lumbra::LevelUnlockData LevelUnlockData;
    std::deque<std::string> BannerList;
    std::int32_t TotalAdTimesLeft = kDailyAdTimes;
    bool IsOrganicUser = true;
    lumbra::GameConfig GameConfig;

    lumbra::LottoData LottoData;
    lumbra::LottoData RewardLottoData;
    lumbra::DateData DateData;
    std::string UserId;
    bool IsNewPlayer = false;
    std::int64_t RecoverSpinStamp = 0;
    std::int32_t RecoverSpinTimeLeft = 600;
    bool IsRecover = false;
    Counter SpinUseTimes;
    Counter CannoUseTimes;
    Counter BoxUseTimes;
    Counter WheelUseTimes;
    bool IsGameDataInitSuccess = false;
    std::int32_t LoadingSpeed = 1;

    // Milliseconds since 0001-01-01 00:00 UTC by the device clock.
    std::int64_t NowStampMs() const;
    std::string NewIdentifier();

  private:
    void CheckNewPlayer();
    static bool IsIdentifier(const std::string& text);
    bool HoldsPlayerProgress(const PlayerRecords& records) const;
    void CheckDate();
    void CreatePlayer();
    void LoadPlayer();
    void CheckStoredCounts();
    void LoadRecoverState();
    void LoadLevelUnlock();
    // Empty when the stored card state fits the current level; else what does not fit.
    std::string FitsCurrentLevel(const lumbra::LevelUnlockData& data) const;
    // A stored level the tables have no cards for is damage: it is kept aside and the nearest
    // level the tables know is used, so the player state still loads.
    void KeepLevelInRange();
    void LoadLottoData();
    void MakeRewardLottoData();
    void StoreArcade(int index);

    PlayerPorts mPorts;
};

}  // namespace lumbra
