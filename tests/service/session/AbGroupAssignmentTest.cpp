/*
 * Tests how group values are drawn by weight and what a round of assignment returns. ChooseValue
 * draws from one definition; Assign goes through a configuration, adds the groups not yet held to
 * the caller's list and returns the control data that applies. Fixed seeds make the draws
 * repeatable.
 */
#include <gtest/gtest.h>

#include "service/session/AbGroupAssignment.h"

namespace QuorexCloud {
namespace {

// The default "D" is never among the listed values, so a fallback cannot be mistaken for a draw.
AbGroupConfigurationDto Definition(std::string name, std::vector<AbGroupValueConfigurationDto> values,
                                   std::string strategy = "Weight", std::string defaultValue = "D") {
    AbGroupConfigurationDto definition;
    definition.Name = std::move(name);
    definition.Values = std::move(values);
    definition.StrategyName = std::move(strategy);
    definition.DefaultValue = std::move(defaultValue);
    definition.LastModifyTime = 77;
    return definition;
}

TEST(AbGroupAssignment, WeightedDrawFollowsTheWeights) {
    std::mt19937_64 random(12345);
    const auto definition = Definition("g", {{"A", "1"}, {"B", "3"}});
    int b = 0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const std::string value = AbGroupAssignment::ChooseValue(definition, random);
        ASSERT_TRUE(value == "A" || value == "B") << value;
        b += value == "B";
    }
    // B holds 3 of 4 weight units, hence 0.75. Over 20,000 draws the standard deviation is about
    // 0.003, well inside the tolerance.
    EXPECT_NEAR(static_cast<double>(b) / kDraws, 0.75, 0.02);
}

TEST(AbGroupAssignment, DefinitionsThatCannotBeDrawnFallBackToTheDefault) {
    std::mt19937_64 random(1);
    const struct {
        const char* name;
        AbGroupConfigurationDto definition;
        const char* expected;
    } cases[] = {
        {"other strategy", Definition("g", {{"A", "5"}}, "Fixed"), "D"},
        {"no values", Definition("g", {}), "D"},
        {"zero weights", Definition("g", {{"A", "0"}, {"B", "0"}}), "D"},
        {"weights that are not numbers or negative never win",
         Definition("g", {{"A", "x"}, {"B", "-4"}, {"C", "2"}, {"E", "3.5"}}), "C"},
    };
    for (const auto& c : cases) {
        // Repeated draws expose a wrongly counted weight: were "3.5" read as 3, E would win about
        // three draws in five against C's 2.
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(AbGroupAssignment::ChooseValue(c.definition, random), c.expected) << c.name;
        }
    }
}

TEST(AbGroupAssignment, HeldGroupsAreKeptAndTheLastDefinitionWithControlDataWins) {
    QuorexCoreConfig config;
    config.AbGroupConfigurations = {Definition("held", {{"X", "1"}}), Definition("first", {{"A", "1"}}),
                                    Definition("second", {{"B", "1"}})};
    config.AbGroupControlDatas = {
        {"held", "X", "held-data"}, {"first", "A", "first-data"}, {"second", "B", "second-data"}};
    // The held value Y is not offered by its definition, yet it must survive.
    std::vector<AbGroupDto> groups = {{"held", "Y", 1, 2}};
    std::mt19937_64 random(3);
    // The held group is skipped along with its control data; of the two drawn, the later one
    // decides.
    EXPECT_EQ(AbGroupAssignment::Assign(config, groups, 1000, random), "second-data");
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], (AbGroupDto{"held", "Y", 1, 2}));
    // 77 comes from the definition's LastModifyTime and 1000 from the time passed to Assign.
    EXPECT_EQ(groups[1], (AbGroupDto{"first", "A", 77, 1000}));
    EXPECT_EQ(groups[2].Name, "second");

    std::vector<AbGroupDto> again = groups;
    EXPECT_EQ(AbGroupAssignment::Assign(config, again, 2000, random), "") << "nothing new is drawn";
    EXPECT_EQ(again, groups);
}

}  // namespace
}  // namespace QuorexCloud
