#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/GameData.h"
#include "game/slots/AutoPlayer.h"
#include "game/support/AutoplayRun.h"

namespace lumbra {
namespace {

// `lumbra --headless --autoplay --quit-after 3600 --seed 5` for a player handed five ARIES balls
// at the start (an hour's wheel games alone do not pay enough of them): the balls bring the forced
// level hint, the coin lines pay for ARIES' three steps, and the built-in player follows the hints,
// composes each step and finishes the level.
TEST(LevelAutoPlay, TheBuiltInPlayerEarnsALevelFromTheSlotMachinesCoins) {
    testing::AutoplayRun game;
    bool handed = false;
    std::int64_t heldBefore = -1;
    std::int64_t spent = 0;
    int steps = 0;
    std::int32_t spinsAtFinish = -1;
    std::int32_t spinsBeforeFinish = -1;
    ASSERT_EQ(game.Play(5, 3600,
                        [&](engine::World& world) {
                            GameData& data = GameData::Instance();
                            if (!data.IsGameDataInitSuccess) {
                                return;
                            }
                            if (!handed) {
                                data.AddArcadeBall(0, 5);
                                handed = true;
                            }
                            // Balls only go down when a step is paid; the wheel adds its own.
                            std::int64_t held = data.SpecialBall.Value;
                            for (const auto& [kind, count] : data.ArcadeBallDic) {
                                held += count;
                            }
                            if (heldBefore >= 0 && held < heldBefore) {
                                spent += heldBefore - held;
                            }
                            heldBefore = held;
                            if (data.CurrentLevel.Value == 0) {
                                spinsBeforeFinish = data.SpinTimes.Value;
                            } else if (spinsAtFinish < 0) {
                                spinsAtFinish = data.SpinTimes.Value;
                            }
                            if (auto* player = world.Find("AutoPlayer")) {
                                steps = player->GetComponent<AutoPlayer>()->Levels().Steps();
                            }
                        }),
              0);
    const GameData& data = GameData::Instance();
    EXPECT_EQ(data.CurrentLevel.Value, 1) << "ARIES finished, TAURUS open";
    EXPECT_EQ(steps, 4) << "three paid steps and the finish, each through Compose";
    EXPECT_EQ(spinsAtFinish, spinsBeforeFinish + 10) << "the level paid its spins";
    std::int64_t costs = 0;
    for (const auto& row : data.GameConfig.levelUnlockCostData.at(0)) {
        costs += row.BallCost1 + row.BallCost2 + row.SunCost;
    }
    EXPECT_EQ(spent, costs) << "ARIES' steps took the balls they cost, no more";
    engine::KeyValueStore store = game.Store();
    EXPECT_EQ(store.GetInt("level"), 1);
    EXPECT_EQ(store.GetString("levelUnlock"),
              R"({"OverTurn":[0,0],"Color":[0,0],"Light":[0,0],"Step":0,"CanbeUplocked":false})");
}

}  // namespace
}  // namespace lumbra
