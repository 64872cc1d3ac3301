#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/reward/RewardTableError.h"
#include "game/reward/WeightedPick.h"
#include "game/util/RandomSource.h"

namespace lumbra {
namespace {

struct RollCase {
    std::vector<std::int32_t> weights;
    std::vector<int> indexForRoll;  // the index every roll 0, 1, 2, ... must land on
};

TEST(WeightedPickTest, EveryRollLandsOnTheEntryWhoseShareItFallsIn) {
    const std::vector<RollCase> cases{
        // A weight of 0 never wins, first in the list or not.
        {{10, 0, 5}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2}},
        {{0, 3}, {1, 1, 1}},
        {{1, 1, 1}, {0, 1, 2}},
        {{0, 0, 2, 0}, {2, 2}},
    };
    for (const RollCase& c : cases) {
        for (std::size_t roll = 0; roll < c.indexForRoll.size(); ++roll) {
            EXPECT_EQ(PickIndexForRoll(c.weights, static_cast<std::int64_t>(roll)), c.indexForRoll[roll])
                << "roll " << roll << " of case starting with weight " << c.weights.front();
        }
    }
}

TEST(WeightedPickTest, NothingToPickGivesTheFirstIndex) {
    RandomSource random{3};
    EXPECT_EQ(GetRandomValueByWeights({}, random, "t"), 0);
    const std::array<std::int32_t, 3> zeros{0, 0, 0};
    EXPECT_EQ(GetRandomValueByWeights(zeros, random, "t"), 0);
}

// A fixed seed keeps this exact; the threshold is the 0.1 % point of chi-square with 4 degrees of
// freedom, so a pick that shifts one unit of weight between entries (about 10 % of entry 0's share
// here) lands far above it.
TEST(WeightedPickTest, PicksFollowTheWeightsChiSquare) {
    const std::array<std::int32_t, 7> weights{10, 0, 5, 20, 1, 0, 64};
    constexpr int kDraws = 200'000;
    constexpr double kChiSquare999Df4 = 18.467;
    RandomSource random{20260101};
    std::array<int, 7> counts{};
    for (int i = 0; i < kDraws; ++i) {
        ++counts[static_cast<std::size_t>(GetRandomValueByWeights(weights, random, "slot"))];
    }
    double chiSquare = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] == 0) {
            EXPECT_EQ(counts[i], 0) << "entry " << i << " has weight 0";
            continue;
        }
        const double expected = kDraws * weights[i] / 100.0;
        chiSquare += (counts[i] - expected) * (counts[i] - expected) / expected;
    }
    EXPECT_LT(chiSquare, kChiSquare999Df4);
}

TEST(WeightedPickTest, BadWeightsNameTheirTable) {
    RandomSource random{1};
    const std::array<std::int32_t, 2> negative{5, -1};
    const std::array<std::int32_t, 2> huge{2'000'000'000, 2'000'000'000};
    for (const auto& weights :
         {std::span<const std::int32_t>(negative), std::span<const std::int32_t>(huge)}) {
        try {
            GetRandomValueByWeights(weights, random, "box table row \"weight\"");
            ADD_FAILURE() << "bad weights were accepted";
        } catch (const RewardTableError& error) {
            EXPECT_NE(std::string(error.what()).find("box table row \"weight\""), std::string::npos)
                << error.what();
        }
    }
}

TEST(WeightedPickTest, SpreadAmounts) {
    struct Case {
        std::int32_t input, floating, roll, expected;
    };
    const Case cases[]{
        {1000, 0, 0, 1000},                      // no spread: the input exactly
        {0, 0, 0, 1},                            // never nothing
        {1000, 100, 0, 900},                     // lowest: input x 0.9
        {1000, 100, 199, 1099},                  // highest: input x 1.099
        {1000, 100, 100, 1000}, {5, 200, 0, 4},  // floor, not round
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AmountForRoll(c.input, c.floating, c.roll), c.expected)
            << c.input << " spread " << c.floating << " roll " << c.roll;
    }
    RandomSource random{9};
    for (int i = 0; i < 2000; ++i) {
        const std::int32_t amount = GetRandomValueByNumberAndFloating(1000, 100, random, "t");
        ASSERT_GE(amount, 900);
        ASSERT_LE(amount, 1099);
    }
    EXPECT_THROW(GetRandomValueByNumberAndFloating(1000, -1, random, "t"), RewardTableError);
    EXPECT_THROW(GetRandomValueByNumberAndFloating(1000, 1001, random, "t"), RewardTableError);
}

}  // namespace
}  // namespace lumbra
