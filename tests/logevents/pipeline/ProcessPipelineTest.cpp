/*
 * Follows the process-wide event pipeline from before it exists until a reporter is attached. It
 * is one test because the state is static and the order of the steps is what is being checked.
 */
#include <gtest/gtest.h>

#include "logevents/TaskTestSupport.h"
#include "logevents/pipeline/LogEventReporter.h"
#include "logevents/pipeline/PipelineFixtures.h"

namespace QuorexCloud {
namespace {

using namespace testing_support;

// The only test that touches the process's pipeline, so it sees the run from its start.
TEST(ProcessPipelineTest, EventsBeforeThePipelineExistsAreKeptAndReplayedToItsReporters) {
    ASSERT_EQ(LogEventReporter::Instance(), nullptr);
    AwaitNow<void>(LogEventReporter::LogEvent("launch", Params({{"cold", "1"}})));
    AwaitNow<void>(LogEventReporter::LogEvent("loading", nullptr));

    // Set while there is no pipeline, so the value is lost. The reporter below lists "dropped"
    // among its names, so that list cannot be why it is absent from the events.
    LogEventReporter::AddCommonEventParameter("dropped", "x");
    LogEventReporter& pipeline = LogEventReporter::Initialize({{"organic", "false"}});
    EXPECT_EQ(LogEventReporter::Instance(), &pipeline);
    EXPECT_EQ(&LogEventReporter::Initialize(), &pipeline);
    LogEventReporter::Initialize({{"organic", "false"}});
    AwaitNow<void>(LogEventReporter::LogEvent("menu", nullptr));

    auto reporter = std::make_shared<RecordingReporter>("server");
    pipeline.AddEventReporter(reporter, {"organic", "dropped", "controlDataVersion"});
    // Set after the reporter was added: "spin" carries it, the three earlier events do not.
    LogEventReporter::AddCommonEventParameter("controlDataVersion", "4");
    AwaitNow<void>(LogEventReporter::LogEvent("spin", Params({{"n", "1"}})));

    // Events logged with null parameters arrive with just the common ones.
    const std::vector<Delivered> expected{
        {"launch", {{"organic", "false"}, {"cold", "1"}}},
        {"loading", {{"organic", "false"}}},
        {"menu", {{"organic", "false"}}},
        {"spin", {{"organic", "false"}, {"controlDataVersion", "4"}, {"n", "1"}}},
    };
    EXPECT_EQ(reporter->received, expected);
}

}  // namespace
}  // namespace QuorexCloud
