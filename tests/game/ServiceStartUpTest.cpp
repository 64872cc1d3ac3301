#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/ScopedUmask.h"
#include "engine/storage/TempFolder.h"
#include "game/GameManager.h"
#include "game/boot/GameProgram.h"
#include "game/data/GameData.h"
#include "game/reward/GameRewardManager.h"
#include "game/util/Utils.h"
#include "server/ReferenceService.h"

namespace lumbra {
namespace {

using engine::testing::TempFolder;

// The whole start-up against the reference service on loopback, as the lumbra program runs it
// when no service address is configured: session, service clock, tables from the service's
// control data, player state. The service's clock runs four minutes ahead of the device's (within
// the window its signature check accepts), and the game's clock follows the service. Everything
// the run keeps in the data folder (settings, the player's database, the configuration cache, the
// service's database with user names and e-mail addresses) is for its owner only, whatever the
// umask. Game time runs at the wall's pace, as in the real program, and the run ends as soon as
// the player state is loaded: a slow or loaded machine only makes it take longer, up to a
// generous bound.
TEST(ServiceStartUp, TheGameStartsFromTheServicesConfigurationAndClock) {
    TempFolder parent;
    engine::testing::ScopedUmask permissive(0);
    GameCommandLine line = ParseGameCommandLine({"--headless", "--realtime", "--seed", "9"});
    line.dataDir = (parent / "lumbra").string();
    line.assetsDir = std::string(LUMBRA_SOURCE_DIR) + "/assets";
    GameLaunch launch = ResolveGameLaunch(line);

    constexpr std::int64_t kAheadMs = 240'000;
    server::ServiceSettings settings;
    settings.appId = launch.settings.appId;
    settings.appKey = launch.settings.appKey;
    settings.signingPrefix = launch.settings.signingPrefix;
    settings.configPath = launch.paths.AssetFile("Config/Trovana.json").string();
    settings.databasePath = (launch.paths.DataDir() / "reference-service.db").string();
    settings.clockOffsetMs = kAheadMs;
    server::ReferenceService service(settings);
    service.Start();
    launch.settings.serviceUrl = service.BaseUrl();

    bool started = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    EXPECT_EQ(RunGame(line, launch, nullptr,
                      [&](engine::World& world) {
                          started = GameData::Instance().IsGameDataInitSuccess;
                          if (started || std::chrono::steady_clock::now() > giveUp) {
                              world.Quit();
                          }
                      }),
              0);
    ASSERT_TRUE(started) << "the session completed and the player state was loaded";

    const GameData& data = GameData::Instance();
    const auto now = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    const auto ahead = (GameManager::TimeNow - now).count();
    EXPECT_GT(ahead, 200) << "the service's clock, not the device's";
    EXPECT_LE(ahead, 241);
    EXPECT_EQ(data.DateData.DateToday, Utils::DayOfYear(GameManager::TimeNow));
    EXPECT_TRUE(data.IsNewPlayer);
    EXPECT_EQ(data.SpinTimes.Value, 20);
    EXPECT_EQ(data.GameConfig.InsertAdCD, 30) << "a value only the shipped tables give";
    EXPECT_EQ(GameRewardManager::Instance().OriginalSlots.size(), 4u);
    EXPECT_TRUE(std::filesystem::exists(launch.paths.DataDir() / "QuorexCoreConfigKey.dat"))
        << "the session cached its configuration";

    // Looked at while the service still has its database open, log files and all.
    using engine::testing::kOwnerOnlyFile;
    using engine::testing::kOwnerOnlyFolder;
    using engine::testing::ModeOf;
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
}

}  // namespace
}  // namespace lumbra
