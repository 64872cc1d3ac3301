/*
 * Pins down the exact text and level of each kind of log line, the error raised by the logger, and
 * the reuse rules of the string builder pool. Log calls run under a scoped capture, whose lines
 * are then compared in call order. Lines without a time are matched whole, and those with one by
 * pattern or ending, because the clock differs on each run. The pool tests follow a buffer through
 * release and the next request.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "framework/core/log/LuGameException.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/pool/StringBuilderPool.h"

namespace Vrel {
namespace {

TEST(TLoggerTest, FormattedLineHasUnpaddedTimeFrameModulo999AndTag) {
    // The number after the dash is the frame modulo 999: 12345 - 12 * 999 = 357. Frame 999 wraps
    // to 0 and frame 1000 to 1, and no field is padded with zeros.
    EXPECT_EQ(TLogger::FormatLine(9, 5, 7, 42, 12345, "hi"), "9:5:7.42-357: [Vrel] -->hi");
    EXPECT_EQ(TLogger::FormatLine(23, 59, 59, 999, 999, "x"), "23:59:59.999-0: [Vrel] -->x");
    EXPECT_EQ(TLogger::FormatLine(0, 0, 0, 0, 1000, ""), "0:0:0.0-1: [Vrel] -->");
}

TEST(TLoggerTest, EachOperationWritesItsLevelAndLayout) {
    engine::ScopedLogCapture capture;
    TLogger::Ad("a");
    TLogger::UI("u");
    TLogger::Sdk("s");
    TLogger::Asset("t");
    TLogger::Line("plain");
    TLogger::Editor("ed");
    TLogger::DebugNoTime("raw");
    TLogger::ErrorNoTime("bad");
    TLogger::Debug("dbg");
    TLogger::Warning("warn");
    TLogger::Error("err");

    const auto lines = capture.Lines();
    // The loop and the fixed indices 8 to 10 below rely on this count, so a mismatch ends the test
    // here.
    ASSERT_EQ(lines.size(), 11u);
    // These are the first eight calls in order. The error line without a time still ends in a
    // space, where an empty call stack follows.
    const std::vector<std::pair<engine::LogLevel, std::string>> exact = {
        {engine::LogLevel::Info, "T_AD=a"},  {engine::LogLevel::Info, "T_UI=u"},
        {engine::LogLevel::Info, "T_SDK=s"}, {engine::LogLevel::Info, "T_ASSET=t"},
        {engine::LogLevel::Info, "plain"},   {engine::LogLevel::Info, "ed"},
        {engine::LogLevel::Info, "raw"},     {engine::LogLevel::Error, "bad "},
    };
    for (std::size_t i = 0; i < exact.size(); ++i) {
        EXPECT_EQ(lines[i].level, exact[i].first) << i;
        EXPECT_EQ(lines[i].text, exact[i].second) << i;
    }
    // One to three digits suffice for the frame, since the modulo keeps it at 998 or less. The
    // caret here and the dollar sign added at each use make the partial match cover the whole
    // line.
    const std::string timed = R"(^[0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2}\.[0-9]{1,3}-[0-9]{1,3}: \[Vrel\] -->)";
    EXPECT_EQ(lines[8].level, engine::LogLevel::Info);
    EXPECT_TRUE(::testing::internal::RE::PartialMatch(lines[8].text, timed + "dbg$")) << lines[8].text;
    EXPECT_EQ(lines[9].level, engine::LogLevel::Warning);
    EXPECT_TRUE(::testing::internal::RE::PartialMatch(lines[9].text, timed + "warn$")) << lines[9].text;
    EXPECT_EQ(lines[10].level, engine::LogLevel::Error);
    // An error line ends with a space and the call stack, which C++ does not keep (empty).
    EXPECT_TRUE(::testing::internal::RE::PartialMatch(lines[10].text, timed + "err $")) << lines[10].text;
}

TEST(TLoggerTest, LogExJoinsMessageExceptionAndEmptyStack) {
    engine::ScopedLogCapture capture;
    TLogger::LogEx(std::runtime_error("boom"), "");
    TLogger::LogEx(std::runtime_error("boom"), "while saving");
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    // message "" + " " + "boom" + " " + stack "", then Error's own " " + stack.
    EXPECT_TRUE(lines[0].text.ends_with("[Vrel] --> boom  ")) << lines[0].text;
    // The same joining with a message gives "while saving", a space, "boom", and then two spaces,
    // each followed by an empty stack.
    EXPECT_TRUE(lines[1].text.ends_with("[Vrel] -->while saving boom  ")) << lines[1].text;
}

TEST(TLoggerTest, ToExRaisesTheFrameworkErrorWithItsPrefix) {
    try {
        TLogger::ToEx("Range is invalid.");
        // Reached just when ToEx returns normally, which must count as a failure: callers rely on
        // it to leave by exception.
        FAIL() << "ToEx returned";
    } catch (const LuGameException& error) {
        EXPECT_STREQ(error.what(), "TT_Range is invalid.");
    }
}

TEST(StringBuilderPoolTest, NestedAquireDoesNotEmptyTheOuterBuilder) {
    // Filling and releasing a builder first leaves a used buffer in the pool, so the next request
    // can be served from it.
    std::string outer = StringBuilderPool::Aquire(16);
    outer.append("outer text");
    StringBuilderPool::Release(std::move(outer));

    std::string first = StringBuilderPool::Aquire(16);
    first.append("keep me");
    // A log call while `first` is being built.
    std::string nested = StringBuilderPool::Aquire(16);
    nested.append("nested");
    // GetString takes the builder by move and returns its text. The nested one is finished while
    // first is still in use, and first must keep its content.
    EXPECT_EQ(StringBuilderPool::GetString(std::move(nested)), "nested");
    EXPECT_EQ(first, "keep me");
    EXPECT_EQ(StringBuilderPool::GetString(std::move(first)), "keep me");
}

TEST(StringBuilderPoolTest, ReusesOnlyAStrictlyLargerCachedBuilderOfAtMost512) {
    auto cachedThenAquire = [](std::size_t cachedCapacity, std::size_t asked) {
        std::string builder;
        builder.reserve(cachedCapacity);
        // The buffer's address identifies the builder. The capacities used here are far above what
        // a string stores inside itself, so a move hands over the heap buffer and keeps the
        // address.
        const char* buffer = builder.data();
        StringBuilderPool::Release(std::move(builder));
        std::string next = StringBuilderPool::Aquire(asked);
        const bool reused = next.data() == buffer;
        // Whether reused or new, a builder must arrive empty and with at least the requested
        // capacity.
        EXPECT_TRUE(next.empty());
        EXPECT_GE(next.capacity(), asked);
        StringBuilderPool::Release(std::move(next));
        return reused;
    };
    // 300 is larger than 256 and within the limit of 512, so it is reused. A cached 256 is merely
    // equal to the request and is passed over.
    EXPECT_TRUE(cachedThenAquire(300, 256));
    EXPECT_FALSE(cachedThenAquire(256, 256));
    EXPECT_FALSE(cachedThenAquire(600, 256));  // too big to be cached at all
}

}  // namespace
}  // namespace Vrel
