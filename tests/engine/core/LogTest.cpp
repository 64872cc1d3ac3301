/*
 * Nests two log captures to show that the inner one takes the lines alone while it lives, then
 * gives way to the outer.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(Log, CaptureSeesLinesAtOrAboveTheLevelAndRestoresThePreviousSink) {
    ScopedLogCapture outer;
    {
        ScopedLogCapture inner;
        Log::SetMinimumLevel(LogLevel::Warning);
        Log::Info("quiet");
        Log::Error("loud");
        ASSERT_EQ(inner.Lines().size(), 1u);
        EXPECT_EQ(inner.Lines()[0].level, LogLevel::Error);
        EXPECT_EQ(inner.Lines()[0].text, "loud");
    }
    // An Info line gets through again, so the Warning minimum ended with the inner capture.
    Log::Info("after");
    EXPECT_TRUE(outer.Contains("after"));
    EXPECT_FALSE(outer.Contains("loud"));
}

}  // namespace
}  // namespace engine
