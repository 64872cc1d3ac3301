#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>

#include "engine/storage/ChildProcess.h"
#include "engine/storage/Files.h"
#include "engine/storage/TempFolder.h"
#include "game/boot/GameProgram.h"
#include "sdk/crash/BuildId.h"

namespace lumbra {
namespace {

using engine::testing::ChildProcess;
using engine::testing::TempFolder;

// Runs the game headless in a child until frame `frames`, where `atFrame` runs; returns the
// child's wait status.
int RunGameChild(const GameCommandLine& line, int frames, void (*atFrame)()) {
    ChildProcess child([&](const ChildProcess::Report&) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        int frame = 0;
        RunGame(line, [&](engine::World&) {
            if (++frame == frames) {
                atFrame();
            }
        });
    });
    return child.Wait();
}

std::vector<std::filesystem::path> Files(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::exists(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            files.push_back(entry.path());
        }
    }
    return files;
}

// The game dies of a crash; its next start sends the report through the crash adapter (to the
// stand-in's "sent" folder), with the build's id and the app id of the settings; the start after
// that sends nothing more.
TEST(GameCrashReport, ACrashedGameIsReportedOnceAtItsNextStart) {
    TempFolder folder;
    GameCommandLine line;
    line.headless = true;
    line.dataDir = folder.Path().string();
    line.assetsDir = std::string(LUMBRA_SOURCE_DIR) + "/assets";

    const int crashed = RunGameChild(line, 30, [] { ::raise(SIGSEGV); });
    ASSERT_TRUE(WIFSIGNALED(crashed)) << "status " << crashed;
    EXPECT_EQ(WTERMSIG(crashed), SIGSEGV);
    ASSERT_EQ(Files(folder / "crash/pending").size(), 1u);
    EXPECT_TRUE(Files(folder / "crash/sent").empty());

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        const int quit = RunGameChild(line, 30, [] { RequestGameQuit(); });
        ASSERT_TRUE(WIFEXITED(quit)) << "status " << quit;
        EXPECT_EQ(WEXITSTATUS(quit), 0);
        EXPECT_TRUE(Files(folder / "crash/pending").empty());
        const auto sent = Files(folder / "crash/sent");
        ASSERT_EQ(sent.size(), 1u) << "sent once";
        const std::string report = engine::ReadFile(sent[0]);
        EXPECT_NE(report.find("\nbuild: " + std::string(sdk::crash::BuildId()) + "\n"), std::string::npos)
            << report;
        EXPECT_NE(report.find("\napp: dev-bugly-app-id\n"), std::string::npos) << report;
        EXPECT_NE(report.find("\nsignal: 11 SIGSEGV\n"), std::string::npos) << report;
    }
}

}  // namespace
}  // namespace lumbra
