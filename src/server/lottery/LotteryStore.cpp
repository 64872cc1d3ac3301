/*
 * Keeps lottery periods, entries, wins and redemptions in SQLite and picks the winners. TakeNumber
 * adds an entry row, DrawLocked later mixes a period's entries with simulated ones and writes win
 * rows, and FillPayout attaches a payout account to a win by its claim token. There is no timer:
 * methods such as CurrentPeriods, TakeNumber and Winners call DrawDueLocked before their own
 * query, so an ended period is drawn by whichever of them comes first. Public methods take the
 * non-recursive mMutex, and the helpers ending in Locked expect it held and must not take it
 * again.
 */
#include "server/lottery/LotteryStore.h"

#include "server/lottery/SimulatedPlayers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>
#include <random>
#include <set>

namespace lumbra::server {
namespace {

// The key (period_id, number) is what stops a number from being given out twice in a period. In
// lottery_wins a NULL account_id marks a simulated winner and a NULL payout_account a win not yet
// claimed. Win ids only grow, so Winners can use them as its time order.
constexpr std::string_view kLotterySchema = R"sql(
CREATE TABLE IF NOT EXISTS lottery_periods (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    begin_ms INTEGER NOT NULL,
    end_ms INTEGER NOT NULL,
    drawn INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS lottery_periods_open ON lottery_periods(drawn, end_ms);
CREATE TABLE IF NOT EXISTS lottery_entries (
    period_id INTEGER NOT NULL REFERENCES lottery_periods(id),
    number TEXT NOT NULL,
    account_id TEXT NOT NULL,
    method TEXT NOT NULL,
    obtained_at INTEGER NOT NULL,
    won INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (period_id, number));
CREATE INDEX IF NOT EXISTS lottery_entries_by_account ON lottery_entries(account_id, period_id);
CREATE TABLE IF NOT EXISTS lottery_wins (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    claim_token TEXT NOT NULL UNIQUE,
    period_id INTEGER NOT NULL REFERENCES lottery_periods(id),
    account_id TEXT,
    number TEXT NOT NULL,
    asset_code TEXT NOT NULL,
    asset_value INTEGER NOT NULL,
    name TEXT NOT NULL,
    head_image TEXT NOT NULL,
    payout_account TEXT,
    payout_at INTEGER);
CREATE INDEX IF NOT EXISTS lottery_wins_by_account ON lottery_wins(account_id, payout_account);
CREATE TABLE IF NOT EXISTS redemptions (
    id TEXT PRIMARY KEY,
    account_id TEXT,
    json TEXT NOT NULL,
    received_at INTEGER NOT NULL);
)sql";

// The bare period_id in the subqueries resolves to the outer lottery_wins row, as lottery_periods
// has no such column; id exists in both tables and so must be qualified.
constexpr std::string_view kLotteryWinColumns =
    "id, claim_token, asset_code, asset_value, number, name, head_image, "
    "(SELECT begin_ms FROM lottery_periods WHERE lottery_periods.id = period_id), "
    "(SELECT end_ms FROM lottery_periods WHERE lottery_periods.id = period_id), "
    "(SELECT name FROM lottery_periods WHERE lottery_periods.id = period_id)";

constexpr const char* kLotteryPrizeAsset = "USD";
// Cents, first prize first.
constexpr std::array<int64_t, 3> kDailyPrizes = {1000, 500, 200};
// Must keep the same length as kDailyPrizes: DrawLocked chooses between the two with one
// conditional expression, which needs both to have the same type.
constexpr std::array<int64_t, 3> kWeeklyPrizes = {10000, 5000, 2000};
constexpr int kHistoryDays = 7;
constexpr int kHistoryWeeks = 2;
constexpr int kHistoryEntries = 8;
// Bounds the search for a free number both in TakeNumber and for simulated entries, so a full
// period cannot loop forever.
constexpr int kLotteryNumberAttempts = 100;

// Keeps the last six decimal digits and pads with zeros: 1234567 gives "234567" and 42 gives
// "000042". The fixed width makes text order equal to numeric order.
std::string LotteryNumberText(uint64_t value) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%06llu", static_cast<unsigned long long>(value % 1'000'000));
    return text.data();
}

// Stores a new period and gives it the id the database chose.
void InsertPeriod(Database& database, LotteryPeriod& period) {
    database.Prepare("INSERT INTO lottery_periods (name, begin_ms, end_ms) VALUES (?1, ?2, ?3)")
        .Bind(1, period.name)
        .Bind(2, period.beginMs)
        .Bind(3, period.endMs)
        .Run();
    // This is the id of the connection's latest insert, so no other insert may run on the
    // connection in between; the callers hold mMutex.
    auto id = database.Prepare("SELECT last_insert_rowid()");
    id.Step();
    period.id = id.Integer(0);
}

// One entry in a draw: a real account's, or a simulated player's (no account).
struct LotteryDrawEntry {
    // Empty for a simulated player, in which case simulatedPlayer says which one; otherwise
    // simulatedPlayer has no meaning.
    std::optional<std::string> accountId;
    size_t simulatedPlayer = 0;
    std::string number;
};

}  // namespace

