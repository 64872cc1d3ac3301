/*
 * Lets the autoplay run the whole game scene and checks that it visits the lotto by itself, buys
 * one entry and returns to the slot machine. The scripted service records each number request and
 * the scripted login decides whether an account gets bound. Each test boots the scene, grants
 * tickets, refreshes the lotto button and only then attaches the autoplay, which works as the
 * scene is stepped. The last test puts the real social login in place of the scripted one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/lotto/FBManager.h"
#include "game/lotto/LottoScene.h"
#include "game/services/GameServices.h"
#include "game/slots/AutoPlayer.h"
#include "game/ui/MainPanel.h"

namespace lumbra {
namespace {

using testing::LottoScene;

class LottoAutoPlayScene : public LottoScene {
  protected:
    // Loaded, with tickets that reveal the lotto button and its forced hint, and the autoplay on.
    AutoPlayer& PlayWithTickets(std::int32_t tickets) {
        // The order matters: the button check reads the tickets, so they are added first, and the
        // autoplay comes last so that the button and hint are already there. The load is checked
        // with EXPECT because ASSERT cannot be used in a function that returns a value.
        BootLotto();
        EXPECT_TRUE(StepUntil([&] { return Loaded(); }));
        GameData::Instance().Ticket.AddValue(tickets, ShowType::Nil);
        UIManager::Instance()->GetMainPanel()->CheckLottoBtn();
        return AutoPlayer::Attach(*World);
    }
    // Counts the recorded calls that begin with "number ", such as "number week buy". rfind from
    // position 0 matches only at the start of the text.
    int NumberRequests() const {
        return static_cast<int>(
            std::count_if(Lotto.Calls.begin(), Lotto.Calls.end(),
                          [](const std::string& call) { return call.rfind("number ", 0) == 0; }));
    }
};

TEST_F(LottoAutoPlayScene, TheAutoplayVisitsTheLottoOnceAndBuysAnEntry) {
    Lotto.Bound = true;
    Lotto.IssuedNumbers = {"D-1", "D-2"};
    Lotto.ReplySeconds = 0.3;
    AutoPlayer& player = PlayWithTickets(120);
    // Waiting for the closed panel as well as the entry keeps the checks below from running in the
    // middle of the visit.
    ASSERT_TRUE(
        StepUntil([&] { return player.Lotto().Entries() == 1 && !PanelOpen(GamePanel::LottoPanel); }, 30));
    EXPECT_EQ(Lotto.Numbers.Daily, (std::vector<std::string>{"D-1"}));
    // 120 less the daily price of 50 leaves 70, enough for another daily entry. A single request
    // after the extra 20 seconds therefore comes from the one-visit rule, not from a lack of
    // tickets.
    EXPECT_EQ(GameData::Instance().Ticket.Value, 70);
    EXPECT_FALSE(Visible("BasePanel/MainPanel/mask")) << "the hint was followed";
    StepSeconds(20);
    EXPECT_EQ(NumberRequests(), 1) << "one visit, one entry";
    EXPECT_GT(player.Spins(), 0) << "the machine is played again after the visit";
}

TEST_F(LottoAutoPlayScene, ALoginThatBindsNothingSendsTheAutoplayBackToTheMachine) {
    LottoLogin.BindOnLogin = false;
    AutoPlayer& player = PlayWithTickets(120);
    ASSERT_TRUE(StepUntil([&] { return player.Lotto().Visited(); }, 30));
    ASSERT_TRUE(StepUntil([&] { return !PanelOpen(GamePanel::LottoPanel); }, 30));
    EXPECT_EQ(LottoLogin.Logins, 1);
    EXPECT_EQ(NumberRequests(), 0);
    // With no account bound, no entry is asked for and no price is taken.
    EXPECT_EQ(GameData::Instance().Ticket.Value, 120);
    StepSeconds(10);
    EXPECT_GT(player.Spins(), 0);
}

// The real social login puts the platform's dialog over the lotto screen: the autoplay answers it
// as a player would, instead of pressing the covered screen's buttons.
TEST_F(LottoAutoPlayScene, TheAutoplayAnswersThePlatformsLoginDialogAndBuys) {
    struct BindingThatBinds : IAccountBinding {
        explicit BindingThatBinds(testing::ScriptedLottoClient& lotto) : lotto(lotto) {}
        // The service is marked as bound before done is called, so whatever the callback asks it
        // already sees the bound account.
        void ThirdPartyBind(const ThirdPartyIdentity&, std::function<void(bool)> done) override {
            ++binds;
            lotto.Bound = true;
            done(true);
        }
        testing::ScriptedLottoClient& lotto;
        int binds = 0;
    } binding{Lotto};
    Lotto.IssuedNumbers = {"D-1"};
    BootLotto();
    // PlayWithTickets is written out in this test because the login and the binding must go in
    // after the boot and before the autoplay is attached, and the helper leaves no gap between the
    // two.
    FBManager login(*World);
    auto& services = World->Get<GameServices>();
    services.SetLottoLogin(login);
    services.SetBinding(binding);
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    GameData::Instance().Ticket.AddValue(120, ShowType::Nil);
    UIManager::Instance()->GetMainPanel()->CheckLottoBtn();
    AutoPlayer& player = AutoPlayer::Attach(*World);

    ASSERT_TRUE(
        StepUntil([&] { return player.Lotto().Entries() == 1 && !PanelOpen(GamePanel::LottoPanel); }, 60));
    EXPECT_EQ(binding.binds, 1);
    EXPECT_EQ(Lotto.Numbers.Daily, (std::vector<std::string>{"D-1"}));
    EXPECT_FALSE(Visible("SocialLoginDialog")) << "the dialog was answered and closed";
}

}  // namespace
}  // namespace lumbra
