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

ConfigTable TableOf(const ControlData& data, const char* name) {
    const auto found = data.find(name);
    if (found == data.end()) {
        throw TableError(std::string("control data has no table \"") + name + "\"");
    }
    return ConfigTable::Parse(name, found->second);
}

bool Contains(const std::string& key, std::string_view part) {
    return key.find(part) != std::string::npos;
}

void ApplyLevel(const ConfigTable& table, GameTables& tables) {
    std::vector<std::vector<LevelUnlockCost>> steps(kLevelCount);
    std::vector<std::int32_t> cardCounts;
    for (const TableRow& row : table.Rows()) {
        const std::string& key = row.Key();
        if (key == "step" && row.cells.size() >= 2) {
            const auto cells = table.Ints(row, 1, row.cells.size() - 1);
            cardCounts.insert(cardCounts.end(), cells.begin(), cells.end());
        }
        if (key == "limit") {
            tables.Rewards.SpecialBallLimit = table.Int(row, 1);
        }
        for (std::int32_t code = kFirstLevelCode; code < kFirstLevelCode + kLevelCount; ++code) {
            if (Contains(key, std::to_string(code))) {
                steps[code - kFirstLevelCode].push_back(LevelUnlockCost{
                    table.Int(row, 1), table.Int(row, 2), table.Int(row, 3), table.Int(row, 4)});
            }
        }
    }
    tables.Config.ArcadeCardCount = std::move(cardCounts);
    tables.Config.levelUnlockCostData = std::move(steps);
}

void ApplyConfig(const ConfigTable& table, GameConfig& config) {
    const std::array<std::pair<const char*, std::int32_t GameConfig::*>, 15> fields{{
        {"startSlot", &GameConfig::StartSpin},
        {"slotRecoverTime", &GameConfig::RecoverTime},
        {"slotRecoverLimit", &GameConfig::RecoverLimit},
        {"adRecoverSlot", &GameConfig::RecoverCount},
        {"dailyCount", &GameConfig::DailyLottoCost},
        {"weeklyCount", &GameConfig::WeekLottoCost},
        {"levelReward", &GameConfig::LevelReward},
        {"bullet", &GameConfig::CannonCountBase},
        {"adBullet", &GameConfig::ADCannonCount},
        {"insertCd", &GameConfig::InsertAdCD},
        {"adLimit", &GameConfig::AdLimit},
        {"drawDailyReward", &GameConfig::DailyLottoReward},
        {"drawDailyWinner", &GameConfig::DailyLottoWinner},
        {"drawWeeklyReward", &GameConfig::WeekLottoReward},
        {"drawWeeklyWinner", &GameConfig::WeekLottoWinner},
    }};
    for (const TableRow& row : table.Rows()) {
        for (const auto& [key, field] : fields) {
            if (row.Key() == key) {
                config.*field = table.Int(row, 1);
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
            rewards.SmallCoinValue = table.Int(row, 1);
            rewards.MiddleCoinValue = table.Int(row, 2);
            rewards.BigCoinValue = table.Int(row, 3);
        } else if (Contains(key, "weight")) {
            weights.push_back(table.Ints(row, 1, 7));
        } else if (key == "levelRate") {
            const auto cells = table.Ints(row, 1, 5);
            levelRate.insert(levelRate.end(), cells.begin(), cells.end());
        } else if (key == "slotStart") {
            for (std::int32_t symbol : table.Ints(row, 1, 4)) {
                start.push_back(symbol - kFirstSlotSymbol);
            }
        }
    }
    rewards.SlotsWeights = std::move(weights);
    rewards.SlotsLevelRate = std::move(levelRate);
    rewards.OriginalSlots = std::move(start);
}

void AppendCells(const ConfigTable& table, const TableRow& row, std::size_t last,
                 std::vector<std::int32_t>& into) {
    const auto cells = table.Ints(row, 1, last);
    into.insert(into.end(), cells.begin(), cells.end());
}

void ApplyCannon(const ConfigTable& table, GameRewardManager& rewards) {
    std::vector<std::int32_t> values;
    std::vector<std::int32_t> floating;
    for (const TableRow& row : table.Rows()) {
        if (row.Key() == "count") {
            AppendCells(table, row, 3, values);
        } else if (row.Key() == "change") {
            AppendCells(table, row, 3, floating);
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
            AppendCells(table, row, 3, weight);
        } else if (row.Key() == "count") {
            AppendCells(table, row, 3, value);
        } else if (row.Key() == "change") {
            AppendCells(table, row, 3, floating);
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
            AppendCells(table, row, 4, levelRate);
        }
        // Case-sensitive on purpose: "countWeight" is the multiplier row, not a prize row.
        if (Contains(key, "weight")) {
            weights.push_back(table.Ints(row, 1, 13));
        }
        if (key == "countWeight") {
            for (std::size_t cell : {1, 4, 3, 2, 5}) {
                multi.push_back(table.Int(row, cell));
            }
        }
        if (key == "wheelStart") {
            rewards.OriWheelResult = table.Int(row, 1) - kWheelPrizeBase;
        }
        if (key == "wheelStartCount") {
            rewards.OriWheelMulti = table.Int(row, 1);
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
        throw TableError(std::string("control data is not valid JSON: ") + error.what());
    }
    if (!document.is_object()) {
        throw TableError("control data is not a JSON object");
    }
    ControlData data;
    for (const auto& [name, value] : document.items()) {
        if (!value.is_string()) {
            throw TableError("control data member \"" + name + "\" is not a string");
        }
        data.emplace(name, value.get<std::string>());
    }
    return data;
}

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
