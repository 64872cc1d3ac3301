/*
 * Follows logged events from the client to the reference service and counts what arrives there.
 * The first test uses a full session and checks which events are sent and which parameters go with
 * them. The second drives the reporter alone through many short runs that share one settings file,
 * which is what carries unsent events from one run to the next. Both judge by the service's stored
 * events, not by the client's own view.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "engine/storage/KeyValueStore.h"
#include "logevents/common/EngineLocalStorage.h"
#include "service/json/JsonFields.h"
#include "service/reporting/ReporterRig.h"
#include "service/support/ServiceRun.h"

namespace QuorexCloud {
namespace {

int Count(const std::vector<lumbra::server::StoredEvent>& events, const std::string& name) {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [&](const auto& event) { return event.eventName == name; }));
}

TEST(EventDelivery, TheSessionSendsItsConfiguredEventsOnceWithItsParameters) {
    auto service = StartReferenceService();
    DeviceFolder folder;
    ServiceRun run(folder, service->BaseUrl(), "device-A");
    // Logged before any configuration is known, so the session has to hold the event and replay it
    // once it can tell which names to send.
    run.Session().LogEvent("spin_early");
    // The shipped configuration and then the fetched one are both applied: one reporter serves both.
    run.StartInit(R"({"ControlDataVersion":1,"ControlData":"shipped","QuorexEvents":["spin_"]})");
    ASSERT_TRUE(run.WaitForSuccess());
    // Version 1 is the shipped configuration and 4 the fetched one. Waiting for 4 matters because
    // the version is sent with the event and checked below.
    ASSERT_TRUE(run.StepUntil([&] { return run.Session().Config()->ControlDataVersion == 4; }, 5.0));
    auto added = run.Session().AddAsset("Coin", 120);
    // The balance must be in place before spin_start is logged, since the event carries the assets
    // as they stand at that moment.
    ASSERT_TRUE(run.StepUntil([&] { return added.IsCompleted(); }, 5.0));
    auto parameters = std::make_shared<EventParameters>();
    (*parameters)["level"] = "3";
    run.Session().LogEvent("spin_start", parameters);
    run.Session().LogEvent("other");

    ASSERT_TRUE(run.StepUntil([&] { return Count(service->StoredEvents(), "spin_start") == 1; }, 40.0));
    // Goes on stepping after the first arrival, so that a second copy would have time to show up
    // in the counts.
    run.Step(16.0);
    const auto events = service->StoredEvents();
    EXPECT_EQ(Count(events, "spin_early"), 1) << "replayed to one reporter only";
    EXPECT_EQ(Count(events, "spin_start"), 1);
    EXPECT_EQ(Count(events, "other"), 0);
    // The result is dereferenced unchecked; the wait above has already established that a
    // spin_start is stored.
    const auto start = std::find_if(events.begin(), events.end(),
                                    [](const auto& event) { return event.eventName == "spin_start"; });
    EXPECT_EQ(start->accountId, run.Successes.at(0));
    EXPECT_EQ(start->appId, TestCredentials::AppId);
    // The parameters are strings throughout: "4" and "false", and even abGroups and assets, which
    // are JSON text inside JSON and need a second parse.
    const Json sent = Json::parse(start->parametersJson);
    EXPECT_EQ(sent["level"], "3");
    EXPECT_EQ(sent["controlDataVersion"], "4");
    EXPECT_EQ(sent["organic"], "false") << "the reference service counts new players as not organic";
    EXPECT_EQ(sent["abGroups"].get<std::string>().substr(0, 22), R"([{"Name":"ButtonColor")");
    // The configuration names the asset parameter: every event carries the balances as they were.
    EXPECT_EQ(Json::parse(sent["assets"].get<std::string>()),
              Json::parse(R"([{"Code":"Coin","Value":120}])"));
}

// Runs that end at random points (between appends, or with an upload on the wire whose reply is
// never read) over one settings file: the service ends with every event, counted by its
// sequence number, and an id sent twice is stored once.
TEST(EventDelivery, RunsEndingAtRandomPointsLoseNoEvent) {
    auto service = StartReferenceService();
    DeviceFolder folder;
    // A fixed seed, so the same random choices come up on each execution.
    std::mt19937 random(19);
    constexpr int kEvents = 10'000;
    int next = 0;
    int runs = 0;
    while (next < kEvents) {
        // Storage and rig are rebuilt in each round and destroyed at its end, so a new run knows
        // only what the settings file holds.
        auto storage = std::make_shared<EngineLocalStorage>(
            std::make_shared<engine::KeyValueStore>(folder.SettingsFile()));
        ReporterRig rig(service->BaseUrl(), storage);
        rig.Start({"e"});
        // A run logs 1 to 2500 events, capped at the total.
        const int last = std::min(kEvents, next + std::uniform_int_distribution(1, 2500)(random));
        while (next < last) {
            const int burst = std::uniform_int_distribution(1, 60)(random);
            for (int i = 0; i < burst && next < last; ++i) {
                rig.Log("e", {{"seq", std::to_string(next++)}});
            }
            // Moves the clock by 0 to 4000 in steps of 500. With 0, the next burst follows without
            // any time passing.
            rig.Run(std::uniform_int_distribution(0, 8)(random) * 500, 500);
        }
        ++runs;
    }
    {
        auto storage = std::make_shared<EngineLocalStorage>(
            std::make_shared<engine::KeyValueStore>(folder.SettingsFile()));
        ReporterRig rig(service->BaseUrl(), storage);
        auto& reporter = rig.Start({"e"});
        // The last run logs nothing new; it only has to empty the queue that the earlier runs left
        // behind.
        ASSERT_TRUE(rig.RunUntil([&] { return reporter.WaitingList().empty(); }, 600'000, 500));
    }
    // Four runs would be enough only if each drew the full 2500, so at least five are expected.
    EXPECT_GT(runs, 4);

    std::map<int, int> seen;
    for (const auto& event : service->StoredEvents()) {
        ++seen[std::stoi(Json::parse(event.parametersJson)["seq"].get<std::string>())];
    }
    // 10,000 distinct whole numbers with 0 as the lowest and 9999 as the highest leave no room for
    // a gap.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kEvents));
    EXPECT_EQ(seen.begin()->first, 0);
    EXPECT_EQ(seen.rbegin()->first, kEvents - 1);
    const auto twice =
        std::find_if(seen.begin(), seen.end(), [](const auto& entry) { return entry.second != 1; });
    // The message is evaluated only on failure, when twice points at an entry; on success it is
    // the end iterator and is not dereferenced.
    EXPECT_EQ(twice, seen.end()) << "seq " << twice->first << " stored " << twice->second << " times";
}

}  // namespace
}  // namespace QuorexCloud
