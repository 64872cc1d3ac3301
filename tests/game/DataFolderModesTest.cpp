#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/storage/ScopedUmask.h"
#include "engine/storage/TempFolder.h"
#include "game/boot/GameProgram.h"
#include "game/data/GameData.h"
#include "game/reward/GameRewardManager.h"
#include "logevents/common/IocContainer.h"
#include "server/ReferenceService.h"

namespace lumbra {
namespace {

using engine::testing::kOwnerOnlyFile;
using engine::testing::kOwnerOnlyFolder;
using engine::testing::ModeOf;

// A whole run as the lumbra program makes it with no service configured: the settings file, the
// player's database, the session's configuration cache and the in-process service's database
// (user names, e-mail addresses) all live in the data folder, which no other local user may read.
TEST(DataFolder, TheFolderAndEveryFileInItAreOwnerOnlyWhateverTheUmask) {
    engine::testing::TempFolder parent;
    engine::testing::ScopedUmask permissive(0);
    GameCommandLine line = ParseGameCommandLine({"--headless", "--quit-after", "600", "--seed", "3"});
    line.dataDir = (parent / "lumbra").string();
    line.assetsDir = std::string(LUMBRA_SOURCE_DIR) + "/assets";
    GameLaunch launch = ResolveGameLaunch(line);

    server::ServiceSettings settings;
    settings.appId = launch.settings.appId;
    settings.appKey = launch.settings.appKey;
    settings.signingPrefix = launch.settings.signingPrefix;
    settings.databasePath = (launch.paths.DataDir() / "reference-service.db").string();
    settings.configPath = launch.paths.AssetFile("Config/Trovana.json").string();
    server::ReferenceService service(settings);
    service.Start();
    launch.settings.serviceUrl = service.BaseUrl();

    GameData::ResetInstance();
    GameRewardManager::Instance() = GameRewardManager{};
    bool started = false;
    EXPECT_EQ(
        RunGame(line, launch,
                [&](engine::World&) { started = started || GameData::Instance().IsGameDataInitSuccess; }),
        0);
    ASSERT_TRUE(started);

    // Looked at while the service still has its database open, log files and all.
    std::set<std::string> names;
    EXPECT_EQ(ModeOf(launch.paths.DataDir()), kOwnerOnlyFolder);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(launch.paths.DataDir())) {
        names.insert(entry.path().filename().string());
        EXPECT_EQ(ModeOf(entry.path()), entry.is_directory() ? kOwnerOnlyFolder : kOwnerOnlyFile)
            << entry.path();
    }
    for (const char* expected :
         {"settings.json", "playerprefs.db", "QuorexCoreConfigKey.dat", "reference-service.db",
          "reference-service.db-wal", "reference-service.db-shm"}) {
        EXPECT_TRUE(names.contains(expected)) << expected;
    }
    QuorexCloud::IocContainer::SetContainer(nullptr);
    GameData::ResetInstance();
}

}  // namespace
}  // namespace lumbra
