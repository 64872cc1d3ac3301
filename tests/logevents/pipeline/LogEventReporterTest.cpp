/*
 * Covers the LogEventReporter pipeline from logging to delivery: intercepts run by order and may
 * add events or change parameters, and the results then go to each reporter in turn, with renaming
 * and whitelisted common parameters applied. Scripted intercepts and recording reporters stand at
 * both ends, so tests can inject failures and compare exact deliveries. The first events are also
 * kept and replayed to reporters that register later. A failing intercept costs the whole event, a
 * failing reporter only its own delivery, and both show up in the log lines captured by the
 * fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "logevents/TaskTestSupport.h"
#include "logevents/common/DependencyContainer.h"
#include "logevents/common/EngineLogger.h"
#include "logevents/common/IocContainer.h"
#include "logevents/pipeline/LogEventReporter.h"
#include "logevents/pipeline/PipelineFixtures.h"

namespace QuorexCloud {
namespace {

using namespace testing_support;

// A pipeline of its own (own replay list) with a real logger registered, so log lines can be checked.
class PipelineTest : public testing::Test {
  protected:
    // The container comes first because the logger is registered into it, and the pipeline is
    // built once both are in place.
    void SetUp() override {
        IocContainer::SetContainer(std::make_shared<DependencyContainer>());
        IocContainer::RegisterInstance<ILogger, EngineLogger>(std::make_shared<EngineLogger>());
        pipeline = std::make_unique<LogEventReporter>();
    }
    // Runs before the fixture's members are destroyed, so the pipeline outlives the container it
    // was used with.
    void TearDown() override { IocContainer::SetContainer(nullptr); }

    // For calls that can finish at once; a call that has to wait on a gate is begun with Start
    // instead.
    void Log(const std::string& name, EventParametersPtr parameters = nullptr) {
        AwaitNow<void>(pipeline->Log(name, std::move(parameters)));
    }

    // Registration already replays the kept events, so the returned reporter may hold deliveries
    // before the test logs anything more. Without a whitelist it gets no common parameters.
    std::shared_ptr<RecordingReporter> AddReporter(const std::string& name,
                                                   std::vector<std::string> whitelist = {},
                                                   StringMap eventNames = {}, StringMap parameterNames = {}) {
        auto reporter = std::make_shared<RecordingReporter>(name);
        pipeline->AddEventReporter(reporter, std::move(whitelist), std::move(eventNames),
                                   std::move(parameterNames));
        return reporter;
    }

    // Begins capturing when the fixture is constructed, before SetUp, and is destroyed after the
    // pipeline because it is declared first.
    engine::ScopedLogCapture capture;
    std::unique_ptr<LogEventReporter> pipeline;
};

TEST_F(PipelineTest, InterceptsRunByOrderAndDerivedEventsFeedOnlyLaterIntercepts) {
    std::vector<std::string> calls;
    // calls is captured by reference to collect from all intercepts, but who must be copied into
    // the inner lambda, since the parameter is gone once recordAs returns.
    auto recordAs = [&calls](std::string who) {
        return [&calls, who](std::string name, EventParametersPtr parameters) {
            calls.push_back(who + ":" + name);
            return PassThrough(std::move(name), std::move(parameters));
        };
    };
    // Added first but with the highest order, so it has to run last.
    pipeline->AddIntercept(std::make_shared<ScriptedIntercept>("counter", 100, recordAs("counter")));
    pipeline->AddIntercept(std::make_shared<ScriptedIntercept>("asset", 10, recordAs("asset")));
    pipeline->AddIntercept(std::make_shared<ScriptedIntercept>(
        "group", 50, [&calls](std::string name, EventParametersPtr parameters) -> engine::Task<EventMap> {
            calls.push_back("group:" + name);
            EventMap result;
            result.emplace(name, parameters);
            // "x_g_v" is seen by "late50" and "counter", which come later, but not by "asset" or
            // by "group" itself; that keeps an intercept from deriving from its own output.
            result.emplace(name + "_g_v", parameters);
            co_return result;
        }));
    // Has the same order as "group", so registration order decides and it runs second.
    pipeline->AddIntercept(std::make_shared<ScriptedIntercept>("late50", 50, recordAs("late50")));
    // A null intercept is ignored: the expected calls are the same as without it.
    pipeline->AddIntercept(nullptr);

    Log("x");

    const std::vector<std::string> expected{"asset:x",      "group:x",   "late50:x",
                                            "late50:x_g_v", "counter:x", "counter:x_g_v"};
    EXPECT_EQ(calls, expected);
}

TEST_F(PipelineTest, ANamesakeInterceptReplacesTheOldOneAndGoesAfterEqualOrders) {
    std::vector<std::string> calls;
    auto recordAs = [&calls](std::string who) {
        return [&calls, who](std::string name, EventParametersPtr parameters) {
            calls.push_back(who);
            return PassThrough(std::move(name), std::move(parameters));
        };
    };
    pipeline->AddIntercept(std::make_shared<ScriptedIntercept>("a", 5, recordAs("a-old")));
    pipeline->AddIntercept(std::make_shared<ScriptedIntercept>("b", 5, recordAs("b")));
    pipeline->AddIntercept(std::make_shared<ScriptedIntercept>("a", 5, recordAs("a-new")));

    Log("x");

    // The replacement doesn't inherit the old place: "a" was registered before "b", but its
    // successor with the same order now runs after it.
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a-new"}));
}

TEST_F(PipelineTest, ReportersGetTheEnlargedEventThenItsDerivedEventsOneReporterAtATime) {
    pipeline->AddIntercept(std::make_shared<ScriptedIntercept>(
        "enlarge", 10, [](std::string name, EventParametersPtr parameters) -> engine::Task<EventMap> {
            // Changes the map in place, and "spin" and "spin_1" point to that same map, so both
            // are delivered with "assets". "spin_2" has its own map and doesn't get it.
            AddParameter(*parameters, "assets", "[]");
            EventMap result;
            result.emplace(name, parameters);
            result.emplace(name + "_1", parameters);
            // A separate map for an existing event: only the names it lacks are merged.
            result.emplace(name + "_2", Params({{"own", "2"}}));
            co_return result;
        }));
    pipeline->AddIntercept(std::make_shared<ScriptedIntercept>(
        "merge", 20, [](std::string name, EventParametersPtr parameters) -> engine::Task<EventMap> {
            EventMap result;
            result.emplace(name, parameters);
            if (name == "spin") {
                // "spin_2" already exists by now. Its "own" keeps the value "2" and only "extra"
                // is added, as the expected deliveries show.
                result.emplace("spin_2", Params({{"own", "overwritten?"}, {"extra", "e"}}));
            }
            co_return result;
        }));
    auto first = AddReporter("first");
    auto second = AddReporter("second");
    Log("spin", Params({{"level", "3"}}));

    const std::vector<Delivered> expected{
        {"spin", {{"level", "3"}, {"assets", "[]"}}},
        {"spin_1", {{"level", "3"}, {"assets", "[]"}}},
        {"spin_2", {{"own", "2"}, {"extra", "e"}}},
    };
    EXPECT_EQ(first->received, expected);
    EXPECT_EQ(second->received, expected);
    const auto lines = capture.Lines();
    std::vector<std::string> deliveries;
    for (const auto& line : lines) {
        // The pipeline writes other lines as well, so only the delivery lines are kept for
        // checking the order.
        if (line.text.starts_with("Log event to: ")) {
            deliveries.push_back(line.text);
        }
    }
    // The first reporter gets all three events before the second gets one.
    EXPECT_EQ(deliveries,
              (std::vector<std::string>{
                  "Log event to: first, event name: spin", "Log event to: first, event name: spin_1",
                  "Log event to: first, event name: spin_2", "Log event to: second, event name: spin",
                  "Log event to: second, event name: spin_1", "Log event to: second, event name: spin_2"}));
    EXPECT_TRUE(capture.Contains("[LogEvent]: Log event: spin"));
}

TEST_F(PipelineTest, AFailingInterceptDropsThatEventWithAnErrorLineAndLaterEventsStillFlow) {
    bool failNext = true;
    pipeline->AddIntercept(std::make_shared<ScriptedIntercept>(
        "flaky", 10, [&failNext](std::string name, EventParametersPtr parameters) -> engine::Task<EventMap> {
            // This lambda is no coroutine, so the exception leaves the call itself before there is
            // a task to await.
            if (failNext) {
                failNext = false;
                throw std::runtime_error("counter storage offline");
            }
            return PassThrough(std::move(name), std::move(parameters));
        }));
    bool faultAsync = true;
    pipeline->AddIntercept(std::make_shared<ScriptedIntercept>(
        "faulted", 20,
        [&faultAsync](std::string name, EventParametersPtr parameters) -> engine::Task<EventMap> {
            // "first" never gets this far because "flaky" already failed, so the flag is still set
            // when "second" arrives. Both were logged with null parameters, so the dereference
            // below relies on the pipeline handing intercepts a real map.
            if (faultAsync) {
                faultAsync = false;
                // Fails inside the task rather than on the call.
                AddParameter(*parameters, "dup", "1");
                AddParameter(*parameters, "dup", "2");
            }
            co_return EventMap{{name, parameters}};
        }));
    auto reporter = AddReporter("only");

    Log("first");
    Log("second");
    Log("third");

    // Each flag is cleared before its failure, so "third" is the first event to pass both
    // intercepts.
    EXPECT_EQ(Names(reporter->received), (std::vector<std::string>{"third"}));
    EXPECT_TRUE(capture.Contains(
        "[LogEvent]: Event first dropped: intercept flaky failed on first: counter storage offline"));
    EXPECT_TRUE(
        capture.Contains("[LogEvent]: Event second dropped: intercept faulted failed on second: "
                         "An item with the same key has already been added. Key: dup"));
}

TEST_F(PipelineTest, AFailingReporterIsLoggedAndEveryoneElseStillReceives) {
    auto flaky = AddReporter("flaky");
    // The reporter fails for "a" and doesn't record it, which is why its list holds just "b".
    flaky->failOn = {"a"};
    auto steady = AddReporter("steady");

    Log("a");
    Log("b");

    EXPECT_EQ(Names(flaky->received), (std::vector<std::string>{"b"}));
    EXPECT_EQ(Names(steady->received), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(capture.Contains("[LogEvent]: send failed for a"));
}

TEST_F(PipelineTest, CommonParametersFollowEachReportersWhitelistAndNameMaps) {
    // "abGroups" is on no whitelist here, so it must reach neither reporter.
    pipeline->ReplaceCommonEventParameters({{"organic", "true"}, {"abGroups", "[]"}});
    auto server =
        AddReporter("server", {"organic", "controlDataVersion"}, {{"spin_", "s"}}, {{"lvl", "level"}});
    auto plain = AddReporter("plain");

    // Set after the reporters were added and still delivered, so common parameters are not fixed
    // at registration.
    pipeline->SetCommonEventParameter("controlDataVersion", "7");
    // An empty replacement changes nothing: "organic" and "controlDataVersion" are both still
    // delivered below.
    pipeline->ReplaceCommonEventParameters({});
    Log("spin_start", Params({{"lvl", "3"}}));

    // The event name map works on prefixes: "spin_" mapped to "s" turns "spin_start" into
    // "s_start", with the underscore kept. The parameter "lvl" becomes "level" by the other map.
    EXPECT_EQ(server->received,
              (std::vector<Delivered>{
                  {"s_start", {{"organic", "true"}, {"controlDataVersion", "7"}, {"level", "3"}}}}));
    EXPECT_EQ(plain->received, (std::vector<Delivered>{{"spin_start", {{"lvl", "3"}}}}));
}

TEST_F(PipelineTest, ParameterCollisionsFailOnlyTheReporterThatHasThem) {
    pipeline->ReplaceCommonEventParameters({{"organic", "true"}});
    auto withCommon = AddReporter("withCommon", {"organic"});
    auto renaming = AddReporter("renaming", {}, {}, {{"a", "same"}, {"b", "same"}});
    auto plain = AddReporter("plain");

    // The event's own "organic" meets the common one only at the reporter whose whitelist lets
    // that one through.
    Log("e", Params({{"organic", "false"}}));
    // Both "a" and "b" are renamed to "same", so the clash appears only after renaming and only at
    // that reporter.
    Log("f", Params({{"a", "1"}, {"b", "2"}}));

    EXPECT_EQ(Names(withCommon->received), (std::vector<std::string>{"f"}));
    EXPECT_EQ(Names(renaming->received), (std::vector<std::string>{"e"}));
    EXPECT_EQ(Names(plain->received), (std::vector<std::string>{"e", "f"}));
    EXPECT_TRUE(
        capture.Contains("[LogEvent]: An item with the same key has already been added. Key: organic"));
    EXPECT_TRUE(capture.Contains("[LogEvent]: An item with the same key has already been added. Key: same"));
}

TEST_F(PipelineTest, LateReportersGetTheFirst31EventsReplayedWithoutDerivedEvents) {
    // Writes "seen" into the map it was handed, which for events logged with parameters is the
    // very map kept for replay.
    pipeline->AddIntercept(std::make_shared<ScriptedIntercept>(
        "derive", 10, [](std::string name, EventParametersPtr parameters) -> engine::Task<EventMap> {
            (*parameters)["seen"] = "yes";
            co_return EventMap{{name, parameters}, {name + "_derived", parameters}};
        }));
    auto early = AddReporter("early");
    for (int i = 1; i <= 40; ++i) {
        Log("e" + std::to_string(i), i == 1 ? nullptr : Params({{"i", std::to_string(i)}}));
    }
    // 40 logged events, each with one derived event.
    ASSERT_EQ(early->received.size(), 80u);

    auto late = AddReporter("late");

    // Only logged events are kept, and only the first 31, so the late reporter sees neither
    // derived events nor e32 to e40.
    ASSERT_EQ(late->received.size(), 31u);
    // "e1" was logged without a map. The intercept's "seen" went into a map made for that call, so
    // the replay doesn't show it, unlike for "e2".
    EXPECT_EQ(late->received.front(), (Delivered{"e1", {}})) << "a null map is replayed as no parameters";
    EXPECT_EQ(late->received[1], (Delivered{"e2", {{"i", "2"}, {"seen", "yes"}}}))
        << "what an intercept added in place is replayed";
    EXPECT_EQ(late->received.back().name, "e31");
    EXPECT_TRUE(capture.Contains("[LogEvent]:  Send pending event:e31 to late"));
    EXPECT_FALSE(capture.Contains("Send pending event:e32 "));

    // A namesake replaces the registered reporter, goes last, and gets the replay again.
    auto earlyAgain = AddReporter("early");
    // The list is full and isn't used up by a replay, so the second late registration gets the
    // same 31 events.
    EXPECT_EQ(earlyAgain->received.size(), 31u);
    Log("after");
    EXPECT_EQ(early->received.size(), 80u) << "the replaced reporter gets nothing more";
    EXPECT_EQ(late->received.back().name, "after_derived");
    EXPECT_EQ(earlyAgain->received.back().name, "after_derived");
}

TEST_F(PipelineTest, AReplayThatFailsIsLoggedAndTheRestOfTheReplayGoesOn) {
    // No reporter exists yet, but the events are kept all the same and come back at registration.
    Log("a");
    Log("b");
    auto reporter = std::make_shared<RecordingReporter>("picky");
    // Has to be set before registration, because the replay happens inside AddEventReporter; that
    // is why the AddReporter helper isn't used here.
    reporter->failOn = {"a"};

    pipeline->AddEventReporter(reporter);

    EXPECT_EQ(Names(reporter->received), (std::vector<std::string>{"b"}));
    EXPECT_TRUE(capture.Contains("[LogEvent]: send failed for a"));
}

TEST_F(PipelineTest, CallsWaitingOnAnInterceptDoNotBlockOrCorruptOtherCalls) {
    Gate gate;
    pipeline->AddIntercept(std::make_shared<ScriptedIntercept>(
        "slow", 10, [&gate](std::string name, EventParametersPtr parameters) -> engine::Task<EventMap> {
            if (name == "slow") {
                co_await gate.Wait();
            }
            co_return EventMap{{name, parameters}};
        }));
    auto first = AddReporter("first");

    // Starts the call without waiting for it, so it stays suspended at the gate while the test
    // goes on.
    auto waiting = Start<void>(pipeline->Log("slow", nullptr));
    Log("fast");
    auto second = AddReporter("second");  // registered while "slow" waits
    ASSERT_FALSE(waiting->done);
    EXPECT_EQ(Names(first->received), (std::vector<std::string>{"fast"}));

    // Resumes the waiting call at once; the checks right after it depend on that.
    gate.Open();

    ASSERT_TRUE(waiting->done);
    EXPECT_EQ(waiting->error, nullptr);
    EXPECT_EQ(Names(first->received), (std::vector<std::string>{"fast", "slow"}));
    // "slow" is kept when it is logged, before its intercept finishes, so the replay already has
    // it ahead of "fast". The reporters are looked up at delivery, so "second" then gets the live
    // "slow" as well.
    EXPECT_EQ(Names(second->received), (std::vector<std::string>{"slow", "fast", "slow"}))
        << "replay of both kept events, then the live delivery";
}

}  // namespace
}  // namespace QuorexCloud
