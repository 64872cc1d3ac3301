#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TempFolder.h"
#include "game/GameManager.h"
#include "game/boot/GameProgram.h"
#include "game/data/GameData.h"
#include "game/reward/GameRewardManager.h"
#include "game/util/Utils.h"
#include "logevents/common/IocContainer.h"
#include "server/ReferenceService.h"

namespace lumbra {
namespace {

using engine::testing::TempFolder;

// The whole start-up against the reference service on loopback, as the lumbra program runs it
// when no service address is configured: session, service clock, tables from the service's
// control data, player state. The service's clock runs four minutes ahead of the device's (within
// the window its signature check accepts), and the game's clock follows the service.
TEST(ServiceStartUp, TheGameStartsFromTheServicesConfigurationAndClock) {
    TempFolder folder;
    GameCommandLine line = ParseGameCommandLine({"--headless", "--quit-after", "40", "--seed", "9"});
    line.dataDir = folder.Path().string();
    line.assetsDir = std::string(LUMBRA_SOURCE_DIR) + "/assets";
    GameLaunch launch = ResolveGameLaunch(line);

    constexpr std::int64_t kAheadMs = 240'000;
    server::ServiceSettings settings;
    settings.appId = launch.settings.appId;
    settings.appKey = launch.settings.appKey;
    settings.signingPrefix = launch.settings.signingPrefix;
    settings.configPath = launch.paths.AssetFile("Config/Trovana.json").string();
    settings.clockOffsetMs = kAheadMs;
    server::ReferenceService service(settings);
    service.Start();
    launch.settings.serviceUrl = service.BaseUrl();

    GameData::ResetInstance();
    GameRewardManager::Instance() = GameRewardManager{};
    bool started = false;
    EXPECT_EQ(RunGame(line, launch, nullptr,
                      [&](engine::World&) {
                          if (GameData::Instance().IsGameDataInitSuccess && !started) {
                              started = true;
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
    EXPECT_TRUE(std::filesystem::exists(folder / "QuorexCoreConfigKey.dat"))
        << "the session cached its configuration";
    QuorexCloud::IocContainer::SetContainer(nullptr);
    GameData::ResetInstance();
}

}  // namespace
}  // namespace lumbra