LotteryStore::LotteryStore(const std::string& path, LotteryRules rules, IdentityLookup identity,
                           int64_t nowMs)
    : mRules(std::move(rules)), mIdentity(std::move(identity)), mDatabase(path) {
    if (!path.empty()) {
        mDatabase.Execute("PRAGMA journal_mode=WAL");
    }
    // SQLite keeps this setting per connection and normally starts with it off, so without this
    // line the REFERENCES clauses would not be enforced.
    mDatabase.Execute("PRAGMA foreign_keys=ON");
    mDatabase.Execute(kLotterySchema);
    std::lock_guard lock(mMutex);
    // One stored period is enough to skip the history, so reopening an existing database adds no
    // second set of past draws.
    auto any = mDatabase.Prepare("SELECT 1 FROM lottery_periods LIMIT 1");
    if (!any.Step()) {
        MakeHistoryLocked(nowMs);
    }
}

// Fills seven daily and two weekly periods, each with three winners, which makes 27 wins. All of
// it is one transaction, so a start that is cut short leaves no periods and the next start builds
// the history again.
void LotteryStore::MakeHistoryLocked(int64_t nowMs) {
    Transaction transaction(mDatabase);
    for (const auto& [name, count] :
         {std::pair{kDailyLottery, kHistoryDays}, std::pair{kWeeklyLottery, kHistoryWeeks}}) {
        const int64_t length = mRules.schedule.LengthOf(name);
        const int64_t current = LotterySchedule::AlignedBegin(nowMs, length);
        // Goes from oldest to newest so that ids rise with time within each lottery. With length
        // L, back = 7 covers current - 7L to current - 6L and back = 1 ends exactly at current,
        // where the open period can begin.
        for (int back = count; back >= 1; --back) {
            LotteryPeriod period{0, std::string(name), current - back * length, current - (back - 1) * length,
                                 false};
            // Must come before the draw: it sets period.id, which DrawLocked uses for its seed and
            // for the rows it writes.
            InsertPeriod(mDatabase, period);
            DrawLocked(period, kHistoryEntries);
        }
    }
    transaction.Commit();
}

std::vector<LotteryPeriod> LotteryStore::CurrentPeriods(int64_t nowMs) {
    std::lock_guard lock(mMutex);
    DrawDueLocked(nowMs);
    return {OpenPeriodLocked(std::string(kDailyLottery), nowMs),
            OpenPeriodLocked(std::string(kWeeklyLottery), nowMs)};
}

std::optional<LotteryPeriod> LotteryStore::Period(int64_t id, int64_t nowMs) {
    std::lock_guard lock(mMutex);
    DrawDueLocked(nowMs);
    return PeriodLocked(id);
}

std::optional<LotteryPeriod> LotteryStore::PeriodLocked(int64_t id) {
    auto query =
        mDatabase.Prepare("SELECT id, name, begin_ms, end_ms, drawn FROM lottery_periods WHERE id = ?1");
    query.Bind(1, id);
    if (!query.Step()) {
        return std::nullopt;
    }
    return LotteryPeriod{query.Integer(0), query.Text(1), query.Integer(2), query.Integer(3),
                         query.Integer(4) != 0};
}

