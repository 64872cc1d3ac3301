/*
 * Checks the reward drawing rules as free functions, which get their tables, counters and random
 * source as arguments. Each test builds its own GameRewardManager merely as a holder of tables, so
 * nothing carries over between tests. Many cases put all the weight on one entry, which makes the
 * outcome certain whatever the seed; the others repeat the draw and collect the distinct results
 * in a set. Table faults are read from the message of the RewardTableError.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "game/reward/GameRewardManager.h"
#include "game/reward/RewardRules.h"
#include "game/reward/RewardTableError.h"
#include "game/util/RandomSource.h"

namespace lumbra {
namespace {

using RewardRules::ChooseLevelRow;
using RewardRules::DrawBoxes;
using RewardRules::DrawPlaneValue;
using RewardRules::DrawSlotsLine;
using RewardRules::DrawWheelMultiIndex;
using RewardRules::DrawWheelResult;

// Returns the message of a RewardTableError, or "no error" when the draw succeeds, so a search for
// the expected words then fails and prints that text. Other exception types pass through and fail
// the test.
template <class Draw>
std::string ErrorOf(Draw draw) {
    try {
        draw();
    } catch (const RewardTableError& error) {
        return error.what();
    }
    return "no error";
}

TEST(RewardRulesTest, ScriptedStartOverridesTheFirstSpinsThenTheWeightsDecide) {
    GameRewardManager tables;
    // Entries are zero-based and spins count from 1: spin 1 reads entry 0, which is 4 and gives
    // Wheel. Spin 5 is past the four entries, so the weights decide and index 2 gives Coin_3.
    tables.OriginalSlots = {4, 0, 3, 5};
    const std::vector<std::int32_t> onlyBigCoins{0, 0, 1, 0, 0, 0, 0};
    RandomSource random{11};
    const CellCode expected[]{CellCode::Wheel, CellCode::Coin_1, CellCode::Canno, CellCode::Box,
                              CellCode::Coin_3};
    for (int spin = 1; spin <= 5; ++spin) {
        const SlotsResult line = DrawSlotsLine(tables, onlyBigCoins, spin, random);
        EXPECT_TRUE(line.IsReward);
        EXPECT_EQ(line.RewardCode, expected[spin - 1]) << "spin " << spin;
        EXPECT_EQ(line.CodeList, (std::array{expected[spin - 1], expected[spin - 1], expected[spin - 1]}));
    }
    // The spin number is an argument and not stored state, so spin 2 can be asked for again after
    // spin 5 and still gives the scripted small coin.
    EXPECT_EQ(DrawSlotsLine(tables, onlyBigCoins, 5, random).RewardValue, tables.BigCoinValue);
    EXPECT_EQ(DrawSlotsLine(tables, onlyBigCoins, 2, random).RewardValue, tables.SmallCoinValue);
}

TEST(RewardRulesTest, ANoRewardLineShowsThreeDifferentSymbolsInEveryOrder) {
    GameRewardManager tables;
    const std::vector<std::int32_t> onlyNothing{0, 0, 0, 0, 0, 0, 5};
    RandomSource random{5};
    std::set<std::array<CellCode, 3>> seen;
    // There are 120 possible ordered lines, so 20,000 draws give about 167 per line if they are
    // evenly spread. A missing order is then a fault in the draw and not bad luck.
    for (int i = 0; i < 20'000; ++i) {
        const SlotsResult line = DrawSlotsLine(tables, onlyNothing, 100, random);
        ASSERT_FALSE(line.IsReward);
        ASSERT_EQ(line.RewardCode, CellCode::NoReward);
        ASSERT_EQ(line.RewardValue, 0);
        const auto& c = line.CodeList;
        ASSERT_TRUE(c[0] != c[1] && c[1] != c[2] && c[0] != c[2]);
        for (CellCode code : c) {
            // The codes up to Box include Ticket, which needs its own check. Without it six
            // symbols remain, hence the 6 x 5 x 4 orders expected below.
            ASSERT_LE(static_cast<int>(code), static_cast<int>(CellCode::Box));
            ASSERT_NE(code, CellCode::Ticket);
        }
        seen.insert(c);
    }
    EXPECT_EQ(seen.size(), 6u * 5u * 4u);
}

TEST(RewardRulesTest, LevelRowChoice) {
    // A rate less 4001 is the highest level its row serves: 4002 covers levels 0 and 1, 4004
    // covers 2 and 3, and 4007 covers 4 to 6. The fourth argument is the row chosen before, with
    // -1 for none.
    const std::vector<std::int32_t> rates{4002, 4004, 4007};
    EXPECT_EQ(ChooseLevelRow(rates, 3, 0, -1, "slot"), 0);
    EXPECT_EQ(ChooseLevelRow(rates, 3, 1, -1, "slot"), 0);
    EXPECT_EQ(ChooseLevelRow(rates, 3, 2, -1, "slot"), 1);
    EXPECT_EQ(ChooseLevelRow(rates, 3, 6, -1, "slot"), 2);
    // Above every entry: the row chosen last stays, or none at all.
    EXPECT_EQ(ChooseLevelRow(rates, 3, 7, 1, "slot"), 1);
    EXPECT_EQ(ChooseLevelRow(rates, 3, 7, -1, "slot"), -1);
    // Level 5 needs row 2, but only rows 0 and 1 exist. The message must name the rate that asked
    // for the missing row.
    const std::string error = ErrorOf([&] { ChooseLevelRow(rates, 2, 5, -1, "slot"); });
    EXPECT_NE(error.find("slot table"), std::string::npos) << error;
    EXPECT_NE(error.find("4007"), std::string::npos) << error;
}

TEST(RewardRulesTest, AnEmptyRowAlwaysGivesTheSmallCoin) {
    GameRewardManager tables;
    RandomSource random{2};
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(DrawSlotsLine(tables, {}, 10, random).RewardCode, CellCode::Coin_1);
    }
}

TEST(RewardRulesTest, WheelPrizes) {
    GameRewardManager tables;
    tables.OriWheelResult = 3;  // "wheelStart" 4003
    tables.SpecialBallLimit = 100;
    // The weights start with the sun, while the returned kinds end with it: entry 0 gives kind 12,
    // and entry n from 1 to 12 gives kind n - 1, so entry 12 gives 11.
    std::vector<std::int32_t> onlySun(13, 0);
    onlySun[0] = 1;
    std::vector<std::int32_t> onlyPisces(13, 0);
    onlyPisces[12] = 1;
    RandomSource random{8};

    // The scripted value counts from 1, so 3 gives kind 2, although the weights allow only kind
    // 11.
    EXPECT_EQ(DrawWheelResult(tables, onlyPisces, 1, 0, random), 2) << "the first game is scripted";
    EXPECT_EQ(DrawWheelResult(tables, onlyPisces, 2, 0, random), 11);
    // With a limit of 100, a count of 94 still lets the sun through and 95 no longer does. These
    // two calls pin the exact edge.
    EXPECT_EQ(DrawWheelResult(tables, onlySun, 2, 94, random), 12);
    std::set<std::int32_t> kinds;
    for (int i = 0; i < 500; ++i) {
        const std::int32_t kind = DrawWheelResult(tables, onlySun, 2, 95, random);
        ASSERT_GE(kind, 0);
        ASSERT_LE(kind, 11) << "a sun near the limit becomes a zodiac kind";
        kinds.insert(kind);
    }
    EXPECT_EQ(kinds.size(), 12u);

    // 20 is beyond the 13 kinds. The script is read for game 1, so that game number is needed to
    // reach the error.
    tables.OriWheelResult = 20;
    EXPECT_NE(ErrorOf([&] { DrawWheelResult(tables, onlySun, 1, 0, random); }).find("wheelStart"),
              std::string::npos);
}

TEST(RewardRulesTest, WheelMultiplier) {
    GameRewardManager tables;
    tables.WheelMuiltiWeight = {0, 0, 0, 0, 7};  // only x5 by weight
    tables.OriWheelMulti = 2;
    RandomSource random{4};
    // The function returns an index into kAllMultiReward and not the multiplier: index 3 stands
    // for x2 and index 4 for x5.
    EXPECT_EQ(DrawWheelMultiIndex(tables, 1, random), 3) << "the first game gets the scripted x2";
    EXPECT_EQ(DrawWheelMultiIndex(tables, 2, random), 4);
    tables.OriWheelMulti = 7;  // no such multiplier: the pick stands
    EXPECT_EQ(DrawWheelMultiIndex(tables, 1, random), 4);
    // With no weights the pick falls back to an entry worth x1, so a missing table never
    // multiplies the prize.
    tables.WheelMuiltiWeight.clear();
    EXPECT_EQ(RewardRules::kAllMultiReward[static_cast<std::size_t>(DrawWheelMultiIndex(tables, 2, random))],
              1);
}

TEST(RewardRulesTest, BoxesPayTheirKindWithSpreadAndOrganicPlayersGetNoTickets) {
    GameRewardManager tables;
    // The order is coin, ticket, spin. All the weight is on tickets, so organic players must still
    // get both other kinds even though their weights are 0. With no spread the counts are exact:
    // 1000 coins or 5 spins.
    tables.BoxWeight = {0, 1, 0};
    tables.BoxValue = {1000, 10, 5};
    tables.BoxFloating = {0, 0, 0};
    RandomSource random{6};
    for (const RewardModel& box : DrawBoxes(tables, false, random)) {
        EXPECT_EQ(box, (RewardModel{RewardType::Ticket, 10}));
    }
    std::set<RewardType> organicKinds;
    for (int i = 0; i < 100; ++i) {
        for (const RewardModel& box : DrawBoxes(tables, true, random)) {
            ASSERT_NE(box.Type, RewardType::Ticket);
            ASSERT_EQ(box.Count, box.Type == RewardType::Coin ? 1000 : 5);
            organicKinds.insert(box.Type);
        }
    }
    EXPECT_EQ(organicKinds.size(), 2u);
}

TEST(RewardRulesTest, ShortTablesFailNamingTheTableAndRow) {
    GameRewardManager tables;
    RandomSource random{1};
    tables.CannonValue.clear();
    const std::string cannon = ErrorOf([&] { DrawPlaneValue(tables, "small", random); });
    EXPECT_NE(cannon.find("cannon table: row \"count\""), std::string::npos) << cannon;

    // The cells are in the order small, middle, big, and a name that is not known falls back to
    // the small one, so "anything" gives 100.
    tables.CannonValue = {100, 200, 300};
    tables.CannonFloatingValue = {0, 0, 0};
    EXPECT_EQ(DrawPlaneValue(tables, "big", random), 300);
    EXPECT_EQ(DrawPlaneValue(tables, "middle", random), 200);
    EXPECT_EQ(DrawPlaneValue(tables, "anything", random), 100);

    // Only spin boxes can be drawn, and they read the third cell of each row. The count row has
    // two cells, so the draw must fail instead of reading past its end.
    tables.BoxWeight = {0, 0, 1};  // spin boxes
    tables.BoxValue = {1000, 10};
    tables.BoxFloating = {0, 0, 0};
    const std::string box = ErrorOf([&] { DrawBoxes(tables, false, random); });
    EXPECT_NE(box.find("box table: row \"count\" has 2 cells"), std::string::npos) << box;
}

}  // namespace
}  // namespace lumbra
