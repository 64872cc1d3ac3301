/*
 * Holds the prize tables and the last results, and connects the draw rules to the player state and
 * the random source. A slot or wheel draw picks the weight row for the current level, draws from
 * it and only then makes that row the one in effect, so an error leaves the row and the results as
 * they were. Draw the wheel's prize before its multiplier, because the prize draw resets the
 * multiplier.
 */
#include "game/reward/GameRewardManager.h"

#include "engine/core/ProcessContext.h"

#include "game/data/GameData.h"
#include "game/reward/RewardRules.h"
#include "game/reward/WeightedPick.h"
#include "game/util/RandomSource.h"

namespace lumbra {
namespace {

RandomSource& GameRandom() {
    if (RandomSource* bound = GameData::Instance().Ports().Random) {
        return *bound;
    }
    // Nothing bound (a tool or test that never set up the game): draws still work, unseeded.
    struct UnboundRandom {
        RandomSource source;
    };
    return engine::ProcessContext::Current().Get<UnboundRandom>().source;
}

// The row in effect after a draw's level check; the copy is made only when the choice changes.
void UpdateRow(const std::vector<std::vector<std::int32_t>>& rows, int chosen, int& current,
               std::vector<std::int32_t>& inEffect) {
    // ChooseLevelRow returns either the current row or an index it has checked, so a changed
    // choice can be used as an index and the starting -1 never is.
    if (chosen != current) {
        current = chosen;
        inEffect = rows[static_cast<std::size_t>(chosen)];
    }
}

}  // namespace

GameRewardManager& GameRewardManager::Instance() {
    return engine::ProcessContext::Current().Get<GameRewardManager>();
}

// Makes the same row choice and weight check as GetSlotsResult but takes no random number and
// changes no row, so calling it does not shift a replay.
void GameRewardManager::CheckSlotsTables() const {
    const int row = RewardRules::ChooseLevelRow(SlotsLevelRate, SlotsWeights.size(),
                                                GameData::Instance().CurrentLevel.Value, mSlotsRow, "slot");
    CheckWeights(row == mSlotsRow
                     ? std::span<const std::int32_t>(SlotsWeight)
                     : std::span<const std::int32_t>(SlotsWeights[static_cast<std::size_t>(row)]),
                 "slot table weight row");
}

void GameRewardManager::GetSlotsResult() {
    const GameData& data = GameData::Instance();
    const int row = RewardRules::ChooseLevelRow(SlotsLevelRate, SlotsWeights.size(), data.CurrentLevel.Value,
                                                mSlotsRow, "slot");
    // The span may view SlotsWeight itself, so that row must not be replaced until the draw is
    // done. If no row was ever chosen and SlotsWeight is empty, the pick is column 0.
    const std::span<const std::int32_t> weights =
        row == mSlotsRow ? std::span<const std::int32_t>(SlotsWeight)
                         : std::span<const std::int32_t>(SlotsWeights[static_cast<std::size_t>(row)]);
    SlotsResult = RewardRules::DrawSlotsLine(*this, weights, data.SpinUseTimes.Value, GameRandom());
    UpdateRow(SlotsWeights, row, mSlotsRow, SlotsWeight);
}

void GameRewardManager::GetWheelResult() {
    const GameData& data = GameData::Instance();
    const int row = RewardRules::ChooseLevelRow(WheelLevelRate, WheelWeights.size(), data.CurrentLevel.Value,
                                                mWheelRow, "wheel");
    const std::span<const std::int32_t> weights =
        row == mWheelRow ? std::span<const std::int32_t>(WheelWeight)
                         : std::span<const std::int32_t>(WheelWeights[static_cast<std::size_t>(row)]);
    WheelResult = RewardRules::DrawWheelResult(*this, weights, data.WheelUseTimes.Value,
                                               data.TotalSunCount.Value, GameRandom());
    UpdateRow(WheelWeights, row, mWheelRow, WheelWeight);
    // Index 0 is a multiplier of 1, so the prize counts once until GetWheelMultiReward draws an
    // index.
    WheelMultiReward = 0;
}

void GameRewardManager::GetWheelMultiReward() {
    WheelMultiReward =
        RewardRules::DrawWheelMultiIndex(*this, GameData::Instance().WheelUseTimes.Value, GameRandom());
}

std::int32_t GameRewardManager::GetWheelMultiRewardValue() const {
    return RewardRules::kAllMultiReward.at(static_cast<std::size_t>(WheelMultiReward));
}

void GameRewardManager::GetBoxResult() {
    // All three boxes are drawn into a local first, so an error part way keeps the earlier
    // results.
    const auto boxes = RewardRules::DrawBoxes(*this, GameData::Instance().IsOrganicUser, GameRandom());
    BoxResult = boxes[0];
    BoxResult1 = boxes[1];
    BoxResult2 = boxes[2];
}

std::int32_t GameRewardManager::GetCannoResult(std::string_view type) {
    CannoResult = RewardRules::DrawPlaneValue(*this, type, GameRandom());
    return CannoResult;
}

}  // namespace lumbra
