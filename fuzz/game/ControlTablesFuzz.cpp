// libFuzzer target for the game's control-data tables: any control data must either build into
// tables whose every value is inside its range, or fail with a TableError; nothing else may
// escape, crash or trip a sanitizer. An input that starts with '{' or '[' is a whole control-data
// text; any other input's first byte picks one of the six tables and the rest replaces it in an
// otherwise valid set, so the fuzzer reaches the table reader without having to write JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/ProcessContext.h"
#include "game/config/GameTables.h"
#include "game/config/PlayableTables.h"
#include "game/config/TableError.h"

namespace {

const char* const kTables[] = {"config", "level", "slot", "cannon", "box", "wheel"};

lumbra::ControlData ValidTables() {
    return {
        {"config", "key,value\r\nstartSlot,15\r\nslotRecoverTime,300\r\n"},
        {"level", "key\r\nstep,1,2,2,2,2,2,2,2,2,2,2,2,2\r\nlimit,90\r\n4001a,100,1,0,0\r\n"},
        {"slot",
         "key\r\ncount,1,2,3\r\nlevelRate,4001,4002,4003,4004,4012\r\nweight1,1,2,3,4,5,6,7\r\n"
         "weight2,1,1,1,1,1,1,1\r\nweight3,1,1,1,1,1,1,1\r\nweight4,1,1,1,1,1,1,1\r\n"
         "weight5,1,1,1,1,1,1,1\r\nslotStart,1001,1002,1003,1004\r\n"},
        {"cannon", "key\r\ncount,10,20,30\r\nchange,1,2,3\r\n"},
        {"box", "key\r\nweight,1,1,1\r\ncount,5,6,7\r\nchange,0,0,0\r\n"},
        {"wheel",
         "key\r\nlevelRate,4012\r\nweight1,1,2,3,4,5,6,7,8,9,10,11,12,13\r\n"
         "countWeight,10,20,30,40,50\r\nwheelStart,4001\r\nwheelStartCount,2\r\n"},
    };
}

void Require(bool holds) {
    if (!holds) {
        std::abort();  // a value outside its range got through the reader
    }
}

void CheckRanges(const lumbra::GameTables& tables) {
    const lumbra::GameConfig& config = tables.Config;
    Require(config.StartSpin >= 0 && config.RecoverTime > 0 && config.RecoverLimit > 0);
    for (std::int32_t cards : config.ArcadeCardCount) {
        Require(cards >= 0 && cards <= 100);
    }
    for (const auto& level : config.levelUnlockCostData) {
        for (const lumbra::LevelUnlockCost& step : level) {
            Require(step.CoinCost >= 0 && step.BallCost1 >= 0 && step.BallCost2 >= 0 && step.SunCost >= 0);
        }
    }
    for (const auto& row : tables.Rewards.SlotsWeights) {
        std::int64_t sum = 0;
        for (std::int32_t weight : row) {
            Require(weight >= 0);
            sum += weight;
        }
        Require(sum > 0);
    }
    for (std::int32_t spread : tables.Rewards.CannonFloatingValue) {
        Require(spread >= 0 && spread <= 1000);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Each input runs as a program of its own would: in a fresh process context.
    engine::ProcessContext context;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        lumbra::ControlData controlData;
        if (!text.empty() && (text.front() == '{' || text.front() == '[')) {
            controlData = lumbra::ParseControlData(text);
        } else {
            controlData = ValidTables();
            if (!text.empty()) {
                controlData[kTables[static_cast<unsigned char>(text.front()) % 6]] =
                    std::string(text.substr(1));
            }
        }
        const lumbra::GameTables tables = lumbra::BuildGameTables(controlData, lumbra::GameTables{});
        CheckRanges(tables);
        lumbra::CheckPlayable(tables);
    } catch (const lumbra::TableError&) {
    }
    return 0;
}
