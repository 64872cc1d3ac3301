/*
 * Turns prize tables, counters and a random source into slot lines, wheel prizes, multipliers,
 * boxes and plane values. The functions keep no state of their own; what varies comes in as an
 * argument, and each roll advances the source passed in. The number and order of rolls is
 * therefore part of the behaviour: adding, dropping or moving one changes later results for the
 * same seed.
 */
#include "game/reward/RewardRules.h"

#include <string>

#include "game/reward/GameRewardManager.h"
#include "game/reward/RewardTableError.h"
#include "game/reward/WeightedPick.h"
#include "game/util/RandomSource.h"

namespace lumbra::RewardRules {

namespace {

std::string Cells(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " cell" : " cells");
}

// The entry `index` of a table row, or a RewardTableError saying which row is too short.
std::int32_t CellOf(const std::vector<std::int32_t>& row, std::size_t index, std::string_view table,
                    std::string_view rowName) {
    if (index >= row.size()) {
        throw RewardTableError(std::string(table) + " table: row \"" + std::string(rowName) + "\" has " +
                               Cells(row.size()) + "; the draw needs cell " + std::to_string(index + 1));
    }
    return row[index];
}

// Three different symbols: the first uniformly from all six, the second from the remaining five,
// the third from the remaining four. One roll over the 6 x 5 x 4 orderings, read digit by digit,
// gives exactly that and costs one draw instead of three.
void FillNoRewardLine(SlotsResult& result, RandomSource& random) {
    std::array<CellCode, kLineSymbols.size()> left = kLineSymbols;
    std::size_t remaining = left.size();
    // Roll 47, for example: 47 % 6 = 5 picks Box and leaves 7; 7 % 5 = 2 picks Coin_3 and leaves
    // 1; 1 % 4 = 1 picks Coin_2.
    auto roll = static_cast<std::size_t>(random.Range(0, 6 * 5 * 4 - 1));
    for (CellCode& code : result.CodeList) {
        const std::size_t pick = roll % remaining;
        roll /= remaining;
        code = left[pick];
        // Closing the gap keeps the unused symbols at the front, so none can come up twice.
        for (std::size_t i = pick + 1; i < remaining; ++i) {
            left[i - 1] = left[i];
        }
        --remaining;
    }
}

}  // namespace

// Columns are not enum values: column 3 is Canno, whose code is 4, because Ticket has no column.
// Any column outside 0 to 5 means a line without a reward.
CellCode SlotSymbol(std::int32_t column) {
    switch (column) {
        case 0:
            return CellCode::Coin_1;
        case 1:
            return CellCode::Coin_2;
        case 2:
            return CellCode::Coin_3;
        case 3:
            return CellCode::Canno;
        case 4:
            return CellCode::Wheel;
        case 5:
            return CellCode::Box;
        default:
            return CellCode::NoReward;
    }
}

int ChooseLevelRow(std::span<const std::int32_t> levelRate, std::size_t rowCount, std::int32_t level,
                   int current, std::string_view table) {
    for (std::size_t i = 0; i < levelRate.size(); ++i) {
        // With rates 4003 and 4006, level 2 takes row 0 (4003 - 4001 = 2), level 4 takes row 1 and
        // level 6 keeps the current row. The first match wins, so an entry lower than an earlier
        // one is never chosen. The wider type keeps the subtraction from overflowing.
        if (static_cast<std::int64_t>(levelRate[i]) - kFirstLevelId >= level) {
            if (i >= rowCount) {
                throw RewardTableError(std::string(table) + " table: level rate " +
                                       std::to_string(levelRate[i]) + " is entry " + std::to_string(i + 1) +
                                       " but there are only " + std::to_string(rowCount) + " weight rows");
            }
            return static_cast<int>(i);
        }
    }
    return current;
}

SlotsResult DrawSlotsLine(const GameRewardManager& tables, std::span<const std::int32_t> row,
                          std::int32_t spinUseTimes, RandomSource& random) {
    // The weighted draw runs even when the script then replaces its symbol. A bad weight row is
    // thus reported on scripted spins too, in step with CheckSlotsTables, and the roll is used up
    // either way.
    CellCode code = SlotSymbol(GetRandomValueByWeights(row, random, "slot table weight row"));
    const auto& script = tables.OriginalSlots;
    // Spin 1 reads script entry 0; once the script runs out, the weighted symbol stands.
    if (spinUseTimes >= 1 && static_cast<std::size_t>(spinUseTimes) <= script.size()) {
        code = SlotSymbol(script[static_cast<std::size_t>(spinUseTimes) - 1]);
    }

    SlotsResult result;
    if (code == CellCode::NoReward) {
        FillNoRewardLine(result, random);
        return result;
    }
    result.IsReward = true;
    result.RewardCode = code;
    result.CodeList = {code, code, code};
    switch (code) {
        case CellCode::Coin_1:
            result.RewardValue = tables.SmallCoinValue;
            break;
        case CellCode::Coin_2:
            result.RewardValue = tables.MiddleCoinValue;
            break;
        case CellCode::Coin_3:
            result.RewardValue = tables.BigCoinValue;
            break;
        // Canno, Wheel and Box keep a value of 0; only coins get an amount here.
        default:
            break;
    }
    return result;
}

