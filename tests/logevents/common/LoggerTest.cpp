/*
 * Checks how EngineLogger filters, routes and formats messages on their way to the engine log.
 * Each test opens a ScopedLogCapture before logging and then compares the captured lines, so
 * order, count and text are all covered. The parameterized suite steps through the enabled levels,
 * while the plain tests use a new logger at its starting level.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "logevents/common/EngineLogger.h"

namespace QuorexCloud {
namespace {

// One row of the filter table: the enabled level, then whether a debug, information, warning and
// error call is expected to be written.
struct LevelCase {
    LogLevel enabled;
    bool debug, information, warning, error;
};

class LevelFilterTest : public testing::TestWithParam<LevelCase> {};

TEST_P(LevelFilterTest, WritesOnlyCallsAtOrAboveTheEnabledLevel) {
    const LevelCase& c = GetParam();
    engine::ScopedLogCapture capture;
    EngineLogger logger;
    logger.SetEnableLogLevel(c.enabled);

    logger.LogDebug("d");
    logger.LogInformation("i");
    logger.LogWarning("w");
    logger.LogError("e");

    std::vector<std::string> expected;
    if (c.debug)
        expected.push_back("d");
    if (c.information)
        expected.push_back("i");
    if (c.warning)
        expected.push_back("w");
    if (c.error)
        expected.push_back("e");
    std::vector<std::string> written;
    for (const auto& line : capture.Lines()) {
        written.push_back(line.text);
    }
    // Comparing whole lists also catches a line written twice or out of order. With Warning
    // enabled, for example, the list must be exactly "w", "e".
    EXPECT_EQ(written, expected);
}

// No call in the test ranks below debug or above error, so Trace expects the same as Debug, and
// Critical the same as None.
INSTANTIATE_TEST_SUITE_P(Levels, LevelFilterTest,
                         testing::Values(LevelCase{LogLevel::Trace, true, true, true, true},
                                         LevelCase{LogLevel::Debug, true, true, true, true},
                                         LevelCase{LogLevel::Information, false, true, true, true},
                                         LevelCase{LogLevel::Warning, false, false, true, true},
                                         LevelCase{LogLevel::Error, false, false, false, true},
                                         LevelCase{LogLevel::Critical, false, false, false, false},
                                         LevelCase{LogLevel::None, false, false, false, false}));

TEST(EngineLoggerTest, StartsAtTraceAndRoutesEachCallToItsEngineChannel) {
    engine::ScopedLogCapture capture;
    EngineLogger logger;
    EXPECT_EQ(logger.GetEnableLogLevel(), LogLevel::Trace);

    logger.LogDebug("debug line");
    logger.LogInformation("info line");
    logger.LogWarning("warning line");
    logger.LogError("error line");

    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 4u);
    // Debug and information calls share the engine's Info channel, so the two can't be told apart
    // by level once written.
    EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
    EXPECT_EQ(lines[1].level, engine::LogLevel::Info);
    EXPECT_EQ(lines[2].level, engine::LogLevel::Warning);
    EXPECT_EQ(lines[3].level, engine::LogLevel::Error);
    EXPECT_EQ(lines[0].text, "debug line");
    EXPECT_EQ(lines[3].text, "error line");
}

TEST(EngineLoggerTest, FormatsPlaceholdersOnlyWhenArgumentsAreGiven) {
    engine::ScopedLogCapture capture;
    EngineLogger logger;
    const std::string message = "timeout";

    logger.LogWarning("Log event error, code:{0}, message:{1}", 500, message);
    logger.LogInformation("kept as written: {0} {{x}}");
    // Traced with {0} = -3 and {1} = 2.5: "{1}-{0}-{0}" gives "2.5--3--3", and "{{{0}}}" is an
    // escaped brace, the value and an escaped brace, giving "{-3}". An index without an argument,
    // a name and a lone brace stay as written.
    logger.LogError("{1}-{0}-{0} {{{0}}} {2} {x} {", -3, 2.5);
    logger.LogDebug("flag:{0} size:{1}", true, std::size_t{7});

    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "Log event error, code:500, message:timeout");
    // Without arguments the text isn't treated as a format at all, so even the doubled braces stay
    // doubled.
    EXPECT_EQ(lines[1].text, "kept as written: {0} {{x}}");
    EXPECT_EQ(lines[2].text, "2.5--3--3 {-3} {2} {x} {");
    // A bool is written as "True" with a capital, unlike the usual C++ stream output.
    EXPECT_EQ(lines[3].text, "flag:True size:7");
}

}  // namespace
}  // namespace QuorexCloud
