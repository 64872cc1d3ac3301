/*
 * Checks the cannon game's payout figures: the exact mean of a plane's random spread, a seeded run
 * of the built-in player, and the error raised for a table that is too short. GameData is a shared
 * singleton, so the replay test resets it before each run, and once more at the end to leave
 * nothing behind for later tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/cannon/CannonEconomy.h"
#include "game/data/GameData.h"
#include "game/reward/RewardTableError.h"

namespace lumbra {
namespace {

const std::filesystem::path kAssets = std::string(LUMBRA_SOURCE_DIR) + "/assets";

TEST(CannonEconomy, SpreadMeansAreExactOverEveryRoll) {
    struct Case {
        std::int32_t input, floating;
        double mean;
    };
    // floor((d - f) / 1000 * input + input) for d in [0, 2f): the rolls below the input and
    // above it balance but for the one roll at -f, so the mean sits half a step low.
    for (const Case& c : {Case{1000, 100, 999.5}, Case{400, 0, 400}, Case{0, 0, 1}, Case{10, 1, 9.5}}) {
        EXPECT_DOUBLE_EQ(ExactSpreadMean(c.input, c.floating), c.mean) << c.input << " / " << c.floating;
    }
    // A spread above 1000 would let the lowest roll go negative: (0 - 1001) / 1000 * 1000 + 1000
    // is -1.
    EXPECT_THROW(ExactSpreadMean(1000, 1001), RewardTableError);
}

TEST(CannonEconomy, TheBuiltInPlayerHitsAndTheFiguresReplayFromTheSeed) {
    GameData::ResetInstance();
    const GameRewardManager tables;
    const CannonEconomy first = MeasureCannonEconomy(tables, 5, 4, 3, kAssets);
    EXPECT_EQ(first.Shots, 20);
    EXPECT_GT(first.AutoHitRate, 0.5) << "the aim hits planes";
    EXPECT_NEAR(first.PerfectExact, 5 * ExactSpreadMean(10000, 150), 1e-9);
    // The simulated pay averages a few random rolls, so it may stray by a fifth; the replay below
    // must match exactly.
    EXPECT_NEAR(first.AutoSimulated, first.AutoAtExactValues, 0.2 * first.AutoAtExactValues);
    GameData::ResetInstance();
    const CannonEconomy again = MeasureCannonEconomy(tables, 5, 4, 3, kAssets);
    EXPECT_EQ(again.Hits, first.Hits);
    EXPECT_EQ(again.AutoSimulated, first.AutoSimulated);
    EXPECT_EQ(again.PerfectSimulated, first.PerfectSimulated);
    GameData::ResetInstance();
}

TEST(CannonEconomy, AShortTableNamesItsRow) {
    GameRewardManager tables;
    tables.CannonFloatingValue = {100, 200};
    try {
        MeasureCannonEconomy(tables, 5, 1, 1, kAssets);
        FAIL() << "a table without the big plane's spread cannot be played";
    } catch (const RewardTableError& error) {
        EXPECT_NE(std::string(error.what()).find("cannon table: row \"change\""), std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace lumbra
