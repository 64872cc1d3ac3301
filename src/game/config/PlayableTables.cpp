/*
 * Checks the sizes of built lists, plus the wheel's starting prize, and throws at the first lack,
 * so the order of the checks decides what is reported. It catches what cell-by-cell reading
 * cannot: rows that are absent, too short as a list or repeated.
 */
#include "game/config/PlayableTables.h"

#include <string>

#include "game/config/TableError.h"

namespace lumbra {
namespace {

// Levels 0 to 11 and the index after the last level, which the card reset reads.
constexpr std::size_t kCardCountEntries = 13;

// The message is built by the caller even when the check holds, so expressions inside it must be
// valid in both cases.
void Require(bool holds, const char* table, const std::string& lack) {
    if (!holds) {
        throw TableError(std::string("table \"") + table + "\" is not playable: " + lack);
    }
}

std::string Entries(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

}  // namespace

void CheckPlayable(const GameTables& tables) {
    const GameConfig& config = tables.Config;
    const GameRewardManager& rewards = tables.Rewards;
    // Longer lists pass, but 12 counts are refused: the entry after the last level is needed too.
    Require(config.ArcadeCardCount.size() >= kCardCountEntries, "level",
            "row \"step\" has " + Entries(config.ArcadeCardCount.size()) +
                "; every level needs a card count (" + std::to_string(kCardCountEntries) + ")");
    // Covers the lists that exist; ApplyLevel makes 12, one per level, empty where no row matched.
    // Index 0 is reported as level 4001.
    for (std::size_t level = 0; level < config.levelUnlockCostData.size(); ++level) {
        Require(!config.levelUnlockCostData[level].empty(), "level",
                "level " + std::to_string(4001 + level) +
                    " has no cost row; every level needs at least one step");
    }
    Require(!rewards.SlotsWeights.empty(), "slot", "there is no weight row");
    Require(!rewards.SlotsLevelRate.empty(), "slot", "there is no row \"levelRate\"");
    // Spare weight rows are fine; 5 rate entries with 4 weight rows are not.
    Require(rewards.SlotsLevelRate.size() <= rewards.SlotsWeights.size(), "slot",
            "row \"levelRate\" has " + Entries(rewards.SlotsLevelRate.size()) + " but there are only " +
                std::to_string(rewards.SlotsWeights.size()) + " weight rows");
    // Exactly 3, because rows are appended: a second "count" row would give 6 values.
    Require(rewards.CannonValue.size() == 3, "cannon", "row \"count\" needs 3 plane values");
    Require(rewards.CannonFloatingValue.size() == 3, "cannon", "row \"change\" needs 3 spreads");
    Require(rewards.BoxWeight.size() == 3, "box", "row \"weight\" needs 3 weights");
    Require(rewards.BoxValue.size() == 3, "box", "row \"count\" needs 3 values");
    Require(rewards.BoxFloating.size() == 3, "box", "row \"change\" needs 3 spreads");
    Require(!rewards.WheelWeights.empty(), "wheel", "there is no weight row");
    Require(!rewards.WheelLevelRate.empty(), "wheel", "there is no row \"levelRate\"");
    Require(rewards.WheelLevelRate.size() <= rewards.WheelWeights.size(), "wheel",
            "row \"levelRate\" has " + Entries(rewards.WheelLevelRate.size()) + " but there are only " +
                std::to_string(rewards.WheelWeights.size()) + " weight rows");
    Require(rewards.WheelMuiltiWeight.size() == 5, "wheel", "row \"countWeight\" needs 5 weights");
    // ApplyWheel stores only 1 to 13, so another value means no row set it; a valid prize kept
    // from the base also passes.
    Require(rewards.OriWheelResult >= 1 && rewards.OriWheelResult <= 13, "wheel",
            "row \"wheelStart\" is missing; the first spin of the wheel needs its prize");
}

}  // namespace lumbra