std::int32_t DrawWheelResult(const GameRewardManager& tables, std::span<const std::int32_t> row,
                             std::int32_t wheelUseTimes, std::int32_t totalSunCount, RandomSource& random) {
    // The first game follows the table without a roll or a look at the weights: 1 to 13 become
    // kinds 0 to 12. It also skips the sun limit below.
    if (wheelUseTimes == 1) {
        const std::int32_t scripted = tables.OriWheelResult - 1;
        if (scripted < 0 || scripted > kSunKind) {
            throw RewardTableError("wheel table: row \"wheelStart\" names prize " +
                                   std::to_string(tables.OriWheelResult + 4000) + ", outside 4001..4013");
        }
        return scripted;
    }
    const int column = GetRandomValueByWeights(row, random, "wheel table weight row");
    if (column > kSunKind) {
        throw RewardTableError("wheel table: a weight row has " + Cells(row.size()) + "; prizes stop at 13");
    }
    // Column 0 is the sun and column n is kind n - 1. Once the total is within 5 of the limit (95
    // for a limit of 100), a drawn sun is replaced by an even pick among the other twelve kinds.
    std::int32_t result = column == 0 ? kSunKind : column - 1;
    if (result == kSunKind &&
        static_cast<std::int64_t>(totalSunCount) >= static_cast<std::int64_t>(tables.SpecialBallLimit) - 5) {
        result = random.Range(0, kSunKind - 1);
    }
    return result;
}

std::int32_t DrawWheelMultiIndex(const GameRewardManager& tables, std::int32_t wheelUseTimes,
                                 RandomSource& random) {
    int index = GetRandomValueByWeights(tables.WheelMuiltiWeight, random, "wheel table row \"countWeight\"");
    if (static_cast<std::size_t>(index) >= kAllMultiReward.size()) {
        throw RewardTableError("wheel table: row \"countWeight\" has " +
                               Cells(tables.WheelMuiltiWeight.size()) + "; there are 5 multipliers");
    }
    // The first game swaps the drawn index for that of the configured multiplier, so 3 gives index
    // 2. A value not in the list leaves the drawn index.
    if (wheelUseTimes == 1) {
        for (std::size_t i = kAllMultiReward.size(); i-- > 0;) {
            if (kAllMultiReward[i] == tables.OriWheelMulti) {
                index = static_cast<int>(i);
                break;
            }
        }
    }
    return index;
}

std::array<RewardModel, 3> DrawBoxes(const GameRewardManager& tables, bool isOrganicUser,
                                     RandomSource& random) {
    std::array<RewardModel, 3> boxes;
    for (RewardModel& box : boxes) {
        const int index = GetRandomValueByWeights(tables.BoxWeight, random, "box table row \"weight\"");
        if (static_cast<std::size_t>(index) >= kAllBoxReward.size()) {
            throw RewardTableError("box table: row \"weight\" has " + Cells(tables.BoxWeight.size()) +
                                   "; there are 3 kinds of box");
        }
        box.Type = kAllBoxReward[static_cast<std::size_t>(index)];
    }
    // Tickets are replaced before the counts are drawn, so a replaced box gets the count of its
    // new type. Rolls 0 to 4 give Coin, 5 to 9 Spin.
    if (isOrganicUser) {
        for (RewardModel& box : boxes) {
            if (box.Type == RewardType::Ticket) {
                box.Type = random.Range(0, 9) >= 5 ? RewardType::Spin : RewardType::Coin;
            }
        }
    }
    for (RewardModel& box : boxes) {
        // The columns follow the order Coin, Ticket, Spin, not the enum values, where Spin is 1
        // and Ticket is 3.
        const std::size_t k = box.Type == RewardType::Coin ? 0 : (box.Type == RewardType::Ticket ? 1 : 2);
        box.Count = GetRandomValueByNumberAndFloating(CellOf(tables.BoxValue, k, "box", "count"),
                                                      CellOf(tables.BoxFloating, k, "box", "change"), random,
                                                      "box table row \"change\"");
    }
    return boxes;
}

std::int32_t DrawPlaneValue(const GameRewardManager& tables, std::string_view type, RandomSource& random) {
    // With the default tables a middle plane uses 5000 and 200 thousandths: roll 0 gives 4000 and
    // roll 200 gives 5000.
    const std::size_t k = type == "middle" ? 1 : (type == "big" ? 2 : 0);
    return GetRandomValueByNumberAndFloating(CellOf(tables.CannonValue, k, "cannon", "count"),
                                             CellOf(tables.CannonFloatingValue, k, "cannon", "change"),
                                             random, "cannon table row \"change\"");
}

}  // namespace lumbra::RewardRules
