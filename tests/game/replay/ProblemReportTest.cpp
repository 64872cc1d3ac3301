/*
 * Runs the game without a window until its settings screen has written a problem report, then
 * unpacks the archive and checks it. The run is recorded because the archive is expected to hold
 * the session so far. A callback given to RunGame advances the settings steps and quits the world
 * when they are done. After that the checks read the data folder, the permissions of the file and
 * its members, and search the contents for the secret settings.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/core/World.h"
#include "engine/storage/TempFolder.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "game/boot/GameProgram.h"
#include "game/data/GameData.h"
#include "game/support/ReportFromSettings.h"

namespace lumbra {
namespace {

// The members of a ustar archive by name.
std::map<std::string, std::string> ReadTar(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string tar = bytes.str();
    std::map<std::string, std::string> members;
    // A member is a 512-byte header followed by its data, so less than a whole header left means
    // the end.
    for (std::size_t at = 0; at + 512 <= tar.size();) {
        // Reads up to the first zero byte, so a name must be shorter than its field. A block of
        // zeros, which ends an archive, gives an empty name.
        const std::string name(tar.c_str() + at);
        if (name.empty()) {
            break;
        }
        EXPECT_EQ(tar.substr(at + 257, 5), "ustar") << name;
        // The size is stored as eleven octal digits: "00000001274" is 700 bytes.
        const std::size_t size = std::stoull(tar.substr(at + 124, 11), nullptr, 8);
        members[name] = tar.substr(at + 512, size);
        // Data is padded to whole blocks: 700 bytes take (700 + 511) / 512 = 2 of them, so the
        // step is 512 + 1024. An empty member advances by its header alone.
        at += 512 + (size + 511) / 512 * 512;
    }
    return members;
}

// The real program headless, recorded: open the settings from the main screen, press "Report a
// problem", read what the screen says and what the data folder holds.
TEST(ProblemReport, TheSettingsButtonWritesOneArchiveWithoutSecretsAndSaysWhere) {
    engine::testing::TempFolder folder;
    GameCommandLine line =
        ParseGameCommandLine({"--headless", "--seed", "3", "--record", (folder / "now.rec").string()});
    ASSERT_TRUE(line.error.empty()) << line.error;
    line.dataDir = (folder / "data").string();
    line.assetsDir = std::string(LUMBRA_SOURCE_DIR) + "/assets";
    const GameLaunch launch = ResolveGameLaunch(line);
    // The game data is one instance for the process; it is reset before and after the run so that
    // no state passes between tests.
    GameData::ResetInstance();
    testing::ReportFromSettings report;
    RunGame(line, launch, nullptr, [&](engine::World& world) {
        // A bound of 7200 calls, two minutes of frames at sixty a second: a step that never
        // completes then fails the test instead of hanging it.
        if (report.FramesWaited() >= 60 * 120) {
            ADD_FAILURE() << "gave up at step " << report.StepReached();
            world.Quit();
        }
        if (report.Step(world)) {
            world.Quit();
        }
    });
    const std::string& shown = report.Shown();
    GameData::ResetInstance();

    std::vector<std::filesystem::path> reports;
    for (const auto& entry : std::filesystem::directory_iterator(launch.paths.DataDir())) {
        // With a start position of 0, rfind matches at the beginning or not at all, so this is a
        // prefix test.
        if (entry.path().filename().string().rfind("problem-report-", 0) == 0) {
            reports.push_back(entry.path());
        }
    }
    // Must stop the test here on failure, because the lines below use the first element.
    ASSERT_EQ(reports.size(), 1u) << shown;
    EXPECT_NE(shown.find(reports[0].string()), std::string::npos) << "the screen says where: " << shown;
    struct stat info {};
    ASSERT_EQ(::stat(reports[0].c_str(), &info), 0);
    // The mask drops the file type bits; what is left must be read and write for the owner and
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const std::map<std::string, std::string> members = ReadTar(reports[0]);
    // An exact count, so a member added to the report has to be considered here too.
    ASSERT_EQ(members.size(), 4u);
    EXPECT_NE(members.at("log.txt").find("Game started"), std::string::npos);
    EXPECT_NE(members.at("state.json").find("\"spin\""), std::string::npos) << "the stored player";
    EXPECT_EQ(members.at("session.rec").rfind("{", 0), 0u);
    EXPECT_NE(members.at("session.rec").find("lumbra-recording"), std::string::npos);
    EXPECT_NE(members.at("settings.json").find(launch.settings.appId), std::string::npos);
    std::string everything;
    for (const auto& [name, bytes] : members) {
        everything += bytes;
    }
    for (const std::string& secret :
         {launch.settings.appKey, launch.settings.saverKey, launch.settings.signingPrefix}) {
        EXPECT_EQ(everything.find(secret), std::string::npos) << "a secret in the report";
    }
}

}  // namespace
}  // namespace lumbra
