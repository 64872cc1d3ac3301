#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/config/GameConfig.h"
#include "game/data/Assets.h"
#include "game/data/Counter.h"
#include "game/data/DateData.h"
#include "game/data/LevelUnlockData.h"
#include "game/data/LevelUnlockResponse.h"
#include "game/data/LevelWriteJournal.h"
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

    // The zodiac level ladder. The price of the current step (the last one once every step is
    // paid); throws std::out_of_range when the tables give the current level no step.
    LevelUnlockCost GetLevelUnlockCost() const;
    // Every zodiac ball held, the current level's kind included.
    std::int64_t GetAllOtherArcadeBallCount() const;
    // Whether the current step's price can be paid in full.
    bool CanAffordLevelStep() const;
    // Pays the current step; false, with nothing changed, when it cannot be paid in full.
    bool CheckLevelUnlock();
    // Pays and performs the next stage; nothing when the step cannot be paid.
    std::optional<LevelUnlockResponseData> DoChangeLevelUnlockData();
    bool CheckCanComposeLevel() const;
    // Finishes the current level: the next level with fresh cards and the level's spins.
    void DoUnlockLevel();
    bool CheckIsLastStep() const;
    // Called after every payout: points the main screen's level button at an affordable step.
    void CheckCanUnlockLevel();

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
    // Writes the day's advert allowance through to the store (never below 0 nor above the day's).
    void SetAdTimesLeft(std::int32_t left);
    // The UTC day (days since 1970-01-01) the allowance belongs to, stored as "adTimesDay" so a
    // restart on a day already renewed in a running game does not renew it twice.
    std::int32_t AdTimesDay = 0;
    // Today's UTC day on the game's clock.
    std::int32_t TodayUtcDay() const;
    // A full allowance for that day, written through.
    void RenewAdTimes(std::int32_t day);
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
    const std::vector<LevelUnlockCost>& LevelSteps() const;
    // What the step's payment leaves of each balance (the level's own kind first, then the
    // kinds in order for the balls of any kind).
    LevelWriteJournal AfterPaying(const LevelUnlockCost& cost) const;
    // Takes each balance down to what `target` leaves of it (never up).
    void ApplyLevelCosts(const LevelWriteJournal& target, ShowType coinShow);
    void WriteJournal(const LevelWriteJournal& journal);
    void ClearJournal();
    // A start after a kill in the middle of a level write finishes it.
    void FinishPendingLevelWrite();

    PlayerPorts mPorts;
};

}  // namespace lumbra
