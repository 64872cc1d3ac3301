/*
 * Checks the odds of the box prizes from two sides: worked out exactly from the weight, count and
 * spread tables, and tallied from simulated spins. Small hand-made tables pin the exact figures,
 * including the rounding and rows of the wrong length. The shipped tables then go through the
 * simulator, whose tally must agree with the exact mix within its tolerance. A deliberately skewed
 * tally must fail the same comparison, which shows that the check can tell a wrong draw from a
 * right one.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "game/boxes/BoxPrizeMix.h"
#include "game/reward/RewardTableError.h"
#include "game/sim/EconomySimulator.h"
#include "game/sim/SimReportWriter.h"
#include "game/sim/SimTables.h"

namespace lumbra {
namespace {

GameRewardManager BoxTables(std::vector<std::int32_t> weight, std::vector<std::int32_t> value,
                            std::vector<std::int32_t> floating) {
    GameRewardManager tables;
    tables.BoxWeight = std::move(weight);
    tables.BoxValue = std::move(value);
    tables.BoxFloating = std::move(floating);
    return tables;
}

TEST(BoxPrizeMix, TheExactMixFollowsTheWeightsAndTheSpreadAsTheDrawRoundsIt) {
    struct Case {
        const char* name;
        GameRewardManager tables;
        std::array<double, 3> share;
        // Averaged over all boxes, not only those of the kind: share times mean count, so a share
        // of 0.25 with a count of 10 gives 2.5.
        std::array<double, 3> perBox;
    };
    const Case cases[] = {
        {"no spread", BoxTables({2, 1, 1}, {100, 10, 4}, {0, 0, 0}), {0.5, 0.25, 0.25}, {50, 2.5, 1}},
        // 100 +- 10 %: the rounding down makes the 200 rolls pay 90..109, 99.5 on average.
        {"a spread", BoxTables({2, 1, 1}, {100, 10, 4}, {100, 0, 0}), {0.5, 0.25, 0.25}, {49.75, 2.5, 1}},
        // An amount that rounds to 0 pays 1.
        {"tiny amounts", BoxTables({0, 0, 5}, {100, 10, 1}, {0, 0, 1000}), {0, 0, 1}, {0, 0, 1}},
        {"all weights 0", BoxTables({0, 0, 0}, {300, 10, 4}, {0, 0, 0}), {1, 0, 0}, {300, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto odds = ExactBoxOdds(c.tables);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(odds[k].Share, c.share[k]);
            EXPECT_DOUBLE_EQ(odds[k].CountPerBox, c.perBox[k]);
        }
    }
    // The rows must match in length: a single count for three weights is refused, and so is a
    // fourth weight with no count beside it.
    EXPECT_THROW(ExactBoxOdds(BoxTables({1, 1, 1}, {100}, {0, 0, 0})), RewardTableError);
    EXPECT_THROW(ExactBoxOdds(BoxTables({1, 1, 1, 1}, {1, 1, 1}, {0, 0, 0})), RewardTableError);
}

TEST(BoxPrizeMix, SimulatedBoxesAreSetBesideTheExactMixAndABiasedDrawIsCaught) {
    const GameRewardManager tables =
        LoadSimTables(std::string(LUMBRA_SOURCE_DIR) + "/assets/Config/Trovana.json");
    SimOptions options;
    options.Spins = 200'000;
    const SimReport report = EconomySimulator(tables).Run(options);
    ASSERT_EQ(report.BoxMix.size(), 3u);
    EXPECT_GT(report.BoxesDrawn, 20'000);
    for (const BoxKindLine& line : report.BoxMix) {
        EXPECT_TRUE(line.Share.Agrees() && line.CountPerBox.Agrees()) << SimReportText(report);
    }
    EXPECT_NEAR(report.BoxMix[1].Share.Exact, 0.30, 1e-12) << "weights 55, 30, 15";
    const std::string text = SimReportText(report);
    EXPECT_NE(text.find("boxes holding tickets (%)"), std::string::npos) << text;
    EXPECT_NE(text.find("tickets per box"), std::string::npos) << text;
    const nlohmann::json json = nlohmann::json::parse(SimReportJson(report));
    EXPECT_EQ(json.at("boxMix").at("boxes"), report.BoxesDrawn);
    EXPECT_EQ(json.at("boxMix").at("kinds").at(0).at("kind"), "coins");

    // A draw that gave coins a few points too often is outside the tolerance.
    BoxPrizeTally biased;
    // i % 100 splits every hundred boxes into 58 coins, 30 tickets and 12 spins, against weights
    // of 55, 30 and 15. Over 30,000 boxes that is 17,400 with coins where 16,500 are due, while
    // tickets match exactly.
    for (int i = 0; i < 30'000; ++i) {
        biased.Add({i % 100 < 58 ? RewardType::Coin : (i % 100 < 88 ? RewardType::Ticket : RewardType::Spin),
                    i % 100 < 58 ? 1200 : 15});
    }
    const auto figures = BoxMixFigures(tables, biased);
    EXPECT_FALSE(figures[0].Share.Agrees());
    EXPECT_TRUE(figures[1].Share.Agrees()) << "tickets came as often as they should";
}

}  // namespace
}  // namespace lumbra