// Finds the newest undrawn period still running, or inserts one. The name must have a length in
// the schedule; DrawNow checks that before calling.
LotteryPeriod LotteryStore::OpenPeriodLocked(const std::string& name, int64_t nowMs) {
    auto open = mDatabase.Prepare(
        "SELECT id, name, begin_ms, end_ms, drawn FROM lottery_periods WHERE name = ?1 AND drawn = 0 "
        "AND end_ms > ?2 ORDER BY id DESC LIMIT 1");
    open.Bind(1, name).Bind(2, nowMs);
    if (open.Step()) {
        return LotteryPeriod{open.Integer(0), open.Text(1), open.Integer(2), open.Integer(3), false};
    }
    const int64_t length = mRules.schedule.LengthOf(name);
    const int64_t aligned = LotterySchedule::AlignedBegin(nowMs, length);
    int64_t begin = aligned;
    // MAX over no rows still returns one row, holding NULL, so the null test below is needed as
    // well as Step.
    auto last = mDatabase.Prepare("SELECT MAX(end_ms) FROM lottery_periods WHERE name = ?1");
    last.Bind(1, name);
    // A period drawn early ends where the next begins, so no entry time falls between two.
    if (last.Step() && last.OptionalText(0)) {
        begin = std::clamp(last.Integer(0), aligned, nowMs);
    }
    // The end stays on the schedule even when the beginning moved. With length 100, aligned 200
    // and nowMs 250, a last end of 230 gives 230 to 300, while a last end of 100 is raised to 200
    // and gives 200 to 300.
    LotteryPeriod period{0, name, begin, aligned + length, false};
    InsertPeriod(mDatabase, period);
    return period;
}

void LotteryStore::DrawDueLocked(int64_t nowMs) {
    // The due periods are collected first because drawing changes the drawn column that the query
    // filters on.
    std::vector<LotteryPeriod> due;
    auto query = mDatabase.Prepare(
        "SELECT id, name, begin_ms, end_ms FROM lottery_periods WHERE drawn = 0 AND end_ms <= ?1 ORDER BY "
        "end_ms, id");
    query.Bind(1, nowMs);
    while (query.Step()) {
        due.push_back(
            LotteryPeriod{query.Integer(0), query.Text(1), query.Integer(2), query.Integer(3), false});
    }
    for (const LotteryPeriod& period : due) {
        // Each period has its own transaction, which keeps its wins and its drawn flag together.
        // Were the wins stored without the flag, the next call would draw the period a second
        // time.
        Transaction transaction(mDatabase);
        DrawLocked(period, mRules.simulatedEntries);
        transaction.Commit();
    }
}

