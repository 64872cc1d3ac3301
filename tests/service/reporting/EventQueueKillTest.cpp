#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>

#include "engine/storage/ChildProcess.h"
#include "engine/storage/KeyValueStore.h"
#include "logevents/common/EngineLocalStorage.h"
#include "service/json/JsonFields.h"
#include "service/reporting/ReporterRig.h"
#include "service/support/ServiceRun.h"

namespace QuorexCloud {
namespace {

constexpr int kEvents = 10'000;

// A run of the game's reporter over the device's settings file: logs events numbered from
// `first` in bursts, moving its clock between them (so uploads go out every 15 s), and reports
// each number once its event has been logged and stored. It ends on its own after the last one.
void LogEventsUntilKilled(const std::filesystem::path& settings, const std::string& baseUrl, int first,
                          const engine::testing::ChildProcess::Report& report) {
    auto storage = std::make_shared<EngineLocalStorage>(std::make_shared<engine::KeyValueStore>(settings));
    ReporterRig rig(baseUrl, storage);
    rig.Start({"e"});
    std::mt19937 random(static_cast<unsigned>(first));
    for (int next = first; next < kEvents;) {
        const int burst = std::uniform_int_distribution(1, 60)(random);
        for (int i = 0; i < burst && next < kEvents; ++i, ++next) {
            rig.Log("e", {{"seq", std::to_string(next)}});
            report(next);
        }
        rig.Run(std::uniform_int_distribution(0, 8)(random) * 500, 500);
    }
}

// Runs of the reporter in a child process killed with SIGKILL at random points of 10,000 events
// (between appends, in a store's commit, with an upload on the wire): once a last run has
// emptied the queue, the service holds every event. Each id is stored once; an event is logged
// twice (under two ids) only when its run was killed after storing it but before saying so.
TEST(EventQueueKill, AProcessKilledAtRandomPointsLosesNoEvent) {
    // The service's threads are stopped (joined) whenever a child is forked: a fork taken while one
    // of them holds a lock of the allocator (serving the killed run's last request, or just
    // started) leaves the child waiting on it for ever, as the sanitizer build showed. So the
    // service listens on one port throughout and is started only once each child exists; a
    // child's upload that comes first is refused and retried 15 s later. Its records stay.
    int port = 0;
    {
        auto probe = StartReferenceService();
        port = probe->Port();
    }
    auto service =
        StartReferenceService(0, [&](lumbra::server::ServiceSettings& settings) { settings.port = port; });
    service->Stop();
    const std::string baseUrl = service->BaseUrl();
    DeviceFolder folder;
    std::mt19937 random(20261225);
    std::set<int> killedAt;  // the first number each later run logs again
    int next = 0;
    int kills = 0;
    while (next < kEvents) {
        const int reports = std::uniform_int_distribution(1, 2500)(random);
        const auto pause = std::chrono::microseconds(std::uniform_int_distribution(0, 3000)(random));
        const auto round = engine::testing::RunAndKill(
            [&](const engine::testing::ChildProcess::Report& report) {
                LogEventsUntilKilled(folder.SettingsFile(), baseUrl, next, report);
            },
            reports, pause, [&] { service->Start(); });
        service->Stop();
        if (round.lastReport) {
            next = *round.lastReport + 1;
        }
        if (round.stoppedEarly) {
            ASSERT_EQ(next, kEvents) << "a run ended before its last event";
            break;
        }
        ++kills;
        killedAt.insert(next);
    }
    service->Start();
    {
        auto storage = std::make_shared<EngineLocalStorage>(
            std::make_shared<engine::KeyValueStore>(folder.SettingsFile()));
        ReporterRig rig(baseUrl, storage);
        auto& reporter = rig.Start({"e"});
        ASSERT_TRUE(rig.RunUntil([&] { return reporter.WaitingList().empty(); }, 600'000, 500));
    }
    EXPECT_GE(kills, 3);

    std::map<int, int> timesLogged;
    std::set<std::string> ids;
    for (const auto& event : service->StoredEvents()) {
        EXPECT_TRUE(ids.insert(event.id).second) << "id " << event.id << " stored twice";
        ++timesLogged[std::stoi(Json::parse(event.parametersJson)["seq"].get<std::string>())];
    }
    ASSERT_EQ(timesLogged.size(), static_cast<std::size_t>(kEvents)) << "an event is missing";
    EXPECT_EQ(timesLogged.begin()->first, 0);
    EXPECT_EQ(timesLogged.rbegin()->first, kEvents - 1);
    for (const auto& [seq, times] : timesLogged) {
        if (times != 1) {
            EXPECT_TRUE(times == 2 && killedAt.contains(seq))
                << "event " << seq << " logged " << times << " times, not at a kill";
        }
    }
}

}  // namespace
}  // namespace QuorexCloud
