#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Template.h"
#include "engine/storage/ChildProcess.h"
#include "engine/storage/Files.h"
#include "engine/storage/TempFolder.h"
#include "framework/core/json/MiJSON.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/saver/SaverFormats.h"
#include "framework/core/saver/SaverManager.h"
#include "framework/core/tool/DeviceStorage.h"

namespace Vrel {
namespace {

// A record whose every part follows from its step, so a torn or mixed file shows: the padding's
// length and letter both depend on the step.
struct Ledger : SaverData {
    int step = 0;
    std::string padding;

    static std::string PaddingFor(int pStep) {
        return std::string(static_cast<std::size_t>(pStep % 7 + 1) * 30000,
                           static_cast<char>('a' + pStep % 26));
    }
    MiJSONValue ToJson() const override {
        MiJSONObject object;
        object.Set("step", step);
        object.Set("padding", padding);
        return object;
    }
    void FromJson(const MiJSONValue& pJson) override {
        const auto* number = pJson["step"].As<std::int64_t>();
        const auto* text = pJson["padding"].As<std::string>();
        if (number == nullptr || text == nullptr) {
            throw std::runtime_error("not a ledger");
        }
        step = static_cast<int>(*number);
        padding = *text;
    }
};

constexpr const char* kKillKey = "kq_7zmdra";
constexpr int kKillNodes = 2000;

// Keeps writing every saver, one step at a time, reporting each step once all its writes returned.
void WriteLedgersForever(const std::filesystem::path& pFolder,
                         const engine::testing::ChildProcess::Report& pReport) {
    engine::World world;
    LumbraApp::Attach(world);
    world.LoadScene(engine::Template::Parse(R"({ "name": "Scene" })", "scenes/Kill.json"));
    const DeviceStorage::Binding binding(nullptr, pFolder, kKillKey);
    SaverManager& saver = LumbraApp::Saver();
    auto plain = saver.Load<Ledger>("plain", SaverType::File);
    auto scrambled = saver.Load<Ledger>("scrambled", SaverType::Encraypted);
    std::vector<engine::GameObject*> nodes;
    for (int i = 0; i < kKillNodes; ++i) {
        nodes.push_back(&world.CreateObject("node"));
    }
    saver.LoadTransform("pose", nodes);
    for (int step = plain->step + 1;; ++step) {
        plain->step = scrambled->step = step;
        plain->padding = scrambled->padding = Ledger::PaddingFor(step);
        for (engine::GameObject* node : nodes) {
            node->GetTransform().SetLocalPosition({static_cast<float>(step), 0, 0});
        }
        saver.SaveAll();
        pReport(step);
    }
}

// The step a file holds, checked whole; -1 (with a test failure) when it is not one whole step.
int KilledStepOf(const std::filesystem::path& pFolder, const std::string& pName, SaverType pType) {
    SaverManager& saver = LumbraApp::Saver();
    engine::ScopedLogCapture log;
    const auto ledger = saver.Load<Ledger>(pName, pType);
    EXPECT_FALSE(log.Contains("JsonServer Load Error")) << pName << " did not read";
    EXPECT_FALSE(std::filesystem::exists(pFolder / "ilcache" / (pName + ".jss.damaged")));
    EXPECT_EQ(ledger->padding, Ledger::PaddingFor(ledger->step)) << pName << " is mixed";
    return ledger->padding == Ledger::PaddingFor(ledger->step) ? ledger->step : -1;
}

// The child is killed with SIGKILL at random moments while it writes; after each kill every saver
// file holds one whole step, the last one reported or the one being written.
TEST(SaverKill, AKilledWriterLeavesEveryFileOldOrNewNeverTorn) {
    engine::testing::TempFolder folder;
    std::mt19937 random(20261225);
    int lastReported = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int killAfter = std::uniform_int_distribution<int>(1, 25)(random);
        const auto killed = engine::testing::RunAndKill(
            [&](const engine::testing::ChildProcess::Report& report) {
                WriteLedgersForever(folder.Path(), report);
            },
            killAfter, std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        ASSERT_FALSE(killed.stoppedEarly) << "the writer stopped on its own";
        lastReported = killed.lastReport.value_or(lastReported);

        engine::World world;
        LumbraApp::Attach(world);
        world.LoadScene(engine::Template::Parse(R"({ "name": "Scene" })", "scenes/Check.json"));
        const DeviceStorage::Binding binding(nullptr, folder.Path(), kKillKey);
        for (const auto& [name, type] :
             {std::pair{"plain", SaverType::File}, {"scrambled", SaverType::Encraypted}}) {
            const int step = KilledStepOf(folder.Path(), name, type);
            EXPECT_TRUE(step == lastReported || step == lastReported + 1) << name << " holds step " << step;
        }
        const std::string pose = engine::ReadFile(folder.Path() / "ilcache" / "pose.jss");
        const auto records = ParseTransformFile(pose, "pose.jss");
        ASSERT_EQ(records.size(), static_cast<std::size_t>(kKillNodes));
        const float step = records.front().postion.x;
        EXPECT_TRUE(step == static_cast<float>(lastReported) || step == static_cast<float>(lastReported + 1));
        for (const SaverTranformData& record : records) {
            ASSERT_EQ(record.postion.x, step) << "nodes from two steps in one file";
        }
        // The next writer goes on from the plain file's step.
        LumbraApp::Detach();
    }
}

}  // namespace
}  // namespace Vrel
