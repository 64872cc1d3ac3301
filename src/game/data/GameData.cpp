/*
 * Brings the player's state up at start and later changes its stored amounts in memory and in the
 * key/value store together. InitGameData first settles whether the player is new, then the dates,
 * and then either creates the records or checks, repairs and reads the stored ones. Later calls
 * spend and recover spins, move zodiac balls, pay for lottos and queue news. Ports must be bound
 * and the tables applied before InitGameData, since the store, card counts and spin limits are
 * read on the way. The level is settled before the cards, which are sized by it.
 */
#include "game/data/GameData.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <limits>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "engine/storage/KeyValueStore.h"
#include "game/GameManager.h"
#include "game/data/PlayerRecords.h"
#include "game/util/RandomSource.h"
#include "game/util/Utils.h"

namespace lumbra {
namespace {

using Presence = PlayerRecords::Presence;
using Range = PlayerRecords::Range;

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
// Balances and tallies never go below zero.
constexpr Range kTally{0, kInt32Max};
// The ladder has twelve levels; index 12 is the state after the last.
constexpr Range kLevelIndex{0, 12};
constexpr Range kDayOfYear{0, 366};
constexpr Range kAdTimes{0, GameData::kDailyAdTimes};
// A countdown between two recovered spins; tables use minutes, a day is far beyond any of them.
constexpr Range kRecoverSeconds{0, 86'400};
// Milliseconds since 0001-01-01 within the years 1970 to 9999: a later stamp only means the
// device clock was wrong, an earlier or wilder one is damage, and both limits keep the recovery
// arithmetic far from overflowing.
constexpr std::int64_t kEarliestStampMs = Utils::kEpochOffsetMs;
constexpr std::int64_t kLatestStampMs = Utils::kEpochOffsetMs + 253'402'300'799'999;

// Store key of one zodiac kind: kind 3 is kept under "arcade3". Changing the pattern would orphan
// the balls already stored.
std::string ArcadeKey(int index) {
    return "arcade" + std::to_string(index);
}

// Turns an unbound store into an exception, so a state that cannot be saved stops at once. The
// reference stays owned by whoever bound the ports.
engine::KeyValueStore& StoreOf(const PlayerPorts& ports) {
    if (ports.Store == nullptr) {
        throw std::logic_error("the player state has no key/value store bound");
    }
    return *ports.Store;
}

}  // namespace

GameData& GameData::Instance() {
    return engine::ProcessContext::Current().Get<GameData>();
}

void GameData::ResetInstance() {
    engine::ProcessContext::Current().Emplace<GameData>();
}

void GameData::Bind(PlayerPorts ports) {
    mPorts = std::move(ports);
}

// The bound clock wins over the system clock. Both give Unix milliseconds, and the offset moves
// them to the year-1 epoch that the recovery stamps use.
std::int64_t GameData::NowStampMs() const {
    const std::int64_t unixMs = mPorts.UtcNowMs ? mPorts.UtcNowMs()
                                                : std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      std::chrono::system_clock::now().time_since_epoch())
                                                      .count();
    return unixMs + Utils::kEpochOffsetMs;
}

// Hashes the current stamp plus a random 1 to 9999. The text must have the form IsIdentifier
// accepts, or the next start would discard it as damaged.
std::string GameData::NewIdentifier() {
    RandomSource fallback;
    RandomSource& random = mPorts.Random != nullptr ? *mPorts.Random : fallback;
    return Utils::GetMD5Hash(std::to_string(NowStampMs() + random.Range(1, 9999)));
}

// The order matters: CheckDate reads IsNewPlayer to decide whether missing dates are damage, and
// both LoadPlayer and MakeRewardLottoData read the IsNewDay it sets. An exception on the way
// leaves IsGameDataInitSuccess false.
void GameData::InitGameData() {
    CheckNewPlayer();
    CheckDate();
    if (IsNewPlayer) {
        CreatePlayer();
        // Stored last: a start that is killed half-way through creating the player is seen as a
        // new player again next time, instead of a returning one with half its values missing.
        StoreOf(mPorts).SetString("userId", UserId);
    } else {
        LoadPlayer();
    }
    MakeRewardLottoData();
    IsGameDataInitSuccess = true;
    LoadingSpeed = 2;
}

// Sets UserId and IsNewPlayer with three outcomes: a usable identifier means a returning player, a
// lost one beside stored progress means a returning player with a new identifier, and anything
// else means a new player. In the last case the identifier is not stored here; InitGameData does
// that after creation.
void GameData::CheckNewPlayer() {
    engine::KeyValueStore& store = StoreOf(mPorts);
    PlayerRecords records(store);
    UserId = records.Text("userId", Presence::Optional).value_or("");
    if (!UserId.empty() && !IsIdentifier(UserId)) {
        records.Damaged("userId", "is not a 32-character hexadecimal identifier",
                        "the player gets a new one");
        UserId.clear();
    }
    IsNewPlayer = UserId.empty();
    if (!IsNewPlayer) {
        return;
    }
    UserId = NewIdentifier();
    if (HoldsPlayerProgress(records)) {
        // Only the identifier is lost: starting a new player would overwrite everything else.
        IsNewPlayer = false;
        engine::Log::Error(
            "Stored \"userId\" is missing or unusable but the player's currencies and "
            "progress are stored; they are kept and the player gets a new identifier");
        store.SetString("userId", UserId);
        return;
    }
    // The install date goes in before CheckDate runs, so that a new player's date is already there
    // to be read.
    const std::int64_t unixMs = NowStampMs() - Utils::kEpochOffsetMs;
    store.SetInt("InstallDate", Utils::DayOfYear(Utils::GetDateTimeByStamp(unixMs)));
}

// Exactly 32 characters, digits and lowercase a to f only; an uppercase digit makes the identifier
// unusable.
bool GameData::IsIdentifier(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Compares the store with what CreatePlayer writes. The spin balance and the advert allowance are
// left out of the keys because creation gives them starting amounts that need not be zero.
bool GameData::HoldsPlayerProgress(const PlayerRecords& records) const {
    // What a new player is created with, or what a start killed while creating one leaves, is no
    // progress: such a store is still a new player's.
    for (const char* key :
         {"3002", "3003", "specialBall", "level", "spin", "cannoUse", "boxUse", "wheelUse", "totalSun"}) {
        if (records.HoldsOtherThan(key, 0)) {
            return true;
        }
    }
    for (int kind = 0; kind < kArcadeKinds; ++kind) {
        if (records.HoldsOtherThan(ArcadeKey(kind), 0)) {
            return true;
        }
    }
    const engine::KeyValueStore& store = StoreOf(mPorts);
    // An unreadable text counts as progress, like an unreadable number.
    const auto text = [&store](const char* key) -> std::string {
        const auto kind = store.KindOf(key);
        if (!kind) {
            return {};
        }
        if (*kind != engine::KeyValueStore::ValueKind::String) {
            return "?";
        }
        return store.TryGetString(key).value_or("?");
    };
    const std::string lotto = text("lottoData");
    if (!lotto.empty() && lotto != lumbra::LottoData{}.ToJson()) {
        return true;
    }
    const std::string cards = text("levelUnlock");
    if (!cards.empty()) {
        std::string error;
        const auto parsed = lumbra::LevelUnlockData::FromJson(cards, error);
        // The fresh state is built with the stored card count, not the table's, so a changed table
        // does not turn an untouched card state into progress.
        if (!parsed || *parsed != lumbra::LevelUnlockData::Fresh(parsed->OverTurn.size())) {
            return true;
        }
    }
    return false;
}

// Works out today's dates and whether this start is on a new day. The last login must be read and
// compared before it is overwritten with today, otherwise no start would ever count as a new day.
void GameData::CheckDate() {
    engine::KeyValueStore& store = StoreOf(mPorts);
    PlayerRecords records(store);
    const Presence presence = IsNewPlayer ? Presence::Optional : Presence::Expected;
    DateData.LastLoginDate = records.Int("lastLoginDate", kDayOfYear, 0, presence);
    DateData.InstallDate = records.Int("InstallDate", kDayOfYear, 0, presence);
    DateData.Year = Utils::Year(GameManager::TimeNow);
    DateData.DateToday = Utils::DayOfYear(GameManager::TimeNow);
    // Zero stands for an install date that is missing or unusable, as real days start at 1. Such a
    // start counts as a new day whatever the last login says.
    if (DateData.InstallDate != 0) {
        DateData.IsNewDay = DateData.DateToday > DateData.LastLoginDate;
    } else {
        DateData.InstallDate = DateData.DateToday;
        DateData.IsNewDay = true;
    }
    DateData.LastLoginDate = DateData.DateToday;
    store.SetInt("lastLoginDate", DateData.LastLoginDate);
}

// Builds a new player's values and stores them. The Counter temporaries write through
// GameData::Instance(), not through this object, so this must be the current instance with its
// ports already bound.
void GameData::CreatePlayer() {
    engine::KeyValueStore& store = StoreOf(mPorts);
    // A store without progress may still hold a damaged leftover of these two (every other
    // damaged record counts as progress); it is kept aside before creation writes over it.
    PlayerRecords records(store);
    records.Int("spinTimesLeft", kTally, 0, Presence::Optional);
    records.Int("totalAdTimes", kAdTimes, kDailyAdTimes, Presence::Optional);
    Coin = Assets("3002", 0, true);
    Ticket = Assets("3003", 0, true);
    SpinTimes = Assets("spinTimesLeft", GameConfig.StartSpin, false);
    CurrentLevel = Counter("level", false);
    SpinUseTimes = Counter("spin", true);
    CannoUseTimes = Counter("cannoUse", false);
    BoxUseTimes = Counter("boxUse", false);
    WheelUseTimes = Counter("wheelUse", false);
    TotalSunCount = Counter("totalSun", false);
    SpecialBall = Assets("specialBall", 0, false);
    // The type needs its namespace here because the member of the same name hides it inside the
    // class.
    LottoData = lumbra::LottoData{};
    RenewAdTimes(TodayUtcDay());
    store.SetString("lottoData", LottoData.ToJson());
    // Needs CurrentLevel, set to 0 above. If the tables give level 0 no cards this throws, and as
    // the identifier is not yet stored the next start creates the player again.
    ResetCardsState();
    ArcadeBallDic.clear();
    for (int kind = 0; kind < kArcadeKinds; ++kind) {
        store.SetInt(ArcadeKey(kind), 0);
        ArcadeBallDic[kind] = 0;
    }
}

// The values returned by the checks are dropped on purpose: the calls are made for the repair in
// the store, and LoadPlayer reads the repaired values afterwards.
void GameData::CheckStoredCounts() {
    PlayerRecords records(StoreOf(mPorts));
    for (const char* key : {"3002", "3003", "spinTimesLeft", "specialBall", "spin", "cannoUse", "boxUse",
                            "wheelUse", "totalSun"}) {
        records.Int(key, kTally, 0, Presence::Expected);
    }
    // A level past either end of the ladder goes on at that end: the nearest the player can have
    // reached keeps the most of their progress.
    const std::optional<std::int32_t> level = StoreOf(mPorts).TryGetInt("level");
    records.Int("level", kLevelIndex, level && *level > kLevelIndex.max ? kLevelIndex.max : 0,
                Presence::Expected);
    for (int kind = 0; kind < kArcadeKinds; ++kind) {
        records.Int(ArcadeKey(kind), kTally, 0, Presence::Expected);
    }
}

// Reads a returning player in dependency order. Spins come before the recovery state, the level
// before its cards, and balances and balls before an interrupted level write is finished, since
// that compares them with its targets.
void GameData::LoadPlayer() {
    engine::KeyValueStore& store = StoreOf(mPorts);
    // Every record is checked (and a damaged one kept aside and repaired) before the values are
    // read, so what is read below is what the store holds.
    CheckStoredCounts();
    Coin.GetValue("3002", true);
    Ticket.GetValue("3003", true);
    SpinTimes.GetValue("spinTimesLeft", false);
    SpecialBall.GetValue("specialBall", false);
    CurrentLevel.GetValue("level", false);
    SpinUseTimes.GetValue("spin", true);
    CannoUseTimes.GetValue("cannoUse", false);
    BoxUseTimes.GetValue("boxUse", false);
    WheelUseTimes.GetValue("wheelUse", false);
    TotalSunCount.GetValue("totalSun", false);
    KeepLevelInRange();
    LoadRecoverState();
    ArcadeBallDic.clear();
    for (int kind = 0; kind < kArcadeKinds; ++kind) {
        ArcadeBallDic[kind] = store.GetInt(ArcadeKey(kind));
    }
    // Must come before LoadLevelUnlock: finishing the write can raise the level and store new
    // cards, and the cards are then read and checked against that level.
    FinishPendingLevelWrite();
    LoadLevelUnlock();
    LoadLottoData();
    // Runs after the interrupted write because a level reward may have raised the spins, which
    // leaves less room below the recovery limit.
    GetLeaveSpin();
    const std::int32_t today = TodayUtcDay();
    // A missing "adTimesDay" compares unequal to today, so on a new day it leads to a renewal. On
    // a day that was already renewed the stored remainder is kept.
    if (DateData.IsNewDay && store.TryGetInt("adTimesDay") != today) {
        RenewAdTimes(today);
    } else {
        TotalAdTimesLeft =
            PlayerRecords(store).Int("totalAdTimes", kAdTimes, kDailyAdTimes, Presence::Expected);
        AdTimesDay = today;
    }
}

std::int32_t GameData::TodayUtcDay() const {
    constexpr std::int64_t kDayMs = 86'400'000;
    const std::int64_t unixMs = NowStampMs() - Utils::kEpochOffsetMs;
    // Rounds down for times before 1970 as well: -1 ms gives (-1 - 86400000 + 1) / 86400000 = -1.
    // Plain division would round towards zero and put it on day 0.
    return static_cast<std::int32_t>(unixMs >= 0 ? unixMs / kDayMs : (unixMs - kDayMs + 1) / kDayMs);
}

void GameData::RenewAdTimes(std::int32_t day) {
    AdTimesDay = day;
    TotalAdTimesLeft = kDailyAdTimes;
    engine::KeyValueStore& store = StoreOf(mPorts);
    // The allowance is stored before the day. A stop between the two leaves a full allowance under
    // the old day, never the old remainder under the new one.
    store.SetInt("totalAdTimes", TotalAdTimesLeft);
    store.SetInt("adTimesDay", day);
}

void GameData::SetAdTimesLeft(std::int32_t left) {
    TotalAdTimesLeft = std::clamp(left, 0, kDailyAdTimes);
    StoreOf(mPorts).SetInt("totalAdTimes", TotalAdTimesLeft);
}

// Restores the countdown and the stamp from which GetLeaveSpin measures the time away. It needs
// SpinTimes already loaded.
void GameData::LoadRecoverState() {
    engine::KeyValueStore& store = StoreOf(mPorts);
    PlayerRecords records(store);
    IsRecover = SpinTimes.Value < GameConfig.RecoverLimit;
    // The first recovery tick stores both, so a player who never spun has neither; one without
    // the other is damage.
    const bool ticked = store.HasKey("recoverTime") || store.HasKey("recoverStamp");
    const Presence presence = ticked ? Presence::Expected : Presence::Optional;
    RecoverSpinTimeLeft = records.Int("recoverTime", kRecoverSeconds, 0, presence);
    // Now is the default for every early exit and damaged case: GetLeaveSpin then sees practically
    // no time away and grants next to nothing for it.
    RecoverSpinStamp = NowStampMs();
    const auto stamp = records.Text("recoverStamp", presence);
    if (!stamp || stamp->empty()) {
        if (ticked) {
            store.SetString("recoverStamp", std::to_string(RecoverSpinStamp));
        }
        return;
    }
    std::int64_t parsed = 0;
    const auto [end, error] = std::from_chars(stamp->data(), stamp->data() + stamp->size(), parsed);
    // The parse must use up the whole text, so "12ab" is refused although it starts with a number.
    // A number too large for 64 bits comes back as an error too.
    if (error != std::errc() || end != stamp->data() + stamp->size()) {
        records.Damaged("recoverStamp", "is not a whole number", "counting spin recovery from now");
    } else if (parsed < kEarliestStampMs || parsed > kLatestStampMs) {
        records.Damaged("recoverStamp", "holds " + *stamp + ", outside the years 1970 to 9999",
                        "counting spin recovery from now");
    } else {
        RecoverSpinStamp = parsed;
        return;
    }
    // Both damaged cases end here and replace the bad stamp, so the next start does not meet the
    // same damage again.
    store.SetString("recoverStamp", std::to_string(RecoverSpinStamp));
}

// With eight levels in the tables the last index is 7, so a stored 10 becomes 7 and a negative
// level becomes 0. An empty table gives no level to move to, so the value is left alone.
void GameData::KeepLevelInRange() {
    const auto last = static_cast<std::int32_t>(GameConfig.ArcadeCardCount.size()) - 1;
    const std::int32_t stored = CurrentLevel.Value;
    if (last < 0 || (stored >= 0 && stored <= last)) {
        return;
    }
    const std::int32_t kept = stored < 0 ? 0 : last;
    engine::KeyValueStore& store = StoreOf(mPorts);
    // Kept aside like any damaged record, so an earlier copy is never overwritten.
    PlayerRecords(store).Damaged(
        "level", "is " + std::to_string(stored) + ", outside the tables' levels 0.." + std::to_string(last),
        "the player goes on at level " + std::to_string(kept));
    // Written directly because a Counter can only count up by one, while this usually has to lower
    // the level.
    store.SetInt("level", kept);
    CurrentLevel.Value = kept;
}

// Takes over the stored cards only if they parse and fit the level. The other paths end in
// ResetCardsState, which overwrites the record, so a damaged text is handed to Damaged first. Call
// this only once the level is final.
void GameData::LoadLevelUnlock() {
    PlayerRecords records(StoreOf(mPorts));
    const auto text = records.Text("levelUnlock", Presence::Expected);
    if (!text) {
        ResetCardsState();
        return;
    }
    if (text->empty()) {
        engine::Log::Error("Stored \"levelUnlock\" is empty; the current level's cards start again");
        ResetCardsState();
        return;
    }
    std::string error;
    if (auto parsed = lumbra::LevelUnlockData::FromJson(*text, error)) {
        error = FitsCurrentLevel(*parsed);
        if (error.empty()) {
            LevelUnlockData = std::move(*parsed);
            return;
        }
        records.Damaged("levelUnlock",
                        "does not fit level index " + std::to_string(CurrentLevel.Value) + " (" + error + ")",
                        "the current level's cards start again");
    } else {
        records.Damaged("levelUnlock", "does not parse (" + error + ")",
                        "the current level's cards start again");
    }
    ResetCardsState();
}

// A level without a card count or cost row skips the matching check, since there is nothing to
// compare with.
std::string GameData::FitsCurrentLevel(const lumbra::LevelUnlockData& data) const {
    const auto level = static_cast<std::size_t>(std::max(0, CurrentLevel.Value));
    const auto& counts = GameConfig.ArcadeCardCount;
    if (level < counts.size() &&
        data.OverTurn.size() != static_cast<std::size_t>(std::max(0, counts[level]))) {
        return std::to_string(data.OverTurn.size()) + " cards where the level has " +
               std::to_string(counts[level]);
    }
    const auto& costs = GameConfig.levelUnlockCostData;
    // A step equal to the number of steps is valid and means all are paid: with 9 steps, 9 fits
    // and 10 does not. A negative step becomes a huge unsigned number in the cast and is refused
    // as well.
    if (level < costs.size() && !costs[level].empty() &&
        static_cast<std::size_t>(data.Step) > costs[level].size()) {
        return "step " + std::to_string(data.Step) + " of " + std::to_string(costs[level].size());
    }
    return {};
}

// An absent, empty or unparsable record gives a fresh one, which is stored at once so the next
// start finds a readable text. A record that parses is then checked for entries that are too old.
void GameData::LoadLottoData() {
    engine::KeyValueStore& store = StoreOf(mPorts);
    PlayerRecords records(store);
    const auto text = records.Text("lottoData", Presence::Expected);
    std::optional<lumbra::LottoData> parsed;
    if (text && text->empty()) {
        engine::Log::Error("Stored \"lottoData\" is empty; the lotto bookkeeping starts fresh");
    } else if (text) {
        std::string error;
        parsed = lumbra::LottoData::FromJson(*text, error);
        if (!parsed) {
            records.Damaged("lottoData", "does not parse (" + error + ")",
                            "the lotto bookkeeping starts fresh");
        }
    }
    if (parsed) {
        LottoData = std::move(*parsed);
    } else {
        LottoData = lumbra::LottoData{};
        store.SetString("lottoData", LottoData.ToJson());
    }
    const std::int64_t today = DateData.DateToday;
    // Widened to 64 bits because the day comes from stored text and adding to a huge one could
    // overflow. On day 102 an entry of day 100 is dropped (101 < 102), while one of day 101 is
    // kept.
    if (std::int64_t{LottoData.DailyData.DayOfYear} + 1 < today) {
        LottoData.DailyData = LottoModel{};
    }
    if (std::int64_t{LottoData.WeekData.DayOfYear} + 7 < today) {
        LottoData.WeekData = LottoModel{};
    }
    if (std::int64_t{LottoData.MonthData.DayOfYear} + 30 < today) {
        LottoData.MonthData = LottoModel{};
    }
}

// Prepares the entries of the periods to be rewarded, each with its own identifier, on the first
// start of a day only. On day 100 they carry days 99, 93 and 70.
void GameData::MakeRewardLottoData() {
    if (!DateData.IsNewDay) {
        return;
    }
    const std::int32_t today = DateData.DateToday;
    RewardLottoData.DailyData = LottoModel{today - 1, NewIdentifier()};
    RewardLottoData.WeekData = LottoModel{today - 7, NewIdentifier()};
    RewardLottoData.MonthData = LottoModel{today - 30, NewIdentifier()};
}

// Pays one spin and counts it; when the payment is refused, neither the tally nor the countdown is
// touched.
bool GameData::DoStartSpin() {
    if (!SpinTimes.SubValue(1, ShowType::Update)) {
        return false;
    }
    SpinUseTimes.AddValue();
    // With a limit of 5, going from 6 to 5 spins starts no countdown, but going from 5 to 4 does.
    // The countdown reaches the store with the next tick of SaveSpinRecoverData.
    if (SpinTimes.Value < GameConfig.RecoverLimit) {
        IsRecover = true;
        // A table's negative RecoverTime must not start a countdown below zero.
        RecoverSpinTimeLeft = std::max(0, GameConfig.RecoverTime);
    }
    return true;
}

// Grants one spin and restarts the countdown. IsRecover is worked out after the grant, so the spin
// that reaches the limit also ends the recovery.
void GameData::RecoverSpin() {
    if (SpinTimes.Value < GameConfig.RecoverLimit) {
        SpinTimes.AddValue(1, ShowType::Update);
        RecoverSpinTimeLeft = std::max(0, GameConfig.RecoverTime);
        IsRecover = SpinTimes.Value < GameConfig.RecoverLimit;
    }
}

// Each call takes one second off the countdown. At 1 it drops to 0, RecoverSpin grants a spin and
// the full countdown is stored in its place.
void GameData::SaveSpinRecoverData() {
    RecoverSpinStamp = NowStampMs();
    if (!IsRecover) {
        return;
    }
    // A countdown already at or below zero (a table's RecoverTime of 0 or less) stays there
    // instead of counting down past the 32-bit limit.
    RecoverSpinTimeLeft = RecoverSpinTimeLeft > 0 ? RecoverSpinTimeLeft - 1 : 0;
    if (RecoverSpinTimeLeft <= 0) {
        RecoverSpin();
    }
    engine::KeyValueStore& store = StoreOf(mPorts);
    // Stamp and countdown are stored together because LoadRecoverState takes one without the other
    // for damage.
    store.SetString("recoverStamp", std::to_string(RecoverSpinStamp));
    store.SetInt("recoverTime", RecoverSpinTimeLeft);
}

// Grants the spins that came due while the game was not running. With a RecoverTime of 600, 200
// seconds left and 1000 seconds away, 400 + 1000 = 1400 seconds are owed, which makes 2 spins.
// Needs the stamp and countdown from LoadRecoverState.
void GameData::GetLeaveSpin() {
    const std::int32_t limit = GameConfig.RecoverLimit;
    if (SpinTimes.Value >= limit) {
        return;
    }
    const std::int64_t now = NowStampMs();
    // The stored stamp is range-checked on load; the clock port is not, so the difference must
    // not overflow either way.
    std::int64_t elapsedMs = 0;
    if (__builtin_sub_overflow(now, RecoverSpinStamp, &elapsedMs)) {
        elapsedMs = 0;
    }
    const std::int64_t elapsed = elapsedMs / 1000;
    const std::int64_t recoverTime = GameConfig.RecoverTime;
    std::int64_t granted = 0;
    if (recoverTime > 0) {
        std::int64_t owed = 0;
        if (__builtin_add_overflow(recoverTime - RecoverSpinTimeLeft, elapsed, &owed)) {
            // If the sum overflows upwards, the largest value stands in for it, and the clamp
            // below cuts the result to the room left under the limit.
            owed = elapsed > 0 ? std::numeric_limits<std::int64_t>::max() : 0;
        }
        granted = owed / recoverTime;
    }
    // A stamp in the future (the device clock was set back) never takes spins away.
    granted = std::clamp<std::int64_t>(granted, 0, std::int64_t{limit} - SpinTimes.Value);
    if (granted == 0) {
        return;
    }
    SpinTimes.AddValue(static_cast<std::int32_t>(granted), ShowType::Nil);
    // Without this, a start killed before the first recovery tick would grant the same spins again.
    RecoverSpinStamp = now;
    StoreOf(mPorts).SetString("recoverStamp", std::to_string(RecoverSpinStamp));
}

void GameData::AddArcadeBall(int index, std::int32_t value) {
    // The sun's index lies just past the twelve kinds and has no entry in ArcadeBallDic; its balls
    // are kept in SpecialBall.
    if (index == kSunIndex) {
        SpecialBall.AddValue(value, ShowType::Nil);
        TotalSunCount.AddValue();
        return;
    }
    if (index < 0 || index >= kArcadeKinds) {
        engine::Log::Error("AddArcadeBall: there is no zodiac kind " + std::to_string(index));
        return;
    }
    ArcadeBallDic[index] += value;
    StoreArcade(index);
    if (mPorts.Display != nullptr) {
        mPorts.Display->CheckLevelBtn();
    }
}

// Takes the whole amount or nothing. The lookup uses find so that an unknown kind, the sun's index
// included, is refused without creating an entry for it.
bool GameData::SubArcadeBall(int index, std::int32_t value) {
    const auto found = ArcadeBallDic.find(index);
    if (found == ArcadeBallDic.end()) {
        engine::Log::Error("SubArcadeBall: there is no zodiac kind " + std::to_string(index));
        return false;
    }
    if (found->second < value) {
        return false;
    }
    found->second -= value;
    StoreArcade(index);
    return true;
}

void GameData::StoreArcade(int index) {
    StoreOf(mPorts).SetInt(ArcadeKey(index), ArcadeBallDic[index]);
}

bool GameData::BuyDailyLotto() {
    return Ticket.SubValue(GameConfig.DailyLottoCost, ShowType::Increase);
}

bool GameData::BuyWeekLotto() {
    return Ticket.SubValue(GameConfig.WeekLottoCost, ShowType::Increase);
}

void GameData::SetBannerMessage(const std::vector<std::string>& list) {
    BannerList.insert(BannerList.end(), list.begin(), list.end());
}

// Hands the news out in the order it was queued. The text is moved out before the pop because the
// pop destroys the front element.
std::string GameData::GetBannerMessage() {
    if (BannerList.empty()) {
        return {};
    }
    std::string oldest = std::move(BannerList.front());
    BannerList.pop_front();
    return oldest;
}

// The table is checked before anything changes, so an exception leaves the old cards in memory and
// in the store. A negative card count is taken as no cards. Callers that change the level must do
// so first.
void GameData::ResetCardsState() {
    const std::int32_t level = CurrentLevel.Value;
    const auto& counts = GameConfig.ArcadeCardCount;
    if (level < 0 || static_cast<std::size_t>(level) >= counts.size()) {
        throw std::out_of_range("the \"level\" table's \"step\" row gives no card count for level index " +
                                std::to_string(level));
    }
    LevelUnlockData = lumbra::LevelUnlockData::Fresh(static_cast<std::size_t>(std::max(0, counts[level])));
    SaveLevelUnlockData();
}

void GameData::SaveLevelUnlockData() {
    StoreOf(mPorts).SetString("levelUnlock", LevelUnlockData.ToJson());
}

}  // namespace lumbra
