// The zodiac level ladder's operations on the player state.
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/GameData.h"
#include "game/data/PlayerRecords.h"

namespace lumbra {
namespace {

// Index of the twelfth and last playable level; the ladder counts from 0.
constexpr std::int32_t kLastLevel = 11;

// Adds in 64 bits and holds the result between 0 and the 32-bit maximum, so a reward on a nearly
// full balance stops at the top instead of wrapping to a negative number.
std::int32_t SaturatedSum(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{a} + b, 0, std::numeric_limits<std::int32_t>::max()));
}

// Also true for an empty list, so a level with no cards counts as done in every stage.
bool AllSet(const std::vector<std::int32_t>& flags) {
    return std::all_of(flags.begin(), flags.end(), [](std::int32_t flag) { return flag == 1; });
}

// The first card whose flag is not yet set, or nothing.
std::optional<std::size_t> FirstUnset(const std::vector<std::int32_t>& flags) {
    const auto found = std::find(flags.begin(), flags.end(), 0);
    if (found == flags.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - flags.begin());
}

}  // namespace

// Throws instead of returning an empty row, which lets GetLevelUnlockCost subtract 1 from the size
// without wrapping. The reference points into GameConfig and is good only while the tables stay
// unchanged.
const std::vector<LevelUnlockCost>& GameData::LevelSteps() const {
    const std::int32_t level = CurrentLevel.Value;
    const auto& costs = GameConfig.levelUnlockCostData;
    if (level < 0 || static_cast<std::size_t>(level) >= costs.size() || costs[level].empty()) {
        throw std::out_of_range("the \"level\" table has no cost row for level index " +
                                std::to_string(level));
    }
    return costs[level];
}

LevelUnlockCost GameData::GetLevelUnlockCost() const {
    const auto& steps = LevelSteps();
    const auto step = static_cast<std::size_t>(std::max(0, LevelUnlockData.Step));
    // With 9 steps, a Step of 9 (all paid) would be one past the end and gives index 8 instead.
    return steps[std::min(step, steps.size() - 1)];
}

std::int64_t GameData::GetAllOtherArcadeBallCount() const {
    // Twelve 32-bit balances can add up to more than 32 bits hold.
    std::int64_t total = 0;
    for (int kind = 0; kind < kArcadeKinds; ++kind) {
        const auto found = ArcadeBallDic.find(kind);
        total += found == ArcadeBallDic.end() ? 0 : found->second;
    }
    return total;
}

bool GameData::CanAffordLevelStep() const {
    const LevelUnlockCost cost = GetLevelUnlockCost();
    const auto own = ArcadeBallDic.find(CurrentLevel.Value);
    const std::int64_t ownBalls = own == ArcadeBallDic.end() ? 0 : own->second;
    // The balls of any kind are taken after the level's own, from what those leave; counting the
    // own kind's balls for both would show a step as affordable that then cannot be paid in full.
    return Coin.Value >= cost.CoinCost && ownBalls >= cost.BallCost1 &&
           GetAllOtherArcadeBallCount() - cost.BallCost1 >= cost.BallCost2 &&
           SpecialBall.Value >= cost.SunCost;
}

// Works out the balances after the payment without changing anything. It relies on
// CanAffordLevelStep having held for this cost, as it does not check for a shortfall. The results
// are final amounts, not differences, so applying them twice does not pay twice.
LevelWriteJournal GameData::AfterPaying(const LevelUnlockCost& cost) const {
    LevelWriteJournal after;
    after.Level = CurrentLevel.Value;
    after.Cards = LevelUnlockData;
    after.Coin = Coin.Value - cost.CoinCost;
    for (int kind = 0; kind < kArcadeKinds; ++kind) {
        const auto found = ArcadeBallDic.find(kind);
        after.Arcade[kind] = found == ArcadeBallDic.end() ? 0 : found->second;
    }
    after.Arcade[CurrentLevel.Value] -= cost.BallCost1;
    std::int32_t owed = cost.BallCost2;
    // With 3, 1 and 2 balls left in kinds 0 to 2 and 5 owed, this takes 3, then 1, then 1, and
    // leaves 1 in kind 2.
    for (int kind = 0; kind < kArcadeKinds && owed > 0; ++kind) {
        const std::int32_t taken = std::min(owed, after.Arcade[kind]);
        after.Arcade[kind] -= taken;
        owed -= taken;
    }
    after.Sun = SpecialBall.Value - cost.SunCost;
    after.Spins = SpinTimes.Value;
    return after;
}

