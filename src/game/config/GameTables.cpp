/*
 * Turns the six table texts into typed settings and reward lists. ParseControlData yields the
 * texts by name, and BuildGameTables passes each one, parsed to rows, to its own Apply function,
 * which picks rows by key and reads cells through range-checked readers. Lists are gathered in
 * locals and replace the base's lists after the row loop, so an absent row leaves its list empty;
 * single values are written in place, so an absent row keeps the base's value. That difference is
 * what CheckPlayable later relies on to notice missing list rows.
 */
#include "game/config/GameTables.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

#include "game/config/ConfigTable.h"
#include "game/config/TableError.h"

namespace lumbra {
namespace {

constexpr std::int32_t kFirstLevelCode = 4001;
constexpr std::int32_t kLevelCount = 12;
constexpr std::int32_t kFirstSlotSymbol = 1001;
constexpr std::int32_t kWheelPrizeBase = 4000;

// The base does not stand in for an absent table: each of the six must be present, even if its
// text changes nothing.
ConfigTable TableOf(const ControlData& data, const char* name) {
    const auto found = data.find(name);
    if (found == data.end()) {
        throw TableError(std::string("control data has no table \"") + name + "\"");
    }
    return ConfigTable::Parse(name, found->second);
}

// Matches a part of the key, so rows can carry distinguishing text around it: "weight" is found in
// "weight1" as well as in "weight". Case counts.
bool Contains(const std::string& key, std::string_view part) {
    return key.find(part) != std::string::npos;
}

// A draw picks by the running sum of a row, so the sum must be positive and fit a draw's roll.
void CheckWeightSum(const ConfigTable& table, const TableRow& row, const std::vector<std::int32_t>& weights) {
    // Summed in 64 bits because valid cells can overflow 32: three weights of 2,000,000,000 make
    // 6,000,000,000, which must be seen as too large and not wrap round.
    std::int64_t sum = 0;
    for (std::int32_t weight : weights) {
        sum += weight;
    }
    if (sum <= 0 || sum > INT32_MAX) {
        // The fault belongs to the row as a whole, so the error points at its first weight cell.
        table.Fail(row, 1,
                   "the weights add up to " + std::to_string(sum) + "; a weight row adds up to 1 to " +
                       std::to_string(INT32_MAX));
    }
}

std::vector<std::int32_t> WeightRow(const ConfigTable& table, const TableRow& row, std::size_t last) {
    std::vector<std::int32_t> weights = table.Ints(row, 1, last, kWeight);
    CheckWeightSum(table, row, weights);
    return weights;
}

void ApplyLevel(const ConfigTable& table, GameTables& tables) {
    std::vector<std::vector<LevelUnlockCost>> steps(kLevelCount);
    std::vector<std::int32_t> cardCounts;
    for (const TableRow& row : table.Rows()) {
        const std::string& key = row.Key();
        // A "step" row holding nothing but its key has no cell 1 to read, so it adds no counts.
        // Several "step" rows are joined into one list in table order.
        if (key == "step" && row.cells.size() >= 2) {
            const auto cells = table.Ints(row, 1, row.cells.size() - 1, kCardCount);
            cardCounts.insert(cardCounts.end(), cells.begin(), cells.end());
        }
        if (key == "limit") {
            tables.Rewards.SpecialBallLimit = table.Int(row, 1, kLimit);
        }
        for (std::int32_t code = kFirstLevelCode; code < kFirstLevelCode + kLevelCount; ++code) {
            // The row joins the list of the level whose code its key contains: a key with "4003"
            // goes to steps[2]. Rows of the same level keep their table order, and that order is
            // the order of its paid steps.
            if (Contains(key, std::to_string(code))) {
                steps[code - kFirstLevelCode].push_back(
                    LevelUnlockCost{table.Int(row, 1, kCount), table.Int(row, 2, kCount),
                                    table.Int(row, 3, kCount), table.Int(row, 4, kCount)});
            }
        }
    }
    // Replaces the defaults even when no "step" row was found; the resulting empty list is what
    // CheckPlayable refuses. SpecialBallLimit, set in the loop, keeps the base's value instead.
    tables.Config.ArcadeCardCount = std::move(cardCounts);
    tables.Config.levelUnlockCostData = std::move(steps);
}

// Matches each row against a list of key, member pointer and range, so a new setting needs one
// more entry and a larger array size. Unknown keys are ignored, and when a key is repeated the
// last row wins.
void ApplyConfig(const ConfigTable& table, GameConfig& config) {
    struct Field {
        const char* key;
        std::int32_t GameConfig::*field;
        // Holding a reference is sound because the ranges are namespace-scope constants that
        // outlive this array; a temporary range here would dangle.
        const CellRange& range;
    };
    // Times and limits divide or bound a loop, so they must be positive; the rest are amounts.
    const std::array<Field, 15> fields{{
        {"startSlot", &GameConfig::StartSpin, kCount},
        {"slotRecoverTime", &GameConfig::RecoverTime, kLimit},
        {"slotRecoverLimit", &GameConfig::RecoverLimit, kLimit},
        {"adRecoverSlot", &GameConfig::RecoverCount, kCount},
        {"dailyCount", &GameConfig::DailyLottoCost, kCount},
        {"weeklyCount", &GameConfig::WeekLottoCost, kCount},
        {"levelReward", &GameConfig::LevelReward, kCount},
        {"bullet", &GameConfig::CannonCountBase, kCount},
        {"adBullet", &GameConfig::ADCannonCount, kCount},
        {"insertCd", &GameConfig::InsertAdCD, kCount},
        {"adLimit", &GameConfig::AdLimit, kLimit},
        {"drawDailyReward", &GameConfig::DailyLottoReward, kCount},
        {"drawDailyWinner", &GameConfig::DailyLottoWinner, kCount},
        {"drawWeeklyReward", &GameConfig::WeekLottoReward, kCount},
        {"drawWeeklyWinner", &GameConfig::WeekLottoWinner, kCount},
    }};
    for (const TableRow& row : table.Rows()) {
        for (const Field& field : fields) {
            if (row.Key() == field.key) {
                config.*field.field = table.Int(row, 1, field.range);
            }
        }
    }
}

void ApplySlot(const ConfigTable& table, GameRewardManager& rewards) {
    std::vector<std::vector<std::int32_t>> weights;
    std::vector<std::int32_t> levelRate;
    std::vector<std::int32_t> start;
    for (const TableRow& row : table.Rows()) {
        const std::string& key = row.Key();
        if (key == "count") {
            rewards.SmallCoinValue = table.Int(row, 1, kCount);
            rewards.MiddleCoinValue = table.Int(row, 2, kCount);
            rewards.BigCoinValue = table.Int(row, 3, kCount);
        } else if (Contains(key, "weight")) {
            // Each matching row becomes its own list of 7 weights, in table order, and must have a
            // valid sum by itself.
            weights.push_back(WeightRow(table, row, 7));
        } else if (key == "levelRate") {
            // Level codes are kept as written, 4001 and up, unlike the starting symbols below.
            const auto cells = table.Ints(row, 1, 5, kLevelCode);
            levelRate.insert(levelRate.end(), cells.begin(), cells.end());
        } else if (key == "slotStart") {
            for (std::int32_t symbol : table.Ints(row, 1, 4, kSlotSymbol)) {
                // Symbols are stored from 0: 1001 becomes 0 and 1007 becomes 6. kSlotSymbol has
                // already bounded the cell, so the result cannot be negative.
                start.push_back(symbol - kFirstSlotSymbol);
            }
        }
    }
    rewards.SlotsWeights = std::move(weights);
    rewards.SlotsLevelRate = std::move(levelRate);
    rewards.OriginalSlots = std::move(start);
}

// Adds cells 1 to `last` behind what `into` already holds. A repeated row therefore lengthens the
// list instead of replacing it, and the exact-size checks in CheckPlayable then refuse it.
void AppendCells(const ConfigTable& table, const TableRow& row, std::size_t last, const CellRange& range,
                 std::vector<std::int32_t>& into) {
    const auto cells = table.Ints(row, 1, last, range);
    into.insert(into.end(), cells.begin(), cells.end());
}

void ApplyCannon(const ConfigTable& table, GameRewardManager& rewards) {
    std::vector<std::int32_t> values;
    std::vector<std::int32_t> floating;
    for (const TableRow& row : table.Rows()) {
        if (row.Key() == "count") {
            AppendCells(table, row, 3, kCount, values);
        } else if (row.Key() == "change") {
            AppendCells(table, row, 3, kSpread, floating);
        }
    }
    rewards.CannonValue = std::move(values);
    rewards.CannonFloatingValue = std::move(floating);
}

void ApplyBox(const ConfigTable& table, GameRewardManager& rewards) {
    std::vector<std::int32_t> weight;
    std::vector<std::int32_t> value;
    std::vector<std::int32_t> floating;
    for (const TableRow& row : table.Rows()) {
        if (row.Key() == "weight") {
            // The sum is checked per row, before the weights join the list.
            const auto cells = WeightRow(table, row, 3);
            weight.insert(weight.end(), cells.begin(), cells.end());
        } else if (row.Key() == "count") {
            AppendCells(table, row, 3, kCount, value);
        } else if (row.Key() == "change") {
            AppendCells(table, row, 3, kSpread, floating);
        }
    }
    rewards.BoxWeight = std::move(weight);
    rewards.BoxValue = std::move(value);
    rewards.BoxFloating = std::move(floating);
}

void ApplyWheel(const ConfigTable& table, GameRewardManager& rewards) {
    std::vector<std::int32_t> levelRate;
    std::vector<std::vector<std::int32_t>> weights;
    std::vector<std::int32_t> multi;
    for (const TableRow& row : table.Rows()) {
        const std::string& key = row.Key();
        if (key == "levelRate") {
            AppendCells(table, row, 4, kLevelCode, levelRate);
        }
        // Case-sensitive on purpose: "countWeight" is the multiplier row, not a prize row.
        if (Contains(key, "weight")) {
            // One list of 13 weights per row, as many as there are wheel prize codes from 4001 to
            // 4013.
            weights.push_back(WeightRow(table, row, 13));
        }
        if (key == "countWeight") {
            // The cells are read out of order, swapping the second and fourth: a row with 10, 20,
            // 30, 40, 50 is stored as 10, 40, 30, 20, 50. Anything that indexes the list must use
            // this stored order.
            for (std::size_t cell : {1, 4, 3, 2, 5}) {
                multi.push_back(table.Int(row, cell, kWeight));
            }
            CheckWeightSum(table, row, multi);
        }
        if (key == "wheelStart") {
            // Prizes are stored from 1, not 0: 4001 becomes 1 and 4013 becomes 13, the range
            // CheckPlayable asks for.
            rewards.OriWheelResult = table.Int(row, 1, kWheelPrize) - kWheelPrizeBase;
        }
        if (key == "wheelStartCount") {
            rewards.OriWheelMulti = table.Int(row, 1, kCount);
        }
    }
    rewards.WheelLevelRate = std::move(levelRate);
    rewards.WheelWeights = std::move(weights);
    rewards.WheelMuiltiWeight = std::move(multi);
}

}  // namespace

ControlData ParseControlData(std::string_view json) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& error) {
        // Rethrown as TableError so that callers handle bad JSON and bad tables with the same
        // catch.
        throw TableError(std::string("control data is not valid JSON: ") + error.what());
    }
    if (!document.is_object()) {
        throw TableError("control data is not a JSON object");
    }
    ControlData data;
    // Names are not checked here: an extra string member is carried along and ignored, while a
    // member of another type refuses the whole text.
    for (const auto& [name, value] : document.items()) {
        if (!value.is_string()) {
            throw TableError("control data member \"" + name + "\" is not a string");
        }
        data.emplace(name, value.get<std::string>());
    }
    return data;
}

// `base` is taken by value, so a throw halfway discards a partly changed copy and the caller's
// tables stay whole. Since the first fault ends the build, the order of the calls decides which
// one is reported.
GameTables BuildGameTables(const ControlData& data, GameTables base) {
    ApplyLevel(TableOf(data, "level"), base);
    ApplyConfig(TableOf(data, "config"), base.Config);
    ApplySlot(TableOf(data, "slot"), base.Rewards);
    ApplyCannon(TableOf(data, "cannon"), base.Rewards);
    ApplyBox(TableOf(data, "box"), base.Rewards);
    ApplyWheel(TableOf(data, "wheel"), base.Rewards);
    return base;
}

}  // namespace lumbra