// Expects period.id to be set and a transaction to be open, since it writes several rows that
// belong together. The results depend on the exact sequence of random() calls, so adding, removing
// or reordering one changes the winners for a given seed.
void LotteryStore::DrawLocked(const LotteryPeriod& period, int simulatedEntries) {
    // Mixing in the id gives each period its own sequence. The product wraps as unsigned
    // arithmetic, and the standard fixes the output of mt19937_64 for a given seed.
    std::mt19937_64 random(mRules.seed ^ (static_cast<uint64_t>(period.id) * 0x9E3779B97F4A7C15ULL));
    std::vector<LotteryDrawEntry> pool;
    std::set<std::string> taken;
    // The order matters: the shuffle picks positions in the pool, so rows arriving in another
    // order would give other winners from the same seed.
    auto entries = mDatabase.Prepare(
        "SELECT account_id, number FROM lottery_entries WHERE period_id = ?1 ORDER BY number");
    entries.Bind(1, period.id);
    while (entries.Step()) {
        pool.push_back(LotteryDrawEntry{entries.Text(0), 0, entries.Text(1)});
        taken.insert(pool.back().number);
    }
    for (int index = 0; index < simulatedEntries; ++index) {
        // A few tries for a free number; in a period whose numbers are nearly all taken the
        // simulated players simply hold fewer entries.
        for (int attempt = 0; attempt < kLotteryNumberAttempts; ++attempt) {
            std::string number = LotteryNumberText(random());
            if (taken.insert(number).second) {
                pool.push_back(LotteryDrawEntry{std::nullopt,
                                                static_cast<size_t>(random() % SimulatedPlayers::Count()),
                                                std::move(number)});
                break;
            }
        }
    }
    // The shuffle moves these indexes, not the entries themselves.
    std::vector<size_t> order(pool.size());
    std::iota(order.begin(), order.end(), size_t{0});
    const auto& prizes = period.name == kWeeklyLottery ? kWeeklyPrizes : kDailyPrizes;
    // With fewer than three entries only that many prizes are given. An empty pool gives none, and
    // the loop with the modulo is never entered.
    const size_t winners = std::min(prizes.size(), pool.size());
    // A partial Fisher-Yates with the period's own generator: the same entries give the same winners.
    for (size_t place = 0; place < winners; ++place) {
        // Picks only from places not yet settled: with five entries the picks come from 0 to 4,
        // then 1 to 4, then 2 to 4. No entry wins twice, but an account with several entries can
        // win several prizes.
        const size_t pick = place + static_cast<size_t>(random() % (order.size() - place));
        std::swap(order[place], order[pick]);
    }
    for (size_t place = 0; place < winners; ++place) {
        const LotteryDrawEntry& entry = pool[order[place]];
        LotteryIdentity shown;
        if (entry.accountId) {
            // The lookup runs with mMutex held, so it must not call back into this store. Its
            // answer is copied into the win row, so a later change of name or picture does not
            // alter past wins.
            shown = mIdentity ? mIdentity(*entry.accountId) : LotteryIdentity{};
            if (shown.name.empty()) {
                // Shows the last four characters of the account id, or the whole id if it is
                // shorter: "acct-12345678" becomes "Player 5678".
                shown.name = "Player " + entry.accountId->substr(
                                             entry.accountId->size() > 4 ? entry.accountId->size() - 4 : 0);
            }
            if (shown.headImage.empty()) {
                shown.headImage =
                    "avatar:" + std::to_string(SimulatedPlayers::AvatarOfAccount(*entry.accountId));
            }
            mDatabase.Prepare("UPDATE lottery_entries SET won = 1 WHERE period_id = ?1 AND number = ?2")
                .Bind(1, period.id)
                .Bind(2, entry.number)
                .Run();
        } else {
            shown = LotteryIdentity{SimulatedPlayers::Name(entry.simulatedPlayer),
                                    "avatar:" + std::to_string(entry.simulatedPlayer)};
        }
        // First prize is inserted first, so Winners, which sorts by falling id, lists the third
        // prize of a period before its first. A simulated entry stores a NULL account_id, which
        // keeps it out of UnclaimedWinsOf and FillPayout.
        mDatabase
            .Prepare(
                "INSERT INTO lottery_wins (claim_token, period_id, account_id, number, asset_code, "
                "asset_value, "
                "name, head_image) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
            .Bind(1, NewClaimToken())
            .Bind(2, period.id)
            .Bind(3, entry.accountId)
            .Bind(4, entry.number)
            .Bind(5, std::string_view(kLotteryPrizeAsset))
            .Bind(6, prizes[place])
            .Bind(7, shown.name)
            .Bind(8, shown.headImage)
            .Run();
    }
    // From here on neither DrawDueLocked nor OpenPeriodLocked selects this period.
    mDatabase.Prepare("UPDATE lottery_periods SET drawn = 1 WHERE id = ?1").Bind(1, period.id).Run();
}

std::string LotteryStore::NewClaimToken() {
    // Unguessable, unlike the draw: holding it is what makes a win the holder's.
    std::random_device device;
    std::string token;
    constexpr const char* kHex = "0123456789abcdef";
    // Each digit carries four bits, 128 in all. As 16 divides the range of the device's values
    // evenly, the modulo favours no digit.
    for (int index = 0; index < 32; ++index) {
        token.push_back(kHex[device() % 16]);
    }
    return token;
}

// Does not draw ended periods first; a draw keeps the entry rows, so the count is the same before
// and after it. An unknown period gives 0, since COUNT always returns a row.
int LotteryStore::CountEntries(int64_t periodId, const std::string& accountId) {
    std::lock_guard lock(mMutex);
    auto query =
        mDatabase.Prepare("SELECT COUNT(*) FROM lottery_entries WHERE period_id = ?1 AND account_id = ?2");
    query.Bind(1, periodId).Bind(2, accountId);
    query.Step();
    return static_cast<int>(query.Integer(0));
}

// Fills either number or refusal, never both. The lock is held from the count to the insert, so
// two simultaneous requests cannot both take an account's last allowed number.
LotteryStore::NumberResult LotteryStore::TakeNumber(int64_t periodId, const std::string& accountId,
                                                    const std::string& method, int64_t nowMs) {
    std::lock_guard lock(mMutex);
    DrawDueLocked(nowMs);
    const std::optional<LotteryPeriod> period = PeriodLocked(periodId);
    if (!period) {
        return {{}, "unknown lottery activity " + std::to_string(periodId)};
    }
    // The end is exclusive: at nowMs equal to endMs no number is given, matching the end_ms <=
    // nowMs test in DrawDueLocked.
    if (period->drawn || period->endMs <= nowMs) {
        return {{},
                "the " + period->name + " lottery activity " + std::to_string(periodId) + " has been drawn"};
    }
    auto count =
        mDatabase.Prepare("SELECT COUNT(*) FROM lottery_entries WHERE period_id = ?1 AND account_id = ?2");
    count.Bind(1, periodId).Bind(2, accountId);
    count.Step();
    if (count.Integer(0) >= mRules.maxEntriesPerAccount) {
        return {{}, "no more than " + std::to_string(mRules.maxEntriesPerAccount) + " numbers per activity"};
    }
    std::random_device device;
    for (int attempt = 0; attempt < kLotteryNumberAttempts; ++attempt) {
        const std::string number = LotteryNumberText((static_cast<uint64_t>(device()) << 32) ^ device());
        // A number already taken in this period hits the primary key and is skipped without an
        // error. Changes() is then 0 and the loop tries another number.
        mDatabase
            .Prepare(
                "INSERT OR IGNORE INTO lottery_entries (period_id, number, account_id, method, obtained_at) "
                "VALUES (?1, ?2, ?3, ?4, ?5)")
            .Bind(1, periodId)
            .Bind(2, number)
            .Bind(3, accountId)
            .Bind(4, method)
            .Bind(5, nowMs)
            .Run();
        if (mDatabase.Changes() == 1) {
            return {number, {}};
        }
    }
    // Reached after 100 failed tries in a row, which is likely only when the period is nearly
    // full: with 99% of the numbers taken it happens about 37 times in 100.
    return {{},
            "no free lotto number is left in the " + period->name + " activity " + std::to_string(periodId)};
}

std::vector<LotteryEntry> LotteryStore::EntriesOf(int64_t periodId, const std::string& accountId,
                                                  int64_t nowMs) {
    std::lock_guard lock(mMutex);
    DrawDueLocked(nowMs);
    // Entries obtained in the same millisecond fall back to rowid, the order of insertion.
    auto query = mDatabase.Prepare(
        "SELECT number, won FROM lottery_entries WHERE period_id = ?1 AND account_id = ?2 ORDER BY "
        "obtained_at, rowid");
    query.Bind(1, periodId).Bind(2, accountId);
    std::vector<LotteryEntry> entries;
    while (query.Step()) {
        entries.push_back(LotteryEntry{query.Text(0), query.Integer(1) != 0});
    }
    return entries;
}

bool LotteryStore::DrawNow(const std::string& name, int64_t nowMs) {
    if (mRules.schedule.LengthOf(name) == 0) {
        return false;
    }
    std::lock_guard lock(mMutex);
    DrawDueLocked(nowMs);
    // This may insert a period only for it to be drawn at once, so a draw takes place even when
    // none was open.
    LotteryPeriod period = OpenPeriodLocked(name, nowMs);
    Transaction transaction(mDatabase);
    // Keeps the end from falling before the beginning if the clock has gone back. The next period
    // is not inserted here; OpenPeriodLocked makes it when next called and reads this stored end
    // to find its beginning.
    period.endMs = std::max(period.beginMs, nowMs);
    mDatabase.Prepare("UPDATE lottery_periods SET end_ms = ?1 WHERE id = ?2")
        .Bind(1, period.endMs)
        .Bind(2, period.id)
        .Run();
    DrawLocked(period, mRules.simulatedEntries);
    transaction.Commit();
    return true;
}

// Reads columns by position, so the order here must match kLotteryWinColumns. The caller binds the
// parameters and holds mMutex while the rows are stepped.
std::vector<LotteryWin> LotteryStore::ReadWins(Statement& query) {
    std::vector<LotteryWin> wins;
    while (query.Step()) {
        wins.push_back(LotteryWin{query.Integer(0), query.Text(1), query.Text(2), query.Integer(3),
                                  query.Text(4), query.Text(5), query.Text(6), query.Integer(7),
                                  query.Integer(8), query.Text(9)});
    }
    return wins;
}

// For the next page, pass the last id received: with ids 1 to 27, beforeId 0 and count 10 give 27
// to 18, and beforeId 18 then gives 17 to 8. SQLite treats a negative LIMIT as no limit.
std::vector<LotteryWin> LotteryStore::Winners(int64_t beforeId, int count, int64_t nowMs) {
    std::lock_guard lock(mMutex);
    DrawDueLocked(nowMs);
    auto query = mDatabase.Prepare("SELECT " + std::string(kLotteryWinColumns) +
                                   " FROM lottery_wins WHERE (?1 = 0 OR id < ?1) ORDER BY id DESC LIMIT ?2");
    query.Bind(1, beforeId).Bind(2, static_cast<int64_t>(count));
    return ReadWins(query);
}

std::vector<LotteryWin> LotteryStore::UnclaimedWinsOf(const std::string& accountId, int64_t nowMs) {
    std::lock_guard lock(mMutex);
    DrawDueLocked(nowMs);
    auto query =
        mDatabase.Prepare("SELECT " + std::string(kLotteryWinColumns) +
                          " FROM lottery_wins WHERE account_id = ?1 AND payout_account IS NULL ORDER BY id");
    query.Bind(1, accountId);
    return ReadWins(query);
}

// The token alone selects the win, and simulated wins are excluded by their NULL account. Calling
// again with the same token replaces the stored account and time and also returns true.
bool LotteryStore::FillPayout(const std::string& claimToken, const std::string& payoutAccount,
                              int64_t nowMs) {
    std::lock_guard lock(mMutex);
    mDatabase
        .Prepare(
            "UPDATE lottery_wins SET payout_account = ?1, payout_at = ?2 WHERE claim_token = ?3 AND "
            "account_id IS "
            "NOT NULL")
        .Bind(1, payoutAccount)
        .Bind(2, nowMs)
        .Bind(3, claimToken)
        .Run();
    return mDatabase.Changes() == 1;
}

// Returns nullopt both for an unknown token and for a win whose payout account is still empty.
std::optional<std::string> LotteryStore::PayoutAccountOf(const std::string& claimToken) {
    std::lock_guard lock(mMutex);
    auto query = mDatabase.Prepare("SELECT payout_account FROM lottery_wins WHERE claim_token = ?1");
    query.Bind(1, claimToken);
    return query.Step() ? query.OptionalText(0) : std::nullopt;
}

void LotteryStore::StoreRedemption(const std::string& id, const std::string& accountId,
                                   const std::string& json, int64_t nowMs) {
    std::lock_guard lock(mMutex);
    mDatabase
        .Prepare(
            "INSERT OR IGNORE INTO redemptions (id, account_id, json, received_at) VALUES (?1, ?2, ?3, ?4)")
        .Bind(1, id)
        .Bind(2, accountId)
        .Bind(3, json)
        .Bind(4, nowMs)
        .Run();
}

std::vector<std::string> LotteryStore::Redemptions() {
    std::lock_guard lock(mMutex);
    auto query = mDatabase.Prepare("SELECT json FROM redemptions ORDER BY received_at, rowid");
    std::vector<std::string> stored;
    while (query.Step()) {
        stored.push_back(query.Text(0));
    }
    return stored;
}

}  // namespace lumbra::server
