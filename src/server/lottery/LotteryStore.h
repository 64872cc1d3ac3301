#pragma once

#include "server/Database.h"
#include "server/lottery/LotterySchedule.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumbra::server {

struct LotteryPeriod {
    int64_t id = 0;
    std::string name;  // "daily" or "week"
    int64_t beginMs = 0;
    int64_t endMs = 0;
    bool drawn = false;
};

struct LotteryEntry {
    std::string number;
    bool won = false;
};

// A win as stored. `headImage` is an address of the player's own picture, or "avatar:N" for an
// avatar the service draws itself (its address depends on where the service listens).
struct LotteryWin {
    int64_t id = 0;
    std::string claimToken;  // handed only to the winning account; the payout is filled in by it
    std::string assetCode;
    int64_t assetValue = 0;
    std::string number;
    std::string name;
    std::string headImage;
    int64_t beginMs = 0;
    int64_t endMs = 0;
    std::string lottery;  // "daily" or "week"
};

struct LotteryIdentity {
    std::string name;
    std::string headImage;
};

struct LotteryRules {
    LotterySchedule schedule;
    uint64_t seed = 0;
    // Entries of simulated players added to each draw besides the real ones.
    int simulatedEntries = 12;
    int maxEntriesPerAccount = 500;
};

// The lotto's periods, entries, wins, payout accounts and redemptions, in SQLite beside the
// service's other tables. Draws happen lazily: every operation first draws each period that has
// ended, so what a client sees is as if each had been drawn at its end. Winners are drawn from the
// entries of the period with a generator seeded from the service's seed and the period, so a
// database replays the same draws. Safe to use from the server's worker threads.
class LotteryStore {
  public:
    // What a winning account is shown as: its social name and picture if it has them.
    using IdentityLookup = std::function<LotteryIdentity(const std::string& accountId)>;

    // On a new database, makes a week of past draws among simulated players so the winner list
    // is not empty.
    LotteryStore(const std::string& path, LotteryRules rules, IdentityLookup identity, int64_t nowMs);

    // The open daily and weekly periods, made when none is open.
    std::vector<LotteryPeriod> CurrentPeriods(int64_t nowMs);
    std::optional<LotteryPeriod> Period(int64_t id, int64_t nowMs);
    int CountEntries(int64_t periodId, const std::string& accountId);

    struct NumberResult {
        std::string number;  // empty when refused
        std::string refusal;
    };
    NumberResult TakeNumber(int64_t periodId, const std::string& accountId, const std::string& method,
                            int64_t nowMs);
    std::vector<LotteryEntry> EntriesOf(int64_t periodId, const std::string& accountId, int64_t nowMs);

    // Ends the open period of that name now and draws it; the next period starts at once. False for
    // a name that is no lotto.
    bool DrawNow(const std::string& name, int64_t nowMs);

    // Newest first: the `count` wins drawn before the win `beforeId` (0: the newest).
    std::vector<LotteryWin> Winners(int64_t beforeId, int count, int64_t nowMs);
    // The account's wins whose payout account is not filled in yet, oldest first.
    std::vector<LotteryWin> UnclaimedWinsOf(const std::string& accountId, int64_t nowMs);
    // False when no win has that claim token.
    bool FillPayout(const std::string& claimToken, const std::string& payoutAccount, int64_t nowMs);
    std::optional<std::string> PayoutAccountOf(const std::string& claimToken);

    // An application already stored under the same id is left as it was (a client resends until
    // it hears back).
    void StoreRedemption(const std::string& id, const std::string& accountId, const std::string& json,
                         int64_t nowMs);
    std::vector<std::string> Redemptions();

    // Read-only views for the operator console: runs `reader` on the store's connection under its
    // lock, after drawing every period that has ended.
    template <typename Reader>
    auto Inspect(int64_t nowMs, Reader&& reader) {
        std::lock_guard lock(mMutex);
        DrawDueLocked(nowMs);
        return reader(mDatabase);
    }

  private:
    void DrawDueLocked(int64_t nowMs);
    void DrawLocked(const LotteryPeriod& period, int simulatedEntries);
    LotteryPeriod OpenPeriodLocked(const std::string& name, int64_t nowMs);
    std::optional<LotteryPeriod> PeriodLocked(int64_t id);
    void MakeHistoryLocked(int64_t nowMs);
    std::vector<LotteryWin> ReadWins(Statement& query);
    std::string NewClaimToken();

    LotteryRules mRules;
    IdentityLookup mIdentity;
    std::mutex mMutex;
    Database mDatabase;
};

}  // namespace lumbra::server
