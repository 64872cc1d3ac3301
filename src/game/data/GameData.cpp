#include "game/data/GameData.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "engine/storage/KeyValueStore.h"
#include "game/GameManager.h"
#include "game/util/RandomSource.h"
#include "game/util/Utils.h"

namespace lumbra {
namespace {

std::string ArcadeKey(int index) {
    return "arcade" + std::to_string(index);
}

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

std::int64_t GameData::NowStampMs() const {
    const std::int64_t unixMs = mPorts.UtcNowMs ? mPorts.UtcNowMs()
                                                : std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      std::chrono::system_clock::now().time_since_epoch())
                                                      .count();
    return unixMs + Utils::kEpochOffsetMs;
}

std::string GameData::NewIdentifier() {
    RandomSource fallback;
    RandomSource& random = mPorts.Random != nullptr ? *mPorts.Random : fallback;
    return Utils::GetMD5Hash(std::to_string(NowStampMs() + random.Range(1, 9999)));
}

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

void GameData::CheckNewPlayer() {
    engine::KeyValueStore& store = StoreOf(mPorts);
    UserId = store.GetString("userId");
    IsNewPlayer = UserId.empty();
    if (IsNewPlayer) {
        UserId = NewIdentifier();
        const std::int64_t unixMs = NowStampMs() - Utils::kEpochOffsetMs;
        store.SetInt("InstallDate", Utils::DayOfYear(Utils::GetDateTimeByStamp(unixMs)));
    }
}

void GameData::CheckDate() {
    engine::KeyValueStore& store = StoreOf(mPorts);
    DateData.LastLoginDate = store.GetInt("lastLoginDate");
    DateData.InstallDate = store.GetInt("InstallDate");
    DateData.Year = Utils::Year(GameManager::TimeNow);
    DateData.DateToday = Utils::DayOfYear(GameManager::TimeNow);
    if (DateData.InstallDate != 0) {
        DateData.IsNewDay = DateData.DateToday > DateData.LastLoginDate;
    } else {
        DateData.InstallDate = DateData.DateToday;
        DateData.IsNewDay = true;
    }
    DateData.LastLoginDate = DateData.DateToday;
    store.SetInt("lastLoginDate", DateData.LastLoginDate);
}

void GameData::CreatePlayer() {
    engine::KeyValueStore& store = StoreOf(mPorts);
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
    LottoData = lumbra::LottoData{};
    TotalAdTimesLeft = kDailyAdTimes;
    store.SetInt("totalAdTimes", TotalAdTimesLeft);
    store.SetString("lottoData", LottoData.ToJson());
    ResetCardsState();
    ArcadeBallDic.clear();
    for (int kind = 0; kind < kArcadeKinds; ++kind) {
        store.SetInt(ArcadeKey(kind), 0);
        ArcadeBallDic[kind] = 0;
    }
}

void GameData::LoadPlayer() {
    engine::KeyValueStore& store = StoreOf(mPorts);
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
    LoadLevelUnlock();
    LoadLottoData();
    ArcadeBallDic.clear();
    for (int kind = 0; kind < kArcadeKinds; ++kind) {
        ArcadeBallDic[kind] = store.GetInt(ArcadeKey(kind));
    }
    GetLeaveSpin();
    if (DateData.IsNewDay) {
        TotalAdTimesLeft = kDailyAdTimes;
        store.SetInt("totalAdTimes", TotalAdTimesLeft);
    } else {
        TotalAdTimesLeft = store.GetInt("totalAdTimes");
    }
}

void GameData::LoadRecoverState() {
    engine::KeyValueStore& store = StoreOf(mPorts);
    IsRecover = SpinTimes.Value < GameConfig.RecoverLimit;
    RecoverSpinTimeLeft = store.GetInt("recoverTime");
    const std::string stamp = store.GetString("recoverStamp");
    RecoverSpinStamp = NowStampMs();
    if (!stamp.empty()) {
        std::int64_t parsed = 0;
        const auto [end, error] = std::from_chars(stamp.data(), stamp.data() + stamp.size(), parsed);
        if (error == std::errc() && end == stamp.data() + stamp.size()) {
            RecoverSpinStamp = parsed;
        } else {
            engine::Log::Error("Stored \"recoverStamp\" is not a whole number (\"" + stamp +
                               "\"); counting spin recovery from now");
        }
    }
}

void GameData::KeepLevelInRange() {
    const auto last = static_cast<std::int32_t>(GameConfig.ArcadeCardCount.size()) - 1;
    const std::int32_t stored = CurrentLevel.Value;
    if (last < 0 || (stored >= 0 && stored <= last)) {
        return;
    }
    const std::int32_t kept = stored < 0 ? 0 : last;
    engine::KeyValueStore& store = StoreOf(mPorts);
    store.SetInt("level.damaged", stored);
    store.SetInt("level", kept);
    CurrentLevel.Value = kept;
    engine::Log::Error(
        "Stored \"level\" is " + std::to_string(stored) + ", outside 0.." + std::to_string(last) +
        "; kept aside as \"level.damaged\", the player goes on at level " + std::to_string(kept));
}

void GameData::LoadLevelUnlock() {
    const std::string text = StoreOf(mPorts).GetString("levelUnlock");
    if (text.empty()) {
        ResetCardsState();
        return;
    }
    std::string error;
    if (auto parsed = lumbra::LevelUnlockData::FromJson(text, error)) {
        LevelUnlockData = std::move(*parsed);
        return;
    }
    engine::Log::Error("Stored \"levelUnlock\" does not parse (" + error +
                       "); the current level's cards start again");
    ResetCardsState();
}

void GameData::LoadLottoData() {
    engine::KeyValueStore& store = StoreOf(mPorts);
    const std::string text = store.GetString("lottoData");
    std::string error;
    std::optional<lumbra::LottoData> parsed;
    if (!text.empty()) {
        parsed = lumbra::LottoData::FromJson(text, error);
        if (!parsed) {
            engine::Log::Error("Stored \"lottoData\" does not parse (" + error +
                               "); the lotto bookkeeping starts fresh");
        }
    }
    if (parsed) {
        LottoData = std::move(*parsed);
    } else {
        LottoData = lumbra::LottoData{};
        store.SetString("lottoData", LottoData.ToJson());
    }
    const std::int32_t today = DateData.DateToday;
    if (LottoData.DailyData.DayOfYear + 1 < today) {
        LottoData.DailyData = LottoModel{};
    }
    if (LottoData.WeekData.DayOfYear + 7 < today) {
        LottoData.WeekData = LottoModel{};
    }
    if (LottoData.MonthData.DayOfYear + 30 < today) {
        LottoData.MonthData = LottoModel{};
    }
}

void GameData::MakeRewardLottoData() {
    if (!DateData.IsNewDay) {
        return;
    }
    const std::int32_t today = DateData.DateToday;
    RewardLottoData.DailyData = LottoModel{today - 1, NewIdentifier()};
    RewardLottoData.WeekData = LottoModel{today - 7, NewIdentifier()};
    RewardLottoData.MonthData = LottoModel{today - 30, NewIdentifier()};
}

bool GameData::DoStartSpin() {
    if (!SpinTimes.SubValue(1, ShowType::Update)) {
        return false;
    }
    SpinUseTimes.AddValue();
    if (SpinTimes.Value < GameConfig.RecoverLimit) {
        IsRecover = true;
        RecoverSpinTimeLeft = GameConfig.RecoverTime;
    }
    return true;
}

void GameData::RecoverSpin() {
    if (SpinTimes.Value < GameConfig.RecoverLimit) {
        SpinTimes.AddValue(1, ShowType::Update);
        RecoverSpinTimeLeft = GameConfig.RecoverTime;
        IsRecover = SpinTimes.Value < GameConfig.RecoverLimit;
    }
}

void GameData::SaveSpinRecoverData() {
    RecoverSpinStamp = NowStampMs();
    if (!IsRecover) {
        return;
    }
    RecoverSpinTimeLeft -= 1;
    if (RecoverSpinTimeLeft <= 0) {
        RecoverSpin();
    }
    engine::KeyValueStore& store = StoreOf(mPorts);
    store.SetString("recoverStamp", std::to_string(RecoverSpinStamp));
    store.SetInt("recoverTime", RecoverSpinTimeLeft);
}

void GameData::GetLeaveSpin() {
    const std::int32_t limit = GameConfig.RecoverLimit;
    if (SpinTimes.Value >= limit) {
        return;
    }
    const std::int64_t now = NowStampMs();
    const std::int64_t elapsed = (now - RecoverSpinStamp) / 1000;
    const std::int64_t recoverTime = GameConfig.RecoverTime;
    std::int64_t granted = 0;
    if (recoverTime > 0) {
        granted = (recoverTime + elapsed - RecoverSpinTimeLeft) / recoverTime;
    }
    // A stamp in the future (the device clock was set back) never takes spins away.
    granted = std::clamp<std::int64_t>(granted, 0, limit - SpinTimes.Value);
    if (granted == 0) {
        return;
    }
    SpinTimes.AddValue(static_cast<std::int32_t>(granted), ShowType::Nil);
    // Without this, a start killed before the first recovery tick would grant the same spins again.
    RecoverSpinStamp = now;
    StoreOf(mPorts).SetString("recoverStamp", std::to_string(RecoverSpinStamp));
}

void GameData::AddArcadeBall(int index, std::int32_t value) {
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

std::string GameData::GetBannerMessage() {
    if (BannerList.empty()) {
        return {};
    }
    std::string oldest = std::move(BannerList.front());
    BannerList.pop_front();
    return oldest;
}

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
