/*
 * Drives the GameRewardManager singleton through the player fixture, checking that table rows,
 * player counters and stored results act together. A test first fills the tables, either from the
 * shipped config or by direct assignment, then moves the player's spin, level or wheel counters
 * through Data(). A Get...Result call then draws, and its outcome is read back from public fields
 * of the manager. The counters have to move before the draw, because scripted results and level
 * rows are chosen from them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "game/config/FileManager.h"
#include "game/reward/GameRewardManager.h"
#include "game/reward/RewardTableError.h"
#include "game/support/PlayerFixture.h"

namespace lumbra {
namespace {

class GameRewardManagerTest : public testing::PlayerFixture {
  protected:
    // The outer config is JSON whose ControlData entry is itself a string, so it is handed on as
    // text and not as an object. The helper returns void because ASSERT_TRUE can only be used in a
    // void function.
    void LoadShippedTables() {
        engine::World world;
        auto& resources = world.Get<engine::Resources>();
        resources.SetRoot(std::string(LUMBRA_SOURCE_DIR) + "/assets");
        const auto config = nlohmann::json::parse(FileManager::Instance().LoadLocalQuorexConfig(resources));
        ASSERT_TRUE(FileManager::Instance().InitQuorexConfig(config.at("ControlData").get<std::string>()));
    }
    GameRewardManager& Rewards() { return GameRewardManager::Instance(); }

    // Starts the spin before drawing, since the spin count decides whether the scripted start
    // still applies. The text joins the result code, the three reels and the coins: "8:016:0" is
    // code 8 on reels 0, 1 and 6, paying nothing. EXPECT_TRUE is used because a function returning
    // a string cannot hold an ASSERT.
    std::string Spin() {
        EXPECT_TRUE(Data().DoStartSpin());
        Rewards().GetSlotsResult();
        const SlotsResult& r = Rewards().SlotsResult;
        std::string text = std::to_string(static_cast<int>(r.RewardCode)) + ":";
        for (CellCode code : r.CodeList) {
            text += std::to_string(static_cast<int>(code));
        }
        return text + ":" + std::to_string(r.RewardValue);
    }
};

// The game's draws replay from the seed of its random source: this pins the first spins of a new
// player on the shipped tables for the fixture's seed (7). A change to the draws, their order or
// the random source shows here first; update the vector only for an intended change.
TEST_F(GameRewardManagerTest, ASessionReplaysFromItsSeed) {
    LoadShippedTables();
    // A scripted number is not the printed code: 1001 prints 0 and 1002 prints 1, while 1005
    // prints 5 and 1006 prints 6.
    const std::vector<std::string> pinned{
        // code:reels:coins -- the scripted start (1002, 1005, 1001, 1006), then drawn lines
        "1:111:1000", "5:555:0",    "0:000:500", "6:666:0", "0:000:500", "8:016:0", "5:555:0",
        "1:111:1000", "1:111:1000", "8:024:0",   "8:654:0", "8:204:0",   "5:555:0", "0:000:500",
    };
    for (std::size_t i = 0; i < pinned.size(); ++i) {
        EXPECT_EQ(Spin(), pinned[i]) << "spin " << i + 1;
    }
}

TEST_F(GameRewardManagerTest, TheRowInEffectFollowsTheLevelAndStaysAboveTheLastRate) {
    Rewards().SlotsLevelRate = {4001, 4002};
    // Each row has a single non-zero weight, so the drawn code tells which row was used: index 2
    // gives Coin_3 and index 5 gives Box.
    Rewards().SlotsWeights = {{0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1, 0}};
    Data().InitGameData();
    // Scripted starts override the weights on the first spins, so the count goes to ten before the
    // draw. The ASSERT also leaves the loop if a spin is refused and the count stops growing.
    while (Data().SpinUseTimes.Value < 10) {
        ASSERT_TRUE(Data().DoStartSpin());
    }
    Rewards().GetSlotsResult();
    EXPECT_EQ(Rewards().SlotsResult.RewardCode, CellCode::Coin_3);
    Data().CurrentLevel.AddValue();
    Rewards().GetSlotsResult();
    EXPECT_EQ(Rewards().SlotsResult.RewardCode, CellCode::Box);
    Data().CurrentLevel.AddValue();  // level 2: above every rate, the box row stays
    Rewards().GetSlotsResult();
    EXPECT_EQ(Rewards().SlotsResult.RewardCode, CellCode::Box);
    EXPECT_EQ(Rewards().SlotsWeight, (std::vector<std::int32_t>{0, 0, 0, 0, 0, 1, 0}));
}

TEST_F(GameRewardManagerTest, AShortTableIsFoundBeforeTheSpinIsPaidAndChangesNoResult) {
    Rewards().SlotsLevelRate = {4001, 4005};
    Rewards().SlotsWeights = {{1, 0, 0, 0, 0, 0, 0}};
    Data().InitGameData();
    Rewards().GetSlotsResult();
    // A copy, not a reference, so the later failed draw can be compared with the state before it.
    const SlotsResult before = Rewards().SlotsResult;
    Data().CurrentLevel.AddValue();  // level 1 needs the second row, which is missing
    try {
        Rewards().CheckSlotsTables();
        ADD_FAILURE() << "the check passed";
    } catch (const RewardTableError& error) {
        EXPECT_NE(std::string(error.what()).find("slot table"), std::string::npos) << error.what();
    }
    EXPECT_THROW(Rewards().GetSlotsResult(), RewardTableError);
    EXPECT_EQ(Rewards().SlotsResult, before);

    Rewards().CannonValue.clear();
    // 77 is a marker: if it survives the throw, the failed draw has not written its result.
    Rewards().CannoResult = 77;
    EXPECT_THROW(Rewards().GetCannoResult("big"), RewardTableError);
    EXPECT_EQ(Rewards().CannoResult, 77);
}

TEST_F(GameRewardManagerTest, TheFirstWheelGameIsScriptedAndTheRingStartsAtTimesOne) {
    LoadShippedTables();
    Data().WheelUseTimes.AddValue();
    Rewards().GetWheelResult();
    EXPECT_EQ(Rewards().WheelResult, 0) << "wheelStart 4001";
    EXPECT_EQ(Rewards().GetWheelMultiRewardValue(), 1);
    Rewards().GetWheelMultiReward();
    EXPECT_EQ(Rewards().GetWheelMultiRewardValue(), 2) << "wheelStartCount 2";
    // The second game is past the script, so only the range 0 to 12 is certain. The new wheel
    // result must also put WheelMultiReward back to 0 after the previous game had moved the
    // multiplier to 2.
    Data().WheelUseTimes.AddValue();
    Rewards().GetWheelResult();
    EXPECT_GE(Rewards().WheelResult, 0);
    EXPECT_LE(Rewards().WheelResult, 12);
    EXPECT_EQ(Rewards().WheelMultiReward, 0);
}

TEST_F(GameRewardManagerTest, BoxesFollowTheOrganicFlag) {
    LoadShippedTables();
    for (bool organic : {true, false}) {
        Data().IsOrganicUser = organic;
        bool sawTicket = false;
        // 200 rounds of three boxes give 600 per flag value, enough for tickets to turn up when
        // they are allowed; for organic users not one may appear.
        for (int i = 0; i < 200; ++i) {
            Rewards().GetBoxResult();
            for (const RewardModel& box : {Rewards().BoxResult, Rewards().BoxResult1, Rewards().BoxResult2}) {
                sawTicket = sawTicket || box.Type == RewardType::Ticket;
                ASSERT_GT(box.Count, 0);
            }
        }
        EXPECT_EQ(sawTicket, !organic);
    }
}

}  // namespace
}  // namespace lumbra
