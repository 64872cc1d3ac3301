/*
 * Plays one lotto win from login to payout in the real program, against a reference service
 * running in the same process. RunGame calls the lambda with the world, and the lambda works as a
 * state machine: the current step looks whether its condition holds, acts, and moves on to the
 * next. Requests and results live in locals outside the lambda, so they last from one call to the
 * next and can still be checked once the run is over. The order matters, as each step uses what
 * the one before it left in the service, the store or the open panels.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/storage/TempFolder.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiTestDriver.h"
#include "game/boot/GameProgram.h"
#include "game/data/GameData.h"
#include "game/lotto/AddressPanel.h"
#include "game/lotto/AvatarIcon.h"
#include "game/lotto/LottoManager.h"
#include "game/services/GameServices.h"
#include "game/ui/UIManager.h"
#include "sdk/social/SocialLoginSdk.h"
#include "server/ReferenceService.h"
#include "service/session/Quorex.h"

namespace lumbra {
namespace {

using PayoutE2eClock = std::chrono::steady_clock;
const std::string kPayoutE2eUi = "Game/Canvas/UIManager/SecondLevelPanel/";

// The payout against the reference service on loopback, in the real program: the player logs in
// (the social login answered as "Continue"), takes a daily number, the daily lotto is drawn
// through the service's control call (no other entries: the number wins), the player's win is
// fetched and shown; the first payout fails at the service and keeps the payout panel open, the
// second is taken and the win is settled. The winner list then shows the player with the avatar
// the service drew, fetched from its address, and the news banner's marquee has the win. Each step waits on
// the frames, up to a generous bound.
TEST(PayoutServiceEndToEnd, AWinFetchedFromTheServiceIsPaidAfterAFailedTry) {
    // Declared first and so destroyed last: the service keeps its database in the launch's data
    // folder and has to be gone before the folder is.
    engine::testing::TempFolder parent;
    GameCommandLine line = ParseGameCommandLine({"--headless", "--realtime", "--seed", "7"});
    line.dataDir = (parent / "lumbra").string();
    line.assetsDir = std::string(LUMBRA_SOURCE_DIR) + "/assets";
    GameLaunch launch = ResolveGameLaunch(line);
    server::ServiceSettings settings;
    settings.appId = launch.settings.appId;
    settings.appKey = launch.settings.appKey;
    settings.signingPrefix = launch.settings.signingPrefix;
    settings.configPath = launch.paths.AssetFile("Config/Trovana.json").string();
    settings.databasePath = (launch.paths.DataDir() / "reference-service.db").string();
    settings.simulatedLotteryEntries = 0;
    settings.allowFaults = true;
    server::ReferenceService service(settings);
    service.Start();
    // The address is taken once the service has started, and must be in the settings before
    // RunGame gets the launch.
    launch.settings.serviceUrl = service.BaseUrl();

    // Every case returns, so at most one step is taken per call, and the interface gets frames to
    // react between a click and the next look.
    enum class Step {
        Login,
        Number,
        Draw,
        Wins,
        Shown,
        Opening,
        FailedPayout,
        Payout,
        Winners,
        Avatars,
        Marquee,
        Done
    } at = Step::Login;
    bool bindingSent = false;
    // These requests are started in one call and polled with IsCompleted in later ones, so they
    // cannot be locals of the lambda.
    std::optional<engine::Task<std::string>> number;
    std::optional<engine::Task<std::vector<QuorexCloud::LotteryWinnerDto>>> wins;
    std::string drawReply;
    std::string failureShown;
    // Starts at -1, a value the settled flag never has here, so a run that stops before the payout
    // cannot pass the check for 0.
    int rewardAtEnd = -1;
    // Points into the running world, so it is used only between the Winners and Avatars steps and
    // never after RunGame returns.
    AvatarIcon* avatar = nullptr;
    std::optional<AvatarIcon::State> avatarState;
    std::optional<std::vector<std::string>> marquee;
    std::string addressAtEnd;
    // One deadline covers the whole run; it does not start again with each step.
    const auto giveUp = PayoutE2eClock::now() + std::chrono::seconds(90);
    EXPECT_EQ(
        RunGame(
            line, launch, nullptr,
            [&](engine::World& world) {
                // No step runs until the game data has loaded, but the deadline is checked even
                // then, so a load that never finishes still ends the run.
                if (!GameData::Instance().IsGameDataInitSuccess || at == Step::Done ||
                    PayoutE2eClock::now() > giveUp) {
                    if (at == Step::Done || PayoutE2eClock::now() > giveUp) {
                        world.Quit();
                    }
                    return;
                }
                auto& quorex = QuorexCloud::Quorex::Application();
                auto* payout = UIManager::Instance()->GetPanel<AddressPanel>(GamePanel::AddressPanel);
                switch (at) {
                    case Step::Login:
                        world.Get<sdk::SocialLoginSdk>().SetScript(sdk::SocialLoginScript::Succeed);
                        // The login script is set before the login begins. The callback may come
                        // in a later frame, so the next step waits for the flag and asks for no
                        // number until then.
                        world.Get<GameServices>().LottoLogin().FBLogin([&] { bindingSent = true; });
                        at = Step::Number;
                        return;
                    case Step::Number:
                        if (bindingSent) {
                            number.emplace(quorex.GetLotteryNumber("daily", "buy"));
                            at = Step::Draw;
                        }
                        return;
                    case Step::Draw:
                        // The draw must wait for the number: drawn earlier, the lotto would have
                        // no entry from this player.
                        if (number->IsCompleted()) {
                            EXPECT_FALSE(number->Result().empty()) << "the service issued a number";
                            // This post blocks the frame until the service answers, so the draw is
                            // over before the win list is requested just below. A missing reply is
                            // recorded as text, because there is no status to read from it.
                            httplib::Client control("127.0.0.1", service.Port());
                            const auto reply =
                                control.Post("/__control/draw", R"({"name": "daily"})", "application/json");
                            drawReply = reply ? std::to_string(reply->status) : "no reply";
                            wins.emplace(quorex.GetUserLotteryWinList());
                            at = Step::Wins;
                        }
                        return;
                    case Step::Wins:
                        if (wins->IsCompleted()) {
                            LottoManager& lotto = world.Get<LottoManager>();
                            // The wins are put into LottoManager by hand, in place of the start-up
                            // check. The values are matched by position, so their order has to
                            // follow the fields of LottoData's element type.
                            for (const auto& w : wins->Result()) {
                                lotto.LottoData.push_back({w.Id, w.AssetCode, w.AssetValue, w.Number, w.Name,
                                                           w.HeadImage, w.BeginTime, w.EndTime});
                            }
                            // Without a win there is nothing for WinPanel to show, so the run ends
                            // here with a failure and does not wait for the deadline.
                            if (lotto.LottoData.empty()) {
                                ADD_FAILURE() << "the draw gave the player no win";
                                at = Step::Done;
                                return;
                            }
                            // The flag and the index give the state the start-up check leaves when
                            // wins are waiting: flag 1, first win current. The payout is later
                            // expected to bring the flag back to 0.
                            world.Get<GameServices>().Store().SetInt(LottoManager::kLottoRewardKey, 1);
                            lotto.LottoIndex = 0;
                            UIManager::Instance()->Show(GamePanel::WinPanel);
                            at = Step::Shown;
                        }
                        return;
                    case Step::Shown:
                        if (engine::GameObject* cashOut = world.Find(kPayoutE2eUi + "WinPanel/Board/CashOut");
                            cashOut != nullptr && cashOut->ActiveInHierarchy()) {
                            // The fault is in place before any payout can be sent and is good for
                            // one request, so the first Confirm fails and the second gets through.
                            service.SetFault("lottery/paypal", server::FaultSpec{.status = 500, .times = 1});
                            EXPECT_TRUE(engine::Click(world, kPayoutE2eUi + "WinPanel/Board/CashOut"));
                            at = Step::Opening;
                        }
                        return;
                    case Step::Opening:
                        // The payout panel pops open before it can be pressed.
                        if (world.Find(kPayoutE2eUi + "AddressPanel/Board")->GetTransform().LocalScale().x >=
                            1.0f) {
                            // Both fields get the same text. It is not typed again for the second
                            // try, so the panel has to keep it after the failure.
                            for (const char* field : {"PP/InputField", "AMA/InputField"}) {
                                world.Find(kPayoutE2eUi + "AddressPanel/Board/" + field)
                                    ->GetComponent<engine::InputField>()
                                    ->SetText("e2e@example.com");
                            }
                            EXPECT_TRUE(engine::Click(world, kPayoutE2eUi + "AddressPanel/Board/Confirm"));
                            at = Step::FailedPayout;
                        }
                        return;
                    case Step::FailedPayout:
                        // Sending() is also false before a payout begins. This step therefore
                        // relies on the click on Confirm having set it by the next call, otherwise
                        // an idle panel would pass for a finished try.
                        if (payout != nullptr && !payout->Sending()) {
                            failureShown = world.Find(kPayoutE2eUi + "AddressPanel/Board/Message")
                                               ->GetComponent<engine::Text>()
                                               ->GetText();
                            EXPECT_TRUE(payout->IsVisible()) << "a refused payout keeps the panel";
                            // After the failure the win still counts as waiting, so a restart at
                            // this point would not lose it.
                            EXPECT_EQ(world.Get<GameServices>().Store().GetInt(LottoManager::kLottoRewardKey),
                                      1);
                            EXPECT_TRUE(engine::Click(world, kPayoutE2eUi + "AddressPanel/Board/Confirm"));
                            at = Step::Payout;
                        }
                        return;
                    case Step::Payout:
                        if (payout != nullptr && !payout->Sending()) {
                            // The store is reached through the world, so its values are copied out
                            // now for the checks after the run.
                            rewardAtEnd =
                                world.Get<GameServices>().Store().GetInt(LottoManager::kLottoRewardKey);
                            addressAtEnd =
                                world.Get<GameServices>().Store().GetString(AddressPanel::amaAddressKey);
                            EXPECT_FALSE(payout->IsVisible());
                            UIManager::Instance()->Show(GamePanel::WinnerPanel);
                            at = Step::Winners;
                        }
                        return;
                    case Step::Winners:
                        // The winner list, with the avatar the service drew for the player.
                        if (engine::GameObject* row =
                                world.Find(kPayoutE2eUi + "WinnerPanel/Board/ScrollView/"
                                                          "Viewport/Content/Winner0/Icon")) {
                            avatar = row->GetComponent<AvatarIcon>();
                            at = Step::Avatars;
                        }
                        return;
                    case Step::Avatars:
                        // Any end of the loading moves the run on, a failed one too; whether the
                        // picture was really shown is judged after the run.
                        if (avatar->GetState() != AvatarIcon::State::Loading) {
                            avatarState = avatar->GetState();
                            // The optional tells an answer with no messages from no answer yet: an
                            // empty list still ends the wait and then fails the last check.
                            world.Get<GameServices>().Marquee().FetchMarquee(
                                [&](std::vector<std::string> messages) { marquee = std::move(messages); });
                            at = Step::Marquee;
                        }
                        return;
                    case Step::Marquee:
                        if (marquee) {
                            at = Step::Done;
                        }
                        return;
                    case Step::Done:
                        return;
                }
            }),
        0);
    EXPECT_EQ(drawReply, "200");
    // A run cut off by the deadline leaves the step it was stuck on here, which tells where to
    // look first.
    EXPECT_EQ(at, Step::Done);
    EXPECT_EQ(failureShown, AddressPanel::sendFailedText);
    EXPECT_EQ(rewardAtEnd, 0) << "the second payout was taken: settled";
    EXPECT_EQ(addressAtEnd, "e2e@example.com");
    EXPECT_EQ(avatarState, AvatarIcon::State::Shown) << "the service's avatar address was fetched and drawn";
    ASSERT_TRUE(marquee.has_value());
    EXPECT_FALSE(marquee->empty()) << "the draw's winner is news";
}

}  // namespace
}  // namespace lumbra
