/*
 * Runs the whole game against a reference service in the same process and checks that a social
 * login ends up as a bound account there. The per-frame callback works as a small state machine:
 * wait for the session, log in, wait for the binding's reply, ask the service, then quit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/storage/TempFolder.h"
#include "game/boot/GameProgram.h"
#include "game/data/GameData.h"
#include "game/services/GameServices.h"
#include "sdk/social/SocialLoginSdk.h"
#include "server/ReferenceService.h"
#include "service/session/Quorex.h"

namespace lumbra {
namespace {

// The whole program against the reference service on loopback: once the session has started, a
// social login (answered as the player tapping "Continue") binds the identity to the device's
// account, and the service then reports the account as bound.
TEST(SocialBindingService, ALoginBindsTheAccountOnTheService) {
    engine::testing::TempFolder parent;
    GameCommandLine line = ParseGameCommandLine({"--headless", "--realtime", "--seed", "5"});
    line.dataDir = (parent / "lumbra").string();
    line.assetsDir = std::string(LUMBRA_SOURCE_DIR) + "/assets";
    GameLaunch launch = ResolveGameLaunch(line);

    server::ServiceSettings settings;
    // The service gets its app id, key and signing prefix from the game's own launch settings, so
    // both sides agree on them.
    settings.appId = launch.settings.appId;
    settings.appKey = launch.settings.appKey;
    settings.signingPrefix = launch.settings.signingPrefix;
    settings.configPath = launch.paths.AssetFile("Config/Trovana.json").string();
    settings.databasePath = (launch.paths.DataDir() / "reference-service.db").string();
    server::ReferenceService service(settings);
    service.Start();
    // The address is read once the service has started, and must be in the launch settings before
    // RunGame gets them.
    launch.settings.serviceUrl = service.BaseUrl();

    bool asked = false;
    bool bindingSent = false;
    // The task is kept outside the callback because its answer arrives over several calls. While
    // it is empty, nothing has been asked yet.
    std::optional<engine::Task<bool>> check;
    std::optional<bool> bound;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    EXPECT_EQ(RunGame(line, launch, nullptr,
                      [&](engine::World& world) {
                          if (!asked && GameData::Instance().IsGameDataInitSuccess) {
                              asked = true;
                              // With this script the login completes without a dialog to press.
                              world.Get<sdk::SocialLoginSdk>().SetScript(sdk::SocialLoginScript::Succeed);
                              world.Get<GameServices>().LottoLogin().FBLogin([&] { bindingSent = true; });
                          }
                          if (bindingSent && !check) {
                              check.emplace(QuorexCloud::Quorex::Application().IsBound("Facebook"));
                          }
                          if (check && check->IsCompleted()) {
                              bound = check->Result();
                          }
                          // After 90 seconds the game quits even without an answer; bound is then
                          // empty and the checks below show which step was reached.
                          if (bound || std::chrono::steady_clock::now() > giveUp) {
                              world.Quit();
                          }
                      }),
              0);
    ASSERT_TRUE(asked) << "the session started";
    EXPECT_TRUE(bindingSent);
    ASSERT_TRUE(bound.has_value());
    EXPECT_TRUE(*bound) << "the service reports the account as bound";
}

}  // namespace
}  // namespace lumbra
