#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/ProcessContext.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TempFolder.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "game/boot/GameProgram.h"
#include "game/data/GameData.h"
#include "game/lotto/LottoManager.h"
#include "game/lotto/LottoPanel.h"
#include "game/lotto/LottoPurchase.h"
#include "game/services/GameServices.h"
#include "game/ui/UIManager.h"
#include "server/ReferenceService.h"
#include "service/session/Quorex.h"

namespace lumbra {
namespace {

using engine::testing::TempFolder;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kLottoE2eWeekMs = 7 * 86'400'000LL;
const std::string kLottoE2ePanel = "Game/Canvas/UIManager/FirstLevelPanel/LottoPanel/";

// The lotto against the reference service on loopback, in two runs of the real program on one
// data folder: the first binds the player's account, buys a daily entry while the service fails
// to issue numbers (the tickets come back) and a weekly one that it issues; the second starts a
// week later by the service's clock (the week's draw has ended, and with no other players the
// entry wins), and the start-up check fetches the win and keeps it waiting for its payout.
// Each run steps through its script frame by frame and gives up after a generous bound.
class LottoServiceEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        line = ParseGameCommandLine({"--headless", "--realtime", "--seed", "5"});
        line.dataDir = (parent / "lumbra").string();
        line.assetsDir = std::string(LUMBRA_SOURCE_DIR) + "/assets";
        launch.emplace(ResolveGameLaunch(line));
    }

    server::ServiceSettings Settings(std::int64_t clockOffsetMs) const {
        server::ServiceSettings settings;
        settings.appId = launch->settings.appId;
        settings.appKey = launch->settings.appKey;
        settings.signingPrefix = launch->settings.signingPrefix;
        settings.configPath = launch->paths.AssetFile("Config/Trovana.json").string();
        settings.databasePath = (launch->paths.DataDir() / "reference-service.db").string();
        settings.clockOffsetMs = clockOffsetMs;
        // The second run's clock is a week ahead of the device's; its signatures must still pass.
        settings.timeWindowMs = 2 * kLottoE2eWeekMs;
        settings.simulatedLotteryEntries = 0;
        settings.allowFaults = true;
        return settings;
    }

    // Runs the program until `step` says it is done (true) or 90 s pass; false on the bound. Each
    // run is a process of its own: its session, player state and open store go with it.
    bool Run(server::ReferenceService& service, const std::function<bool(engine::World&)>& step) {
        engine::ProcessContext process;
        launch->settings.serviceUrl = service.BaseUrl();
        bool done = false;
        bool attributed = false;
        const auto giveUp = Clock::now() + std::chrono::seconds(90);
        EXPECT_EQ(RunGame(line, *launch, nullptr,
                          [&](engine::World& world) {
                              if (!attributed) {
                                  // Stands in for the attribution verdict, which the session does
                                  // not receive in this build: the player is not organic.
                                  QuorexCloud::Quorex::Application().SetIsOrganic(false);
                                  attributed = true;
                              }
                              if (!done && GameData::Instance().IsGameDataInitSuccess) {
                                  done = step(world);
                              }
                              if (done || Clock::now() > giveUp) {
                                  world.Quit();
                              }
                          }),
                  0);
        return done;
    }

    TempFolder parent;
    GameCommandLine line;
    std::optional<GameLaunch> launch;
};

bool LottoE2eVisible(engine::World& world, const std::string& path) {
    engine::GameObject* object = world.Find(kLottoE2ePanel + path);
    return object != nullptr && object->ActiveInHierarchy();
}

