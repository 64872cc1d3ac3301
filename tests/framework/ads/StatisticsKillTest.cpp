#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "engine/core/World.h"
#include "engine/resources/Template.h"
#include "engine/storage/ChildProcess.h"
#include "engine/storage/Files.h"
#include "engine/storage/TempFolder.h"
#include "framework/ads/EventReporter.h"
#include "framework/ads/ServerEventData.h"
#include "framework/ads/ServerReporter.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/tool/DeviceStorage.h"

namespace Vrel {
namespace {

// Every event's trigger follows from its step (length and letter), so a torn or mixed file shows.
std::string BatchPadding(int pStep) {
    return std::string(static_cast<std::size_t>(pStep % 7 + 1) * 200, static_cast<char>('a' + pStep % 26));
}

int StepOfEvent(const ServerEvent& pEvent) {
    return std::stoi(pEvent.eventName.substr(1));
}

std::filesystem::path BatchFileIn(const std::filesystem::path& pFolder) {
    return pFolder / ServerReporter::kLogFileName;
}

// Sends one server event per step, for ever, going on from the last step its batch file holds.
void WriteBatchForever(const std::filesystem::path& pFolder,
                       const engine::testing::ChildProcess::Report& pReport) {
    engine::World world;
    LumbraApp::Attach(world);
    world.LoadScene(engine::Template::Parse(R"({ "name": "Scene" })", "scenes/Kill.json"));
    const DeviceStorage::Binding binding(nullptr, pFolder, "kq_batchkill");
    LumbraApp::Init();
    int step = 1;
    if (const auto text = engine::ReadFileIfExists(BatchFileIn(pFolder))) {
        const ServerEventData stored = ServerEventData::FromJson(MiJSON::Deserialize(*text));
        step = stored.events.empty() ? 1 : StepOfEvent(stored.events.back()) + 1;
    }
    for (;; ++step) {
        EventReporter::Send(EventerArgs("s" + std::to_string(step)).SetTrigger(BatchPadding(step)));
        pReport(step);
    }
}

// The child is killed with SIGKILL at random moments while it rewrites its batch; after each kill
// the file holds a whole batch: the one after the last reported step or the one being written.
TEST(StatisticsBatchKill, AKilledWriterLeavesTheBatchFileOldOrNewNeverTorn) {
    engine::testing::TempFolder folder;
    std::mt19937 random(20261225);
    int lastReported = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int killAfter = std::uniform_int_distribution<int>(1, 40)(random);
        const auto killed = engine::testing::RunAndKill(
            [&](const engine::testing::ChildProcess::Report& report) {
                WriteBatchForever(folder.Path(), report);
            },
            killAfter, std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        ASSERT_FALSE(killed.stoppedEarly) << "the writer stopped on its own";
        lastReported = killed.lastReport.value_or(lastReported);
        const ServerEventData stored =
            ServerEventData::FromJson(MiJSON::Deserialize(engine::ReadFile(BatchFileIn(folder.Path()))));
        ASSERT_FALSE(stored.events.empty());
        const int last = StepOfEvent(stored.events.back());
        EXPECT_TRUE(last == lastReported || last == lastReported + 1) << "the file holds step " << last;
        for (std::size_t i = 0; i < stored.events.size(); ++i) {
            const int step = StepOfEvent(stored.events[i]);
            ASSERT_EQ(stored.events[i].trigger, BatchPadding(step)) << "event " << i << " is torn";
            ASSERT_EQ(step, last - static_cast<int>(stored.events.size() - 1 - i)) << "a step is missing";
        }
    }
}

}  // namespace
}  // namespace Vrel
