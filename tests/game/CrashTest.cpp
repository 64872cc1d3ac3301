/*
 * Plays the game in a child process over five rounds on one data folder, ending each round with a
 * kill, and then opens the player's database directly from the parent. Coin totals reach the
 * parent as reports and give a lower bound for what must be stored. The folder, the last total and
 * the user id carry over, so each start must continue from what the killed one left.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/storage/ChildProcess.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TempFolder.h"
#include "game/boot/GameProgram.h"
#include "game/data/GameData.h"
#include "game/data/LevelUnlockData.h"
#include "game/data/LottoData.h"
#include "game/ui/UIManager.h"

namespace lumbra {
namespace {

using engine::testing::ChildProcess;
using engine::testing::TempFolder;

// The game runs headless in a child process and plays: every frame it wins coins and spins. Each
// coin total is reported only after its write returned. The parent kills the child with SIGKILL at
// a random moment, then checks that the next start finds the player whole and every reported
// total stored.
TEST(GameCrash, AKilledGameLosesNothingItWrote) {
    TempFolder folder;
    GameCommandLine line;
    line.headless = true;
    line.dataDir = folder.Path().string();
    line.assetsDir = std::string(LUMBRA_SOURCE_DIR) + "/assets";
    std::mt19937 random(20261223);
    std::int32_t lastCoins = -1;
    std::string userId;

    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int killAfter = std::uniform_int_distribution<int>(1, 400)(random);
        ChildProcess child([&](const ChildProcess::Report& report) {
            RunGame(line, [&](engine::World&) {
                GameData& data = GameData::Instance();
                // Frames that run before the player data is ready are skipped, so no report can
                // come from an unloaded total.
                if (!data.IsGameDataInitSuccess) {
                    return;
                }
                data.Coin.AddValue(7, ShowType::Increase);
                // A refused spin is answered with five more spins, so play goes on until the kill.
                if (!data.DoStartSpin()) {
                    data.SpinTimes.AddValue(5, ShowType::Update);
                }
                data.AddArcadeBall(round % 12, 1);
                report(data.Coin.Value);
            });
        });
        int reports = 0;
        while (reports < killAfter) {
            const auto coins = child.NextReport();
            ASSERT_TRUE(coins.has_value()) << "the game stopped on its own";
            EXPECT_GT(*coins, lastCoins) << "a start lost coins that were reported";
            lastCoins = *coins;
            ++reports;
        }
        child.Kill();
        // Reports sent before the kill may still be unread; each stands for a finished write, so
        // the last one sets the bound.
        while (const auto coins = child.NextReport()) {
            lastCoins = *coins;
        }

        engine::KeyValueStore store(folder / "playerprefs.db");
        // The kill can fall between a write and its report: after a last report of 70 the store
        // may hold 70 or 77.
        EXPECT_GE(store.GetInt("3002"), lastCoins);
        EXPECT_LE(store.GetInt("3002"), lastCoins + 7) << "at most the one write after the last report";
        const std::string id = store.GetString("userId");
        ASSERT_EQ(id.size(), 32u);
        if (userId.empty()) {
            userId = id;
        }
        EXPECT_EQ(id, userId) << "the same player on every start";
        const std::int32_t spins = store.GetInt("spinTimesLeft", -1);
        EXPECT_GE(spins, 0);
        EXPECT_LE(spins, 25);
        std::string error;
        EXPECT_TRUE(LottoData::FromJson(store.GetString("lottoData"), error)) << error;
        EXPECT_TRUE(LevelUnlockData::FromJson(store.GetString("levelUnlock"), error)) << error;
        // At least one report was read, and each follows an added ball of this round's kind.
        EXPECT_GE(store.GetInt("arcade" + std::to_string(round % 12)), 1);
    }
}

}  // namespace
}  // namespace lumbra
