/*
 * Plays the lotto prize panels through in a booted game, with a scripted service in place of the
 * real one. A payout test puts wins into the manager, waits for the win panel, cashes out to the
 * payout panel, presses Confirm and then answers the recorded call itself, so it can look at the
 * screen and the store both before and after the reply. The store's "lottoReward" flag and date
 * entries show whether wins are settled. The winners list is tested the same way, with pages of
 * rows as the answers and drags as the input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiTestDriver.h"
#include "game/lotto/AddressPanel.h"
#include "game/lotto/LottoManager.h"
#include "game/lotto/ScriptedPrizes.h"
#include "game/lotto/WinnerPanel.h"
#include "game/support/GameScene.h"

namespace lumbra {
namespace {

// The board paths end in a slash so that a control's name can be appended directly. They start
// below the UIManager object.
constexpr const char* kPrizeWinPanel = "SecondLevelPanel/WinPanel/Board/";
constexpr const char* kPrizePay = "SecondLevelPanel/AddressPanel/Board/";
constexpr const char* kPrizeWinners = "SecondLevelPanel/WinnerPanel/Board/";
constexpr std::int64_t kPrizeMonday = 1'709'510'400'000;  // 2024-03-04 00:00 UTC
constexpr std::int64_t kPrizeSunday = 1'710'028'800'000;  // 2024-03-10 00:00 UTC

// The value is in cents: 500 is shown as "$5.00". Each win made here runs from the Monday to the
// Sunday above, so the panel's date text is the same for them all.
LottoWin PrizeWin(std::string id, std::int64_t cents) {
    LottoWin win;
    win.Id = std::move(id);
    win.AssetCode = "cash";
    win.AssetValue = cents;
    win.BeginTime = kPrizeMonday;
    win.EndTime = kPrizeSunday;
    return win;
}

class PrizeScene : public testing::GameScene {
  protected:
    // The scripted service goes in only after loading has finished. A fatal failure here makes
    // GoogleTest skip the test body.
    void SetUp() override {
        GameScene::SetUp();
        Boot();
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
        World->Get<GameServices>().SetPrizes(Prizes);
    }

    // The wins as the start-up check leaves them: fetched, waiting ("lottoReward" 1) behind a
    // daily and a weekly entry, the first on the win panel.
    void ShowWins(std::vector<LottoWin> wins) {
        Store.SetInt(LottoManager::kLottoRewardKey, 1);
        // Both date entries must start out with text, because tests later compare them with "" to
        // see that they were cleared.
        Store.SetString(LottoManager::kDailyDateKey,
                        R"({"Week":10,"Day":0,"OriData":"0001-01-01T00:00:00"})");
        Store.SetString(LottoManager::kWeekDateKey, R"({"Week":10,"Day":0,"OriData":"0001-01-01T00:00:00"})");
        LottoManager& lotto = World->Get<LottoManager>();
        // The wins go straight into the manager, without a fetch, and index 0 makes the first of
        // them the one on show. This has to happen before the panel is opened.
        lotto.LottoData = std::move(wins);
        lotto.LottoIndex = 0;
        UIManager::Instance()->Show(GamePanel::WinPanel);
    }
    // Settled: nothing waits any more, and the entries the wins came from are forgotten.
    bool Settled() const { return Store.GetInt(LottoManager::kLottoRewardKey) == 0; }
    bool Open(GamePanel panel) const { return UIManager::Instance()->CheckPanelIsOpen(panel); }
    // The click driver needs the path from the scene root, so the prefix is added here; callers
    // pass the same short path they give to Find and TextOf.
    bool Click(const std::string& path) { return engine::Click(*World, "Game/Canvas/UIManager/" + path); }
    // The path must name an object that has an InputField, since the result is dereferenced
    // unchecked.
    engine::InputField& Field(const std::string& path) {
        return *Find(path)->GetComponent<engine::InputField>();
    }
    // The win panel's opening animation, then its cash-out into the payout panel.
    void CashOut() {
        // The cash-out button is hidden until the opening animation is over, so time has to pass
        // before it can be pressed.
        StepSeconds(1.0);
        ASSERT_TRUE(Visible(std::string(kPrizeWinPanel) + "CashOut"));
        ASSERT_TRUE(Click(std::string(kPrizeWinPanel) + "CashOut"));
        ASSERT_TRUE(StepUntil([&] { return Open(GamePanel::AddressPanel); }, 1));
        StepSeconds(0.6);  // the pop-open effect
    }

    testing::ScriptedPrizes Prizes;
};

// Runs four sizes of win through the whole path in one scene. 300 cents uses the AMA group; 500,
// 5000 and 12345 use PP. In each case the other group must stay hidden on both panels.
TEST_F(PrizeScene, AWinIsPaidToTheAccountItsSizeAsksForThenSettled) {
    struct Case {
        std::int64_t cents;
        const char* dollars;
        bool payPal;
    };
    for (const Case& c : {Case{500, "5.00", true}, Case{5000, "50.00", true}, Case{300, "3.00", false},
                          Case{12345, "123.45", true}}) {
        SCOPED_TRACE(c.cents);
        // The scene is shared by all four cases, so earlier calls are dropped to keep this case's
        // payout at index 0.
        Prizes.Payouts.clear();
        ShowWins({PrizeWin("w" + std::to_string(c.cents), c.cents)});
        ASSERT_TRUE(StepUntil([&] { return Open(GamePanel::WinPanel); }, 1));
        EXPECT_FALSE(Visible(std::string(kPrizeWinPanel) + "CashOut"))
            << "the controls wait for the opening animation";
        StepSeconds(1.0);
        const std::string group = c.payPal ? "PP" : "AMA";
        const std::string other = c.payPal ? "AMA" : "PP";
        EXPECT_TRUE(Visible(kPrizeWinPanel + group));
        EXPECT_FALSE(Visible(kPrizeWinPanel + other));
        // The win panel puts a dollar sign before the amount; the payout panel further down shows
        // the bare number, "$5.00" against "5.00".
        EXPECT_EQ(TextOf(kPrizeWinPanel + group + "/Value"), std::string("$") + c.dollars);
        // Month and day are written without leading zeros.
        EXPECT_EQ(TextOf(std::string(kPrizeWinPanel) + "Time"), "2024.3.4-2024.3.10");

        CashOut();
        EXPECT_TRUE(Visible(kPrizePay + group));
        EXPECT_FALSE(Visible(kPrizePay + other));
        EXPECT_EQ(TextOf(kPrizePay + group + "/Value"), c.dollars);
        // Both fields are filled, the hidden one too, so that the payout shows which of them was
        // read.
        Field(std::string(kPrizePay) + "PP/InputField").SetText("paypal@example.com");
        Field(std::string(kPrizePay) + "AMA/InputField").SetText("amazon@example.com");
        ASSERT_TRUE(Click(std::string(kPrizePay) + "Confirm"));
        ASSERT_EQ(Prizes.Payouts.size(), 1u);
        EXPECT_EQ(Prizes.Payouts[0].activityId, "w" + std::to_string(c.cents));
        // The paypal member carries whichever account was sent, so for the 300 cent win it holds
        // the amazon address.
        EXPECT_EQ(Prizes.Payouts[0].paypal, c.payPal ? "paypal@example.com" : "amazon@example.com");
        EXPECT_FALSE(Settled()) << "nothing is settled before the service has taken the account";

        ASSERT_TRUE(Prizes.AnswerPayout(true));
        StepFrame();
        EXPECT_FALSE(Open(GamePanel::AddressPanel));
        EXPECT_FALSE(Open(GamePanel::WinPanel));
        EXPECT_TRUE(Settled());
        // Settled reads only the flag, so the date entry is checked separately. Wins of 300 and
        // 500 cents clear the daily entry, 5000 and 12345 the weekly one.
        EXPECT_EQ(Store.GetString(c.cents <= 500 ? LottoManager::kDailyDateKey : LottoManager::kWeekDateKey),
                  "");
        // Both fields are remembered, not just the one that was sent.
        EXPECT_EQ(Store.GetString("ppAccount"), "paypal@example.com");
        EXPECT_EQ(Store.GetString("amaAddress"), "amazon@example.com");
    }
}

// A payout in flight blocks a second send, but a refused one must free Confirm again; otherwise
// the player could never retry.
TEST_F(PrizeScene, AFailedPayoutKeepsThePanelAndTheWinUntilASendSucceeds) {
    ShowWins({PrizeWin("kept", 500)});
    ASSERT_TRUE(StepUntil([&] { return Open(GamePanel::WinPanel); }, 1));
    CashOut();
    Field(std::string(kPrizePay) + "PP/InputField").SetText("me@example.com");
    ASSERT_TRUE(Click(std::string(kPrizePay) + "Confirm"));
    ASSERT_TRUE(Click(std::string(kPrizePay) + "Confirm"));
    EXPECT_EQ(Prizes.Payouts.size(), 1u) << "a second press while the first is on its way sends nothing";
    EXPECT_EQ(TextOf(std::string(kPrizePay) + "Message"), AddressPanel::sendingText);

    // The refusal leaves both panels open and the flag set, so the same win can be sent again.
    ASSERT_TRUE(Prizes.AnswerPayout(false));
    StepFrame();
    EXPECT_TRUE(Open(GamePanel::AddressPanel));
    EXPECT_TRUE(Open(GamePanel::WinPanel));
    EXPECT_EQ(TextOf(std::string(kPrizePay) + "Message"), AddressPanel::sendFailedText);
    EXPECT_FALSE(Settled());

    ASSERT_TRUE(Click(std::string(kPrizePay) + "Confirm"));
    // The refused call stays in the record, so the retry is the second entry.
    ASSERT_EQ(Prizes.Payouts.size(), 2u);
    EXPECT_EQ(Prizes.Payouts[1].activityId, "kept");
    ASSERT_TRUE(Prizes.AnswerPayout(true));
    StepFrame();
    EXPECT_FALSE(Open(GamePanel::AddressPanel));
    EXPECT_TRUE(Settled());
}

TEST_F(PrizeScene, TheAccountIsTypedIntoTheFieldAndSentAsTyped) {
    ShowWins({PrizeWin("typed", 500)});
    ASSERT_TRUE(StepUntil([&] { return Open(GamePanel::WinPanel); }, 1));
    CashOut();
    const std::string field = std::string(kPrizePay) + "PP/InputField";
    ASSERT_TRUE(Click(field));
    engine::Type(*World, "jos\xC3\xA9");
    engine::PressKey(*World, engine::EditKey::Backspace);  // the whole two-byte character
    engine::PressKey(*World, engine::EditKey::Backspace);
    engine::Type(*World, "e@example.com");
    StepFrame();
    // The trailing bar is the caret, drawn only while the field is being edited. Enter ends the
    // edit and removes it from the text.
    EXPECT_EQ(TextOf(field + "/Text"), "joe@example.com|");
    engine::PressKey(*World, engine::EditKey::Enter);
    EXPECT_EQ(TextOf(field + "/Text"), "joe@example.com");
    ASSERT_TRUE(Click(std::string(kPrizePay) + "Confirm"));
    ASSERT_EQ(Prizes.Payouts.size(), 1u);
    EXPECT_EQ(Prizes.Payouts[0].paypal, "joe@example.com");
    // The account is stored on Confirm, before the service has answered.
    EXPECT_EQ(Store.GetString("ppAccount"), "joe@example.com");
    ASSERT_TRUE(Prizes.AnswerPayout(true));
    StepFrame();
    EXPECT_TRUE(Settled());
}

TEST_F(PrizeScene, TheFieldTakesNoMoreThanTheAccountKeepsAndLetsTheKeyboardGoWhenConfirmed) {
    ShowWins({PrizeWin("long", 500)});
    ASSERT_TRUE(StepUntil([&] { return Open(GamePanel::WinPanel); }, 1));
    CashOut();
    ASSERT_TRUE(Click(std::string(kPrizePay) + "PP/InputField"));
    // 400 characters are typed and the first 320 are kept; the payout below must carry exactly
    // those.
    engine::Type(*World, std::string(400, 'a'));
    // Pressing Confirm while typing ends the edit first: the keyboard is let go.
    ASSERT_TRUE(Click(std::string(kPrizePay) + "Confirm"));
    EXPECT_EQ(World->Get<engine::TextInput>().Focused(), nullptr);
    ASSERT_EQ(Prizes.Payouts.size(), 1u);
    EXPECT_EQ(Prizes.Payouts[0].paypal, std::string(320, 'a'));
}

// An accepted payout brings up the next win rather than settling, so the flag stays set until the
// third one is accepted.
TEST_F(PrizeScene, EveryOneOfThreeWinsIsShownAndPaidBeforeTheyAreSettled) {
    ShowWins({PrizeWin("a", 300), PrizeWin("b", 500), PrizeWin("c", 5000)});
    const std::vector<std::pair<std::string, std::string>> expected{
        {"a", "$3.00"}, {"b", "$5.00"}, {"c", "$50.00"}};
    for (const auto& [id, shown] : expected) {
        SCOPED_TRACE(id);
        // From the second round on, this waits for the win panel to be open for the next win.
        ASSERT_TRUE(StepUntil([&] { return Open(GamePanel::WinPanel); }, 1));
        CashOut();
        const std::string group = id == "a" ? "AMA" : "PP";
        EXPECT_EQ(TextOf(kPrizeWinPanel + group + "/Value"), shown);
        Field(kPrizePay + group + "/InputField").SetText("to-" + id);
        ASSERT_TRUE(Click(std::string(kPrizePay) + "Confirm"));
        // Payouts are not cleared between rounds here, so the newest is at the back.
        EXPECT_EQ(Prizes.Payouts.back().activityId, id);
        EXPECT_EQ(Prizes.Payouts.back().paypal, "to-" + id);
        EXPECT_FALSE(Settled());
        ASSERT_TRUE(Prizes.AnswerPayout(true));
        StepFrame();
    }
    EXPECT_TRUE(Settled());
    // Both entries go, since the three wins include small ones (300 and 500) and a large one
    // (5000).
    EXPECT_EQ(Store.GetString(LottoManager::kDailyDateKey), "");
    EXPECT_EQ(Store.GetString(LottoManager::kWeekDateKey), "");
    EXPECT_FALSE(Open(GamePanel::WinPanel));
}

TEST_F(PrizeScene, TheLastAccountIsOfferedAgainAndAnEmptyOneIsSentAsIs) {
    // The account has to be in the store before the payout panel opens, as that is where its field
    // gets the text from.
    Store.SetString("ppAccount", "last@example.com");
    ShowWins({PrizeWin("first", 700)});
    ASSERT_TRUE(StepUntil([&] { return Open(GamePanel::WinPanel); }, 1));
    CashOut();
    EXPECT_EQ(Field(std::string(kPrizePay) + "PP/InputField").GetText(), "last@example.com");

    ASSERT_TRUE(Click(std::string(kPrizePay) + "Close"));
    StepFrame();
    EXPECT_FALSE(Open(GamePanel::AddressPanel));
    EXPECT_TRUE(Open(GamePanel::WinPanel)) << "closing the payout keeps the win on show";
    EXPECT_TRUE(Prizes.Payouts.empty());

    // "Later" puts the win away unpaid and unsettled; shown again, it still waits for its payout.
    ASSERT_TRUE(Click(std::string(kPrizeWinPanel) + "Later"));
    StepFrame();
    EXPECT_FALSE(Open(GamePanel::WinPanel));
    EXPECT_FALSE(Settled());
    // The win is still in the manager, so the panel is simply shown again. The two waits below are
    // those of CashOut: the opening animation, then the pop-open effect.
    UIManager::Instance()->Show(GamePanel::WinPanel);
    StepSeconds(1.0);
    ASSERT_TRUE(Click(std::string(kPrizeWinPanel) + "CashOut"));
    StepSeconds(0.6);
    // Control characters are dropped from what is typed; an emptied field is sent empty.
    Field(std::string(kPrizePay) + "PP/InputField").SetText("\t\n");
    ASSERT_TRUE(Click(std::string(kPrizePay) + "Confirm"));
    ASSERT_EQ(Prizes.Payouts.size(), 1u);
    EXPECT_EQ(Prizes.Payouts[0].paypal, "");
    ASSERT_TRUE(Prizes.AnswerPayout(true));
    // No frame is stepped before this check: the flag is cleared inside the reply itself.
    EXPECT_TRUE(Settled());
}

// Adds what the winners list needs: pages of made-up winners, a row count and a drag. The list
// asks the scripted service for its pages, and a test answers them with AnswerPage.
class WinnerListScene : public PrizeScene {
  protected:
    // Ids are the prefix plus the position and values rise by a cent, so Page("p1-", 10) ends with
    // "p1-9" and its second row is worth 501 cents, shown as "$5.01".
    static std::vector<LottoWin> Page(const std::string& prefix, int count) {
        std::vector<LottoWin> page;
        for (int i = 0; i < count; ++i) {
            LottoWin winner = PrizeWin(prefix + std::to_string(i), 500 + i);
            // The first name is longer than a row shows: its ten letters are cut to eight plus
            // dots. "Bob" is short enough to stay whole.
            winner.Name = i == 0 ? "Alexandria" : i == 1 ? "Bob" : "Winner " + std::to_string(i);
            page.push_back(winner);
        }
        return page;
    }
    std::size_t Rows() const {
        return Find(std::string(kPrizeWinners) + "ScrollView/Viewport/Content")->Children().size();
    }
    // The panel must exist already, so show it before calling this.
    WinnerPanel& Panel() const {
        return *UIManager::Instance()->GetPanel<WinnerPanel>(GamePanel::WinnerPanel);
    }
    // A pull of `distance` canvas units upwards in the middle of the list.
    void Pull(float distance) {
        const engine::Vec2 centre =
            engine::CanvasCenter(Find(std::string(kPrizeWinners) + "ScrollView")->GetTransform());
        // Canvas y grows upwards, so adding the distance drags the content up.
        engine::Drag(*World, centre, {centre.x, centre.y + distance});
        StepFrame();
    }
};

TEST_F(WinnerListScene, PagesReplaceEachOtherAndAPullOf250AtTheBottomLoadsTheNext) {
    UIManager::Instance()->Show(GamePanel::WinnerPanel);
    ASSERT_EQ(Prizes.PageRequests, std::vector<std::string>{"0"});
    EXPECT_TRUE(Visible(std::string(kPrizeWinners) + "Loading"));
    ASSERT_TRUE(Prizes.AnswerPage(Page("p1-", 10)));
    StepFrame();
    EXPECT_FALSE(Visible(std::string(kPrizeWinners) + "Loading"));
    ASSERT_EQ(Rows(), 10u);
    const std::string row0 = std::string(kPrizeWinners) + "ScrollView/Viewport/Content/Winner0/";
    const std::string row1 = std::string(kPrizeWinners) + "ScrollView/Viewport/Content/Winner1/";
    EXPECT_EQ(TextOf(row0 + "Name"), "Alexandr...");
    EXPECT_EQ(TextOf(row1 + "Name"), "Bob");
    EXPECT_EQ(TextOf(row1 + "Value"), "$5.01");
    // The cursor is the id of the last winner received, and the next request begins from it.
    EXPECT_EQ(Panel().lastIndex, "p1-9");

    // Position 0 is the bottom of the list, where a pull can ask for more.
    Find(std::string(kPrizeWinners) + "ScrollView")
        ->GetComponent<engine::ScrollRect>()
        ->SetVerticalNormalizedPosition(0);
    StepFrame();
    // 249 and 250 stand on either side of the limit: the first sends nothing, the second asks for
    // the next page.
    Pull(249);
    EXPECT_EQ(Prizes.PageRequests.size(), 1u) << "249 units is not enough";
    Pull(250);
    ASSERT_EQ(Prizes.PageRequests.size(), 2u);
    EXPECT_EQ(Prizes.PageRequests[1], "p1-9");
    Pull(400);
    EXPECT_EQ(Prizes.PageRequests.size(), 2u) << "no second request while one is running";

    ASSERT_TRUE(Prizes.AnswerPage(Page("p2-", 3)));
    StepFrame();
    StepFrame();
    EXPECT_EQ(Rows(), 3u) << "the next page replaces the one before";
    EXPECT_EQ(Panel().lastIndex, "p2-2");

    // A failed page empties the list and keeps the cursor, so the next pull asks again.
    Panel().Show();
    EXPECT_EQ(Prizes.PageRequests.back(), "0") << "every opening starts at the first page";
    // An empty page is how the list is told of a failure. The cursor stays at "0", where reopening
    // the panel had put it.
    ASSERT_TRUE(Prizes.AnswerPage({}));
    StepFrame();
    StepFrame();
    EXPECT_EQ(Rows(), 0u);
    EXPECT_EQ(Panel().lastIndex, "0");
}

}  // namespace
}  // namespace lumbra
