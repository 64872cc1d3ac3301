#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/WorldSubsystem.h"
#include "game/lotto/LottoDate.h"
#include "game/lotto/LottoPorts.h"

namespace engine {
class World;
}

namespace lumbra {

// The lotto's bookkeeping on the device: the dates of the latest daily and weekly entry, and at
// start the check that asks the service for the player's wins only once a draw has taken place
// since, then shows them one after another until each has been paid out.
class LottoManager : public engine::WorldSubsystem {
  public:
    static constexpr const char* kDailyDateKey = "dailyDate";
    static constexpr const char* kWeekDateKey = "weekDate";
    static constexpr const char* kLottoRewardKey = "lottoReward";
    // A prize above this many cents is a weekly win.
    static constexpr std::int64_t kDailyPrizeLimit = 500;

    explicit LottoManager(engine::World& world);
    ~LottoManager() override;

    // Which of LottoData the win panel shows.
    std::size_t LottoIndex = 0;
    std::optional<LottoDateData> DailyDate;
    std::optional<LottoDateData> WeekDate;
    std::vector<LottoWin> LottoData;

    // The entry's date is the service's time at the purchase, not at the session's start, so an
    // entry made after midnight counts for its own day.
    void UpdateDailyLottoData();
    void UpdateWeekLottoData();
    // The same for an entry made at `at` (one settled after a restart).
    void UpdateDailyLottoData(DateTime at);
    void UpdateWeekLottoData(DateTime at);
    // The start-up check; with showFilue the no-win panel opens when there is no win.
    void GetUserWinMessage(bool showFilue);
    // After a confirmed payout: the next win, or, after the last, every win settled.
    void CheckNextWinData();
    // Whether a draw has taken place since the stored entries, at the service's time now.
    bool GetLottoDateData();

    // The win the win panel shows, or nothing.
    const LottoWin* CurrentWin() const;
    // The running start-up check (tests wait on it).
    bool IsChecking() const { return mCheck.has_value() && !mCheck->IsCompleted(); }

  private:
    engine::Task<void> FetchWins(bool showFilue);
    void ResetLottoData();
    std::optional<LottoDateData> ReadDate(const char* key);
    DateTime Now() const;

    engine::World& mWorld;
    std::optional<engine::Task<void>> mCheck;
};

}  // namespace lumbra
