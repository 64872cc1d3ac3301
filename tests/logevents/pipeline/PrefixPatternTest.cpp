/*
 * Fixes the rules by which a pattern selects event names and a name map rewrites them, using
 * tables of literal inputs. The renaming test relies on the matching rule that the first test
 * spells out.
 */
#include <gtest/gtest.h>

#include "logevents/pipeline/PrefixPattern.h"

namespace QuorexCloud {
namespace {

TEST(PrefixPatternTest, MatchesByPrefixOnlyWhenThePatternEndsInUnderscore) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // A pattern ending in an underscore also accepts the bare word before it: "spin_" takes "spin"
    // and "spin_start" but not "spinner". By the same rule "_" accepts the empty name.
    const Case cases[] = {
        {"spin_", "spin_start", true},
        {"spin_", "spin", true},
        {"spin_", "spinner", false},
        {"spin_", "Spin_start", false},
        {"spin_", "spin_", true},
        {"spin", "spin", true},
        {"spin", "spin_start", false},
        {"level_up", "level_up_2", false},
        {"", "", true},
        {"", "x", false},
        {"_", "", true},
        {"_", "_x", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesPrefixPattern(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
    }
}

TEST(PrefixPatternTest, MapNameRenamesByTheFirstMatchingKey) {
    const StringMap prefix{{"spin_", "s"}};
    EXPECT_EQ(MapName("spin_start", prefix), "s_start");
    EXPECT_EQ(MapName("spin_", prefix), "s");
    // Later occurrences are rewritten too, not just the leading one.
    EXPECT_EQ(MapName("spin_a_spin_b", prefix), "s_a_s_b");
    EXPECT_EQ(MapName("spin", prefix), "s");
    EXPECT_EQ(MapName("spinner", prefix), "spinner");

    const StringMap exact{{"spin", "s"}};
    EXPECT_EQ(MapName("spin", exact), "s");
    EXPECT_EQ(MapName("spin_start", exact), "spin_start");

    // The third key equals the whole name yet loses to "spin_" before it, so an exact match gets
    // no priority.
    const StringMap ordered{{"level", "lv"}, {"spin_", "s"}, {"spin_start", "never"}};
    EXPECT_EQ(MapName("spin_start", ordered), "s_start") << "the earlier key wins";
    EXPECT_EQ(MapName("level", ordered), "lv");
    EXPECT_EQ(MapName("anything", StringMap{}), "anything");
}

}  // namespace
}  // namespace QuorexCloud
