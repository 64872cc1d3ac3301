#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "engine/storage/TempFolder.h"
#include "engine/ui/UiTestDriver.h"
#include "game/boot/GameProgram.h"
#include "game/services/QuorexSession.h"
#include "game/slots/SlotsManager.h"
#include "game/support/GameScene.h"
#include "server/ReferenceService.h"
#include "server/ServiceStore.h"
#include "service/session/Quorex.h"

namespace lumbra {
namespace {

constexpr const char* kSpin = "Game/Canvas/UIManager/BasePanel/SlotsPanel/Spin";

// The real first scene on the virtual clock with the real service session, against the reference
// service on loopback serving the game's shipped configuration, with the program's credentials.
class BehaviourReportScene : public testing::GameScene {
  protected:
    void SetUp() override {
        GameScene::SetUp();
        GameCommandLine line = ParseGameCommandLine({"--headless"});
        line.dataDir = Folder.Path().string();
        line.assetsDir = std::string(LUMBRA_SOURCE_DIR) + "/assets";
        const GameLaunch launch = ResolveGameLaunch(line);
        Launch = launch.settings;
        server::ServiceSettings settings;
        settings.appId = Launch.appId;
        settings.appKey = Launch.appKey;
        settings.signingPrefix = Launch.signingPrefix;
        settings.configPath = launch.paths.AssetFile("Config/Trovana.json").string();
        Service = std::make_unique<server::ReferenceService>(settings);
        Service->Start();
    }

    void BootAgainstService() {
        World = std::make_unique<engine::World>();
        auto& services = World->Get<GameServices>();
        services.Settings.AppId = Launch.appId;
        services.Settings.AppKey = Launch.appKey;
        services.SetStore(Store);
        // The session keeps its own records in the game's store, as in the program.
        std::shared_ptr<engine::KeyValueStore> sessionStore(std::shared_ptr<void>{}, &Store);
        RealSession = std::make_unique<QuorexSession>(
            *World, QuorexSession::Settings{Service->BaseUrl(), "", Launch.signingPrefix, Folder.Path(),
                                            sessionStore});
        QuorexCloud::Quorex::Application().AddOnInitialSuccessed(
            [this](const std::string& accountId) { AccountId = accountId; });
        services.SetSession(*RealSession);
        services.SetAudio(Audio);
        services.SetAds(Ads);
        services.SetLotto(Lotto);
        services.SetLottoLogin(LottoLogin);
        Lotto.World = World.get();
        services.Seed(11);
        services.SetWallClock([this] { return NowMs; });
        World->Get<engine::Resources>().SetRoot(std::string(LUMBRA_SOURCE_DIR) + "/assets");
        LoadGameScene(*World);
    }

    // As StepUntil, with a little real time each frame for the loopback replies, up to a generous
    // bound of real time.
    bool StepUntilReplied(const std::function<bool()>& done, double virtualSeconds) {
        const auto realDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (double t = 0; t < virtualSeconds; t += engine::World::kDefaultFrameSeconds) {
            if (done() || std::chrono::steady_clock::now() > realDeadline) {
                return done();
            }
            StepFrame();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return done();
    }

    void Spin() {
        ASSERT_TRUE(engine::Click(*World, kSpin));
        ASSERT_TRUE(StepUntil([] { return !SlotsManager::IsRunning; }, 10));
        StepSeconds(3);  // the coins land, a transition closes again
    }

    // The behaviours the service last stored for the player, or null before its first report.
    nlohmann::json StoredBehaviours() {
        const std::optional<server::StoredUserInfo> info = Service->Store().UserInfo(AccountId);
        return info ? nlohmann::json::parse(info->behavioursJson) : nlohmann::json();
    }

    engine::testing::TempFolder Folder;
    // The program's credentials, which the shipped configuration names.
    GameSettings Launch;
    std::unique_ptr<server::ReferenceService> Service;
    std::unique_ptr<QuorexSession> RealSession;
    std::string AccountId;
};

// Each spin from the button counts the "spin" behaviour, which the service stores with the next
// 15 s report; tallies the game does not upload (the wheel game played after the second spin)
// are no behaviours.
TEST_F(BehaviourReportScene, SpinsFromTheButtonArriveAsBehavioursWithTheNextReport) {
    BootAgainstService();
    ASSERT_TRUE(StepUntilReplied([&] { return Loaded(); }, 180)) << "the session started and the game loaded";
    ASSERT_FALSE(AccountId.empty());
    const nlohmann::json none = StoredBehaviours();
    EXPECT_TRUE(none.is_null() || none.empty()) << none.dump();

    Spin();
    const auto oneSpin = nlohmann::json::parse(R"([{"Code":"spin","Value":1}])");
    EXPECT_TRUE(StepUntilReplied([&] { return StoredBehaviours() == oneSpin; }, 20))
        << StoredBehaviours().dump();

    Spin();
    ASSERT_TRUE(PlayOutFirstWheelGame());
    Spin();
    EXPECT_EQ(GameData::Instance().SpinUseTimes.Value, 3);
    EXPECT_EQ(GameData::Instance().WheelUseTimes.Value, 1);
    const auto threeSpins = nlohmann::json::parse(R"([{"Code":"spin","Value":3}])");
    EXPECT_TRUE(StepUntilReplied([&] { return StoredBehaviours() == threeSpins; }, 20))
        << StoredBehaviours().dump();
    EXPECT_EQ(nlohmann::json::parse(Store.GetString("QuorexBehavioursLocalStorageKey"))["Behaviours"],
              threeSpins)
        << "kept on the device too";
}

}  // namespace
}  // namespace lumbra