TEST_F(LottoServiceEndToEnd, BuyDrawAndTheNextStartFetchesTheWin) {
    std::string weeklyNumber;
    std::int32_t ticketsAfterRefund = -1;
    std::string refundToast;
    {
        server::ReferenceService service(Settings(0));
        service.Start();
        service.SetFault("lottery/number", server::FaultSpec{.status = 500, .times = 1});
        enum class Step { Bind, Binding, Open, BuyDaily, BuyWeekly, AwaitWeekly } at = Step::Bind;
        std::optional<engine::Task<bool>> bind;
        Clock::time_point since = Clock::now();
        const auto after = [&](double seconds) {
            return Clock::now() - since > std::chrono::duration<double>(seconds);
        };
        ASSERT_TRUE(Run(service, [&](engine::World& world) {
            auto* panel = UIManager::Instance()->GetPanel<LottoPanel>(GamePanel::LottoPanel);
            const bool idle = panel != nullptr && panel->RunningTaskCount() == 0 && after(0.7);
            switch (at) {
                case Step::Bind:
                    // Stands in for the social login: the account is bound to a test identity.
                    bind.emplace([]() -> engine::Task<bool> {
                        auto& quorex = QuorexCloud::Quorex::Application();
                        const auto reply = co_await quorex.ThirdPartyBind(
                            "Facebook", quorex.AppId(), "e2e-player", std::nullopt, "e2e-token", std::nullopt,
                            "E2E Player");
                        co_return reply.IsSuccessful;
                    }());
                    at = Step::Binding;
                    return false;
                case Step::Binding:
                    if (!bind->IsCompleted()) {
                        return false;
                    }
                    EXPECT_TRUE(bind->Result()) << "the service took the binding";
                    GameData::Instance().Ticket.AddValue(300, ShowType::Nil);
                    UIManager::Instance()->Show(GamePanel::LottoPanel);
                    since = Clock::now();
                    at = Step::Open;
                    return false;
                case Step::Open:
                    if (!idle) {
                        return false;
                    }
                    EXPECT_TRUE(panel->isBindFB);
                    EXPECT_TRUE(
                        engine::Click(world, kLottoE2ePanel + "Logined/DailyLotto/Lottos/Slot0/get/Buy"));
                    since = Clock::now();
                    at = Step::BuyDaily;
                    return false;
                case Step::BuyDaily:
                    if (!idle) {
                        return false;
                    }
                    ticketsAfterRefund = GameData::Instance().Ticket.Value;
                    if (engine::GameObject* tip = world.Find("MyCanvas/GameTip/Value")) {
                        refundToast = tip->GetComponent<engine::Text>()->GetText();
                    }
                    EXPECT_TRUE(
                        engine::Click(world, kLottoE2ePanel + "Logined/WeekLotto/Lottos/Slot0/get/Buy"));
                    since = Clock::now();
                    at = Step::AwaitWeekly;
                    return false;
                case Step::BuyWeekly:
                case Step::AwaitWeekly:
                    if (!idle) {
                        return false;
                    }
                    if (LottoE2eVisible(world, "Logined/WeekLotto/Lottos/Slot0/normal")) {
                        weeklyNumber =
                            world.Find(kLottoE2ePanel + "Logined/WeekLotto/Lottos/Slot0/normal/key")
                                ->GetComponent<engine::Text>()
                                ->GetText();
                    }
                    return true;
            }
            return false;
        }));
    }
    EXPECT_EQ(ticketsAfterRefund, 300) << "no number came back, so the daily price was given back";
    EXPECT_EQ(refundToast, "No lotto number came back: 50 tickets are back");
    EXPECT_FALSE(weeklyNumber.empty()) << "the service issued the weekly entry's number";

    // The next start, a week later by the service's clock. A session with its record learns the
    // service's clock only when it binds the device again; with the record gone it does (the same
    // device, so the same account and player), and the start-up check then runs a week on.
    engine::KeyValueStore(launch->paths.DataDir() / "playerprefs.db")
        .DeleteKey(QuorexCloud::Quorex::quorexDataKey);
    bool fetched = false;
    {
        server::ReferenceService service(Settings(kLottoE2eWeekMs));
        service.Start();
        ASSERT_TRUE(Run(service, [&](engine::World& world) {
            LottoManager& lotto = world.Get<LottoManager>();
            if (lotto.IsChecking() || lotto.LottoData.empty()) {
                return false;
            }
            fetched = true;
            EXPECT_EQ(lotto.LottoData.size(), 1u);
            EXPECT_EQ(lotto.LottoData.front().Number, weeklyNumber);
            EXPECT_GT(lotto.LottoData.front().AssetValue, LottoManager::kDailyPrizeLimit) << "a weekly prize";
            EXPECT_EQ(world.Get<GameServices>().Store().GetInt("lottoReward"), 1);
            EXPECT_EQ(GameData::Instance().Ticket.Value, 100) << "300 less the weekly price";
            EXPECT_FALSE(LottoPurchase::Pending(world));
            return true;
        }));
    }
    EXPECT_TRUE(fetched);
}

}  // namespace
}  // namespace lumbra
