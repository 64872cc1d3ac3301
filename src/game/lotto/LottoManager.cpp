/*
 * Keeps the dates of the latest daily and weekly entry in the key-value store and uses them to
 * decide whether the service is asked for wins. GetUserWinMessage reads both dates back and starts
 * FetchWins only when a draw has taken place since; FetchWins fills LottoData and opens the win
 * panel. CheckNextWinData then moves LottoIndex through that list, and after the last win
 * ResetLottoData clears the dates of the kinds that won.
 */
#include "game/lotto/LottoManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "game/services/GameServices.h"
#include "game/ui/UIManager.h"

namespace lumbra {

LottoManager::LottoManager(engine::World& world) : mWorld(world) {}

LottoManager::~LottoManager() {
    // FetchWins resumes on this object, so a check still waiting for the service must not outlive
    // it.
    if (mCheck) {
        mCheck->Cancel();
    }
}

DateTime LottoManager::Now() const {
    return Utils::GetDateTimeByStamp(mWorld.Get<GameServices>().Session().RemoteUtcTimestamp());
}

void LottoManager::UpdateDailyLottoData() {
    UpdateDailyLottoData(Now());
}

void LottoManager::UpdateWeekLottoData() {
    UpdateWeekLottoData(Now());
}

void LottoManager::UpdateDailyLottoData(DateTime at) {
    DailyDate = LottoDates::GetNewLottoDate(at);
    mWorld.Get<GameServices>().Store().SetString(kDailyDateKey, DailyDate->ToJson());
}

void LottoManager::UpdateWeekLottoData(DateTime at) {
    WeekDate = LottoDates::GetNewLottoDate(at);
    mWorld.Get<GameServices>().Store().SetString(kWeekDateKey, WeekDate->ToJson());
}

std::optional<LottoDateData> LottoManager::ReadDate(const char* key) {
    const std::string text = mWorld.Get<GameServices>().Store().GetString(key);
    // ResetLottoData clears a date by storing "", so an empty text means there is no entry to
    // check.
    if (text.empty()) {
        return std::nullopt;
    }
    std::string error;
    std::optional<LottoDateData> date = LottoDateData::FromJson(text, error);
    if (!date) {
        // Left as stored: the next entry of its kind overwrites it.
        engine::Log::Error(std::string("Lotto: the stored \"") + key + "\" is not a lotto date (" + error +
                           "); its entry is not checked for a draw");
    }
    return date;
}

bool LottoManager::GetLottoDateData() {
    DailyDate = ReadDate(kDailyDateKey);
    WeekDate = ReadDate(kWeekDateKey);
    if (!DailyDate && !WeekDate) {
        return false;
    }
    return LottoDates::HasDrawSince(DailyDate, WeekDate, Now());
}

void LottoManager::GetUserWinMessage(bool showFilue) {
    if (!GetLottoDateData()) {
        return;
    }
    // An earlier check is cancelled before its task is replaced, so two answers cannot both fill
    // LottoData.
    if (mCheck) {
        mCheck->Cancel();
    }
    mCheck.emplace(FetchWins(showFilue));
}

engine::Task<void> LottoManager::FetchWins(bool showFilue) {
    LottoData = co_await mWorld.Get<GameServices>().Lotto().GetUserLotteryWinList();
    UIManager* ui = UIManager::Instance();
    if (!LottoData.empty()) {
        mWorld.Get<GameServices>().Store().SetInt(kLottoRewardKey, 1);
        LottoIndex = 0;
        if (ui != nullptr) {
            ui->Show(GamePanel::WinPanel);
        }
    } else if (showFilue && ui != nullptr) {
        ui->Show(GamePanel::FilurePanel);
    }
}

const LottoWin* LottoManager::CurrentWin() const {
    // Null for an empty list. The pointer goes into LottoData and is void once FetchWins assigns a
    // new list.
    return LottoIndex < LottoData.size() ? &LottoData[LottoIndex] : nullptr;
}

void LottoManager::CheckNextWinData() {
    // Every win is shown in turn; none is settled before its own payout was confirmed.
    if (LottoIndex + 1 < LottoData.size()) {
        ++LottoIndex;
        if (UIManager* ui = UIManager::Instance()) {
            ui->Show(GamePanel::WinPanel);
        }
        return;
    }
    ResetLottoData();
}

void LottoManager::ResetLottoData() {
    engine::KeyValueStore& store = mWorld.Get<GameServices>().Store();
    store.SetInt(kLottoRewardKey, 0);
    for (const LottoWin& win : LottoData) {
        // The amount alone tells the kind: a win of 500 cents clears the daily date, one of 501
        // the weekly date. A kind without a win keeps its date.
        if (win.AssetValue <= kDailyPrizeLimit) {
            DailyDate.reset();
            store.SetString(kDailyDateKey, "");
        } else {
            WeekDate.reset();
            store.SetString(kWeekDateKey, "");
        }
    }
}

}  // namespace lumbra