// Pays only the gap between what is held and the target. If a start was killed after the coins
// went from 500 to a target of 300, the second run finds 300, skips them and goes on with the
// balls.
void GameData::ApplyLevelCosts(const LevelWriteJournal& target, ShowType coinShow) {
    if (Coin.Value > target.Coin) {
        Coin.SubValue(Coin.Value - target.Coin, coinShow);
    }
    for (int kind = 0; kind < kArcadeKinds; ++kind) {
        const std::int32_t held = ArcadeBallDic[kind];
        if (held > target.Arcade[kind]) {
            SubArcadeBall(kind, held - target.Arcade[kind]);
        }
    }
    if (SpecialBall.Value > target.Sun) {
        SpecialBall.SubValue(SpecialBall.Value - target.Sun, ShowType::Nil);
    }
}

// Only takes the payment; the step and the card flags stay as they are. DoChangeLevelUnlockData is
// the call that also advances the cards.
bool GameData::CheckLevelUnlock() {
    if (!CanAffordLevelStep()) {
        return false;
    }
    ApplyLevelCosts(AfterPaying(GetLevelUnlockCost()), ShowType::Update);
    return true;
}

bool GameData::CheckCanComposeLevel() const {
    return AllSet(LevelUnlockData.OverTurn) && AllSet(LevelUnlockData.Color) && AllSet(LevelUnlockData.Light);
}

std::optional<LevelUnlockResponseData> GameData::DoChangeLevelUnlockData() {
    const auto& steps = LevelSteps();
    // With every step paid there is nothing left to charge, so the level is only marked as ready
    // to finish.
    if (static_cast<std::size_t>(std::max(0, LevelUnlockData.Step)) >= steps.size()) {
        LevelUnlockData.CanbeUplocked = true;
        SaveLevelUnlockData();
        return LevelUnlockResponseData{UnlockType::Complete, 0};
    }
    if (!CanAffordLevelStep()) {
        return std::nullopt;
    }
    LevelWriteJournal after = AfterPaying(GetLevelUnlockCost());
    // Refers to the copy inside the journal. The player's own cards stay unchanged until the
    // journal is written and the payment made.
    lumbra::LevelUnlockData& cards = after.Cards;
    LevelUnlockResponseData response{UnlockType::Complete, 0};
    const std::pair<UnlockType, std::vector<std::int32_t>*> stages[] = {
        {UnlockType::OverTurn, &cards.OverTurn},
        {UnlockType::Color, &cards.Color},
        {UnlockType::Light, &cards.Light}};
    // Sets one flag per call, a whole stage before the next. With 3 cards, calls 1 to 3 turn the
    // cards over, call 4 sets the first Color flag and call 9 the last Light flag.
    for (const auto& [type, flags] : stages) {
        if (const auto card = FirstUnset(*flags)) {
            (*flags)[*card] = 1;
            response = LevelUnlockResponseData{type, static_cast<std::int32_t>(*card)};
            break;
        }
    }
    if (response.Type == UnlockType::Complete) {
        // Every stage was already done: the step is paid and the level is ready to finish.
        cards.CanbeUplocked = true;
    } else {
        cards.Step += 1;
    }
    // Journal first, then the payment, then the cards: a start after a kill anywhere in between
    // finishes the write from the journal.
    WriteJournal(after);
    ApplyLevelCosts(after, ShowType::Update);
    LevelUnlockData = cards;
    SaveLevelUnlockData();
    ClearJournal();
    return response;
}

void GameData::DoUnlockLevel() {
    const std::int32_t finished = CurrentLevel.Value;
    const auto next = static_cast<std::size_t>(finished) + 1;
    const auto& counts = GameConfig.ArcadeCardCount;
    // ResetCardsState would throw under the same condition, but only after the reward and the
    // level were written. Checking here means a missing next level changes nothing.
    if (finished < 0 || next >= counts.size()) {
        throw std::out_of_range("the \"level\" table's \"step\" row gives no card count for level index " +
                                std::to_string(next));
    }
    // Used to fill in the current balances; level, cards and spins are then replaced by those of
    // the next level.
    LevelWriteJournal after = AfterPaying(LevelUnlockCost{});
    after.Level = static_cast<std::int32_t>(next);
    after.Cards = lumbra::LevelUnlockData::Fresh(static_cast<std::size_t>(std::max(0, counts[next])));
    after.Spins = SaturatedSum(SpinTimes.Value, GameConfig.LevelReward);
    // The reward before the level: once the new level's cards are stored, everything before them is.
    WriteJournal(after);
    // Adds the difference to the capped target, so spins already at the 32-bit maximum grow by 0.
    SpinTimes.AddValue(after.Spins - SpinTimes.Value, ShowType::Increase);
    IsRecover = SpinTimes.Value < GameConfig.RecoverLimit;
    // The level must go up before ResetCardsState, which takes the card count from CurrentLevel.
    CurrentLevel.AddValue();
    ResetCardsState();
    ClearJournal();
    if (mPorts.Reporter != nullptr) {
        mPorts.Reporter->LogEvent("level_" + std::to_string(finished));
    }
}

