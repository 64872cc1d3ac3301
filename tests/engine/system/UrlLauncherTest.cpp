/*
 * Checks which addresses the launcher agrees to open, and how an agreed address reaches the
 * program that opens it. The first two tests start no process: one calls the refusal check
 * directly, the other reads back what a headless launcher recorded. The fixture's tests install an
 * opener that runs a real program, and one learns what a small shell script received from a file
 * the script leaves in a temporary folder. Whether the program could be started is known from the
 * result at once, while the end of its run is noticed as the world steps.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "engine/system/UrlLauncher.h"

namespace engine {
namespace {

TEST(UrlLauncher, OnlyWebAddressesWithAHostInPrintableAsciiAreOpened) {
    struct Case {
        std::string url;
        bool allowed;
    };
    // The refusals run from a wrong or missing scheme, through an empty host, to a space, a
    // newline and UTF-8 bytes beyond ASCII. The last address is well formed but 8220 characters
    // long, so its length alone gets it refused.
    const std::vector<Case> cases = {
        {"https://example.com/login?appId=1&url=lumbra%3A%2F%2Flogin", true},
        {"HTTP://127.0.0.1:8080/", true},
        {"http://x", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"lumbra://login", false},
        {"--help", false},
        {"https://", false},
        {"https:///path", false},
        {"http://?q", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--new-window", false},
        {"https://example.com/caf\xC3\xA9", false},
        {"https://example.com/" + std::string(8200, 'a'), false},
    };
    for (const Case& c : cases) {
        // An empty string from the check means the address is allowed. The message is cut to 60
        // characters so that the overlong case does not flood the output.
        EXPECT_EQ(UrlRefusal(c.url).empty(), c.allowed) << c.url.substr(0, 60);
    }
    EXPECT_NE(UrlRefusal("ftp://example.com").find("only http and https"), std::string::npos);
}

TEST(UrlLauncher, HeadlessRecordsWhatItWouldOpenAndRefusesTheRest) {
    World world;
    UrlLauncher& launcher = world.Get<UrlLauncher>();
    EXPECT_TRUE(launcher.OpenUrl("https://example.com/a?b=c").opened);
    const UrlLauncher::Result refused = launcher.OpenUrl("file:///etc/passwd");
    EXPECT_FALSE(refused.opened);
    EXPECT_NE(refused.error.find("only http and https"), std::string::npos);
    EXPECT_EQ(launcher.Recorded(), std::vector<std::string>{"https://example.com/a?b=c"});
}

// The opener's program stands in for xdg-open: it writes its argument count and arguments.
class ProgramUrlOpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() / ("lumbra-url-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        program = folder / "fake-open";
        // The script writes under a temporary name and then renames the file, because a reader
        // that waits for the final name could otherwise find it half written.
        std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << (folder / "args").string()
                               << ".tmp\"\nmv \"" << (folder / "args").string() << ".tmp\" \""
                               << (folder / "args").string() << "\"\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Polls every 10 ms, for at most 20 s, because the script runs as a separate process. After a
    // timeout there is no file to read and the text comes back empty, so the caller's comparison
    // fails.
    std::string WaitForArguments() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(folder / "args") && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::stringstream read;
        read << std::ifstream(folder / "args").rdbuf();
        return read.str();
    }

    std::filesystem::path folder;
    std::filesystem::path program;
};

TEST_F(ProgramUrlOpenerTest, TheAddressIsTheProgramsOneArgumentNeverShellText) {
    World world;
    auto opener = std::make_unique<ProgramUrlOpener>(program.string());
    // Ownership moves to the launcher two lines down, so this reference is what the test uses
    // later to ask about running programs.
    ProgramUrlOpener& running = *opener;
    world.Get<UrlLauncher>().SetOpener(std::move(opener));
    const std::string url = "https://example.com/?a=$(touch%20pwned);b=`id`&c='d'";
    EXPECT_TRUE(world.Get<UrlLauncher>().OpenUrl(url).opened);
    EXPECT_EQ(WaitForArguments(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
    // The arguments file can appear before the script's process has ended, so the count is polled
    // too, with a limit that keeps a stuck run from hanging the test.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (running.Running() > 0 && std::chrono::steady_clock::now() < until) {
        world.Step(1.0 / 60.0);  // the frame collects the run once it ends
    }
    EXPECT_EQ(running.Running(), 0u);
}

TEST_F(ProgramUrlOpenerTest, AMissingProgramIsAFailureSaidAsOne) {
    World world;
    // The folder exists but holds no such file, so the start itself fails, and the call that asked
    // for it must say so.
    world.Get<UrlLauncher>().SetOpener(std::make_unique<ProgramUrlOpener>((folder / "none").string()));
    const UrlLauncher::Result result = world.Get<UrlLauncher>().OpenUrl("https://example.com/");
    EXPECT_FALSE(result.opened);
    EXPECT_NE(result.error.find("cannot start"), std::string::npos);
}

}  // namespace
}  // namespace engine
