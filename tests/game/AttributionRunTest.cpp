#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/core/World.h"
#include "engine/storage/TempFolder.h"
#include "game/boot/GameProgram.h"
#include "game/data/GameData.h"
#include "server/ReferenceService.h"

namespace lumbra {
namespace {

using engine::testing::TempFolder;

struct AttributionRunResult {
    bool shown = false;
    bool organic = true;
    bool ticketShown = false;
};

// The lumbra program against the reference service, with the attribution stand-in answering
// `conversionData`; the run ends a second after the loading screen gives way to the main screen.
// The game's service session is the process's, configured by its first run, so each run is a
// test (and process context) of its own.
AttributionRunResult RunWithConversionData(const std::string& conversionData) {
    TempFolder parent;
    GameCommandLine line = ParseGameCommandLine({"--headless", "--realtime", "--seed", "3"});
    line.dataDir = (parent / "lumbra").string();
    line.assetsDir = std::string(LUMBRA_SOURCE_DIR) + "/assets";
    GameLaunch launch = ResolveGameLaunch(line);
    launch.settings.attributionConversionData = conversionData;

    server::ServiceSettings settings;
    settings.appId = launch.settings.appId;
    settings.appKey = launch.settings.appKey;
    settings.signingPrefix = launch.settings.signingPrefix;
    settings.configPath = launch.paths.AssetFile("Config/Trovana.json").string();
    settings.databasePath = (launch.paths.DataDir() / "reference-service.db").string();
    // The service's own verdict is organic, so only the attribution can make the player paid.
    settings.newPlayersOrganic = true;
    server::ReferenceService service(settings);
    service.Start();
    launch.settings.serviceUrl = service.BaseUrl();

    AttributionRunResult result;
    int framesShown = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    EXPECT_EQ(RunGame(line, launch, nullptr,
                      [&](engine::World& world) {
                          engine::GameObject* main = world.Find("Game/Canvas/UIManager/BasePanel/MainPanel");
                          engine::GameObject* loading =
                              world.Find("Game/Canvas/UIManager/FirstLevelPanel/LoadingPanel");
                          const bool loaded = loading != nullptr && !loading->ActiveInHierarchy();
                          if (GameData::Instance().IsGameDataInitSuccess && loaded && main != nullptr &&
                              main->ActiveInHierarchy() && ++framesShown > 60) {
                              result.shown = true;
                              result.organic = GameData::Instance().IsOrganicUser;
                              engine::GameObject* ticket = main->Find("Ticket");
                              result.ticketShown = ticket != nullptr && ticket->ActiveInHierarchy();
                              world.Quit();
                          }
                          if (std::chrono::steady_clock::now() > giveUp) {
                              world.Quit();
                          }
                      }),
              0);
    return result;
}

TEST(AttributionRun, APaidInstallSeesTheTicketsAlthoughTheServiceCalledItOrganic) {
    const AttributionRunResult paid = RunWithConversionData(R"({"af_status":"Non-organic"})");
    ASSERT_TRUE(paid.shown);
    EXPECT_FALSE(paid.organic);
    EXPECT_TRUE(paid.ticketShown);
}

TEST(AttributionRun, AnOrganicInstallDoesNotSeeTheTickets) {
    const AttributionRunResult organic = RunWithConversionData(R"({"af_status":"Organic"})");
    ASSERT_TRUE(organic.shown);
    EXPECT_TRUE(organic.organic);
    EXPECT_FALSE(organic.ticketShown);
}

}  // namespace
}  // namespace lumbra