// True on the last level once the next-to-last card is lit. Flags are set in order, so with 12
// cards Light[10] == 1 means at most the final light is still open. Fewer than 2 cards leave no
// such card.
bool GameData::CheckIsLastStep() const {
    if (CurrentLevel.Value != kLastLevel) {
        return false;
    }
    const auto& counts = GameConfig.ArcadeCardCount;
    if (counts.size() <= static_cast<std::size_t>(kLastLevel) || counts[kLastLevel] < 2) {
        return false;
    }
    const auto nextToLast = static_cast<std::size_t>(counts[kLastLevel] - 2);
    return nextToLast < LevelUnlockData.Light.size() && LevelUnlockData.Light[nextToLast] == 1;
}

void GameData::CheckCanUnlockLevel() {
    const auto& costs = GameConfig.levelUnlockCostData;
    const std::int32_t level = CurrentLevel.Value;
    // GetLevelUnlockCost throws for a level without costs. This runs after every payout, so such a
    // level has to end quietly here.
    if (level < 0 || static_cast<std::size_t>(level) >= costs.size() || costs[level].empty()) {
        return;
    }
    if (mPorts.Display == nullptr || mPorts.Store == nullptr || mPorts.Store->GetInt("levelBtn") != 1) {
        return;
    }
    // A hint at a step the compose button refuses would lead nowhere.
    if (CanAffordLevelStep() && !CheckIsLastStep()) {
        mPorts.Display->ShowGuide("Level", false);
    }
}

// The whole target state goes under a single key, so a later start can tell from that one record
// what the interrupted write was meant to reach.
void GameData::WriteJournal(const LevelWriteJournal& journal) {
    mPorts.Store->SetString(LevelWriteJournal::kKey, journal.ToJson());
}

void GameData::ClearJournal() {
    mPorts.Store->DeleteKey(LevelWriteJournal::kKey);
}

// Compares the journal with the loaded state and performs whatever is still missing. LoadPlayer
// must have read the balances, balls, spins and level before, and reads the cards after.
void GameData::FinishPendingLevelWrite() {
    engine::KeyValueStore& store = *mPorts.Store;
    if (!store.HasKey(LevelWriteJournal::kKey)) {
        return;
    }
    PlayerRecords records(store);
    const auto text = records.Text(LevelWriteJournal::kKey, PlayerRecords::Presence::Optional);
    if (!text) {
        ClearJournal();
        return;
    }
    std::string error;
    const auto journal = LevelWriteJournal::FromJson(*text, error);
    if (!journal) {
        records.Damaged(LevelWriteJournal::kKey, "does not parse (" + error + ")",
                        "the interrupted level write is dropped");
        ClearJournal();
        return;
    }
    const std::int32_t level = CurrentLevel.Value;
    // A paid step carries the player's own level, a finished level the next one. At level 4 only 4
    // and 5 can belong to an interrupted write; anything else is dropped.
    if (journal->Level != level && journal->Level != level + 1) {
        records.Damaged(LevelWriteJournal::kKey,
                        "is for level index " + std::to_string(journal->Level) + " while the player is at " +
                            std::to_string(level),
                        "the interrupted level write is dropped");
        ClearJournal();
        return;
    }
    std::string cardsError;
    const auto storedCards = lumbra::LevelUnlockData::FromJson(store.GetString("levelUnlock"), cardsError);
    // The cards are the last thing stored before the journal is cleared. If they already match at
    // the same level, the payment and reward are in place too and only the clearing was missed.
    const bool done = journal->Level == level && storedCards && *storedCards == journal->Cards;
    if (!done) {
        engine::Log::Warning("A level write was interrupted; finishing it (level index " +
                             std::to_string(journal->Level) + ", step " +
                             std::to_string(journal->Cards.Step) + ")");
        ApplyLevelCosts(*journal, ShowType::Nil);
        // Spins are only raised to the target, so a reward that was stored before the stop is not
        // given again.
        if (SpinTimes.Value < journal->Spins) {
            SpinTimes.AddValue(journal->Spins - SpinTimes.Value, ShowType::Nil);
        }
        // If the stop came after the level went up but before its cards were stored, the levels
        // are equal and only the cards remain to be written.
        if (journal->Level != level) {
            CurrentLevel.AddValue();
        }
        LevelUnlockData = journal->Cards;
        SaveLevelUnlockData();
    }
    ClearJournal();
}

}  // namespace lumbra
