/*
 * Checks when TimesTaskManager runs its jobs, how often, and what a slow or failing job does to
 * the others. Time moves only when a test moves it, so long schedules need no real waiting. Jobs
 * leave the time or a count in locals of the test, and those awaiting a Gate stay suspended until
 * the test opens it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "service/support/Gate.h"
#include "service/tasks/TimesTaskManager.h"

namespace QuorexCloud {
namespace {

// A ticker on a clock the test moves, driven the way its host drives it: a pass every 20 ms.
struct Ticker {
    std::int64_t now = 0;
    // The lambda reads now through this, so a Ticker must stay where it was built.
    TimesTaskManager manager{[this] { return now; }};

    // The pass comes before the step, so Run(20) makes one pass at the current time, and
    // Run(40000) from 0 makes its last at 39980.
    void Run(std::int64_t milliseconds) {
        for (std::int64_t elapsed = 0; elapsed < milliseconds; elapsed += 20) {
            manager.TickFromHost();
            now += 20;
        }
    }
};

// Both references must outlive the task; now is read when the body runs, which gives the job's
// start time.
engine::Task<void> Record(std::vector<std::int64_t>& runs, const std::int64_t& now) {
    runs.push_back(now);
    co_return;
}

TEST(TimesTaskManager, RunsEachJobOnItsSchedule) {
    const struct {
        const char* name;
        std::int64_t delay;
        std::int64_t interval;
        int maxTimes;
        std::vector<std::int64_t> expected;
    } cases[] = {
        {"one-shot ignores maxTimes", 0, 0, 5, {0}},
        {"periodic forever runs at once then every interval", 0, 15000, 0, {0, 15000, 30000}},
        {"delayed one-shot waits for its delay", 500, 0, 1, {500}},
        {"periodic with a limit stops after it", 100, 10000, 2, {100, 10100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ticker ticker;
        std::vector<std::int64_t> runs;
        ticker.manager.AddTask(c.delay, c.interval, c.maxTimes, [&] { return Record(runs, ticker.now); });
        // Long enough to show the limit holding: without it the last case would run a third time
        // at 20100.
        ticker.Run(40000);
        EXPECT_EQ(runs, c.expected);
    }
}

TEST(TimesTaskManager, FinishedJobsLeaveTheQueues) {
    Ticker ticker;
    std::vector<std::int64_t> runs;
    ticker.manager.AddTask(0, 0, 1, [&] { return Record(runs, ticker.now); });
    ticker.manager.AddTask(0, 15000, 0, [&] { return Record(runs, ticker.now); });
    EXPECT_EQ(ticker.manager.TaskCount(), 2u);
    ticker.Run(100);
    EXPECT_EQ(ticker.manager.TaskCount(), 1u);
}

engine::Task<void> AwaitGate(Gate& gate, int& started) {
    ++started;
    co_await gate;
}

TEST(TimesTaskManager, AJobStillAwaitingItsRequestIsNotStartedAgain) {
    Ticker ticker;
    Gate slowRequest;
    int started = 0;
    ticker.manager.AddTask(0, 15000, 0, [&] { return AwaitGate(slowRequest, started); });
    ticker.Run(31000);  // a 30 s time-out outlasts two intervals
    EXPECT_EQ(started, 1);
    slowRequest.Open();
    ticker.Run(20);
    EXPECT_EQ(started, 2) << "overdue since 15 s, it runs as soon as the request has ended";
    // Passes go from 31020 to 45000, less than 15000 ms after the second start at 31000, so no
    // third is due.
    ticker.Run(14000);
    EXPECT_EQ(started, 2);
}

TEST(TimesTaskManager, WithinAPassJobsRunInOrderAndALaterOneWaitsForAnEarlierOne) {
    std::int64_t now = 0;
    TimesTaskManager manager([&] { return now; });
    Gate request;
    int startedA = 0;
    std::vector<std::int64_t> runsB;
    manager.AddTask(0, 0, 1, [&] { return AwaitGate(request, startedA); });
    manager.AddTask(0, 0, 1, [&] { return Record(runsB, now); });
    // Calling Tick directly keeps the pass's task in hand: it suspends inside the first job, and
    // Open resumes it inline, so the second job has run before Open returns.
    engine::Task<void> pass = manager.Tick();
    EXPECT_EQ(startedA, 1);
    EXPECT_TRUE(runsB.empty());
    request.Open();
    EXPECT_EQ(runsB.size(), 1u);
    EXPECT_TRUE(pass.IsCompleted());
}

// The unreachable co_return makes this a coroutine, so the exception is raised inside the task;
// without it the call itself would throw.
engine::Task<void> Fail() {
    throw std::runtime_error("upload refused");
    co_return;
}

TEST(TimesTaskManager, AFailingJobFailsThePassAndTheRestRunInTheNextOne) {
    Ticker ticker;
    std::vector<std::int64_t> runs;
    int failures = 0;
    ticker.manager.AddTask(0, 1000, 0, [&] {
        ++failures;
        return Fail();
    });
    ticker.manager.AddTask(0, 0, 1, [&] { return Record(runs, ticker.now); });
    engine::ScopedLogCapture capture;
    ticker.Run(20);
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(capture.Contains("Task pass failed: upload refused"));
    ticker.Run(20);
    EXPECT_EQ(runs, std::vector<std::int64_t>{20});
    // Passes go from 40 to 1020, so the failing job, first run at 0, comes due once more at 1000.
    ticker.Run(1000);
    EXPECT_EQ(failures, 2) << "the failed job keeps its own schedule";
}

TEST(TimesTaskManager, AJobThatThrowsBeforeReturningATaskIsCountedAndLogged) {
    Ticker ticker;
    int calls = 0;
    // With no co_return or co_await this is a plain function, so the throw reaches its caller in
    // place of a task.
    ticker.manager.AddTask(0, 0, 1, [&]() -> engine::Task<void> {
        ++calls;
        throw std::runtime_error("no task");
    });
    engine::ScopedLogCapture capture;
    ticker.Run(100);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(capture.Contains("no task"));
    EXPECT_EQ(ticker.manager.TaskCount(), 0u);
}

TEST(TimesTaskManager, AMissingFunctionIsRefusedAndLogged) {
    Ticker ticker;
    engine::ScopedLogCapture capture;
    std::function<engine::Task<void>()> missing;
    try {
        ticker.manager.AddTask(0, 0, 1, missing);
        ADD_FAILURE() << "accepted a missing function";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "The parameter func cannot be null.");
    }
    EXPECT_TRUE(capture.Contains("The parameter func cannot be null."));
    EXPECT_EQ(ticker.manager.TaskCount(), 0u);
}

// The numbers are taken by value, so the coroutine holds its own copies; only total must outlive
// it.
engine::Task<void> Sum(int& total, int a, int b, int c, int d) {
    total += a + b + c + d;
    co_return;
}

TEST(TimesTaskManager, StoredArgumentsReachTheFunction) {
    Ticker ticker;
    int total = 0;
    const std::string id = ticker.manager.AddTask(
        0, 0, 1, std::function<engine::Task<void>(int, int, int, int)>([&](int a, int b, int c, int d) {
            return Sum(total, a, b, c, d);
        }),
        1, 2, 3, 4);
    EXPECT_EQ(id.size(), 36u);
    ticker.Run(20);
    EXPECT_EQ(total, 10);
}

}  // namespace
}  // namespace QuorexCloud
