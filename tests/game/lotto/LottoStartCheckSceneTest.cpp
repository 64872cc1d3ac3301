/*
 * Checks what the lotto does at game start for a player with stored entries: when it asks the
 * service for wins, which panel it opens and when the entries are cleared. Most tests go through
 * ReturnWith, which plays a first run, writes the entry dates into Store and starts again. Store
 * outlives the restart, while the world and GameData are rebuilt. Wins or the organic flag must be
 * set before that call, since the check runs during it.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/lotto/LottoScene.h"
#include "game/ui/MainPanel.h"

namespace lumbra {
namespace {

using testing::LottoScene;

// The amount decides the kind of win: 500 cents settles the daily entry and 501 already counts as
// weekly. The id also makes the number, so "a" has the number "N-a".
LottoWin LottoStartWin(const char* id, std::int64_t cents) {
    LottoWin win;
    win.Id = id;
    win.AssetCode = "USD";
    win.AssetValue = cents;
    win.Number = std::string("N-") + id;
    return win;
}

class LottoStartCheck : public LottoScene {
  protected:
    // A first run, then the entries as stored by it, then the start under test a minute later.
    void ReturnWith(const std::string& dailyDate, const std::string& weekDate) {
        BootLotto();
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
        Store.SetString("dailyDate", dailyDate);
        Store.SetString("weekDate", weekDate);
        // Calls from the first run are dropped, so the tests count only what the second start
        // asks.
        Lotto.Calls.clear();
        RestartLotto(60'000);
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
        // The check gets a few more frames after loading to receive its answer and open a panel.
        StepSeconds(0.2);
    }
    // Counts back from the current NowMs. As an argument of ReturnWith it is worked out before the
    // restart moves the clock on.
    std::string EntryDaysAgo(int days) const {
        return LottoDates::GetNewLottoDate(Utils::GetDateTimeByStamp(NowMs - days * kDayMs)).ToJson();
    }
    LottoManager& Manager() { return World->Get<LottoManager>(); }
};

// kStartMs is a Sunday: an entry on the Saturday before is in the same lotto week.

TEST_F(LottoStartCheck, EveryWinIsShownAndEachKindSettledAfterTheLast) {
    Lotto.Wins = {LottoStartWin("a", 500), LottoStartWin("b", 5000), LottoStartWin("c", 501)};
    // Both entries have been drawn, yet the tests expect a single "wins" call: one request covers
    // the two kinds.
    ReturnWith(EntryDaysAgo(1), EntryDaysAgo(7));
    EXPECT_EQ(Lotto.Calls, (std::vector<std::string>{"wins"}));
    EXPECT_TRUE(PanelOpen(GamePanel::WinPanel));
    EXPECT_EQ(Store.GetInt("lottoReward"), 1);
    ASSERT_NE(Manager().CurrentWin(), nullptr);
    EXPECT_EQ(Manager().CurrentWin()->Id, "a");

    // The panel is hidden first, so finding it open afterwards shows that CheckNextWinData opened
    // it for "b".
    UIManager::Instance()->HideUIPanel(GamePanel::WinPanel);
    Manager().CheckNextWinData();
    EXPECT_EQ(Manager().CurrentWin()->Id, "b");
    EXPECT_TRUE(PanelOpen(GamePanel::WinPanel));
    Manager().CheckNextWinData();
    EXPECT_EQ(Manager().CurrentWin()->Id, "c") << "a third win is shown too, not settled unseen";
    EXPECT_FALSE(Store.GetString("dailyDate").empty()) << "nothing is settled before the last payout";
    EXPECT_EQ(Store.GetInt("lottoReward"), 1);

    // No win follows "c", so this call settles: the waiting flag drops to 0, and both dates go
    // from the store and from the manager.
    Manager().CheckNextWinData();
    EXPECT_EQ(Store.GetInt("lottoReward"), 0);
    EXPECT_EQ(Store.GetString("dailyDate"), "");
    EXPECT_EQ(Store.GetString("weekDate"), "") << "501 cents is a weekly prize";
    EXPECT_FALSE(Manager().DailyDate);
    EXPECT_FALSE(Manager().WeekDate);
}

TEST_F(LottoStartCheck, ADailyWinAloneKeepsTheWeeklyEntry) {
    Lotto.Wins = {LottoStartWin("a", 500)};
    const std::string weekly = EntryDaysAgo(7);
    ReturnWith(EntryDaysAgo(1), weekly);
    // With one win in the list, the first call already runs past the end and settles, and 500
    // cents touches only the daily date.
    Manager().CheckNextWinData();
    EXPECT_EQ(Store.GetString("dailyDate"), "");
    EXPECT_EQ(Store.GetString("weekDate"), weekly);
}

TEST_F(LottoStartCheck, NoWinOpensTheNoWinPanelAndKeepsTheEntries) {
    const std::string daily = EntryDaysAgo(1);
    ReturnWith(daily, "");
    EXPECT_EQ(Lotto.Calls, (std::vector<std::string>{"wins"}));
    EXPECT_TRUE(PanelOpen(GamePanel::FilurePanel));
    EXPECT_FALSE(PanelOpen(GamePanel::WinPanel));
    EXPECT_EQ(Store.GetString("dailyDate"), daily) << "a failed or empty answer is asked again next time";
    EXPECT_EQ(Store.GetInt("lottoReward"), 0);
}

TEST_F(LottoStartCheck, TheServiceIsAskedOnlyAfterADraw) {
    // Counted from a Sunday, 2 days back is Friday of the same lotto week, so its draw is still to
    // come. 7 days back, used in the other tests, is the week just ended and is asked about; 14
    // days back is too old.
    const struct {
        const char* what;
        int dailyDaysAgo;  // -1: no entry
        int weekDaysAgo;
    } cases[] = {
        {"no entry at all", -1, -1},
        {"a daily entry today", 0, -1},
        {"a weekly entry this week", -1, 2},
        {"a weekly entry two weeks ago", -1, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each pass needs a first run of its own, so the store is emptied. The clock is set back
        // because RestartLotto moves it on by a minute every time.
        Store = engine::KeyValueStore::InMemory();
        NowMs = kStartMs;
        GameData::ResetInstance();
        ReturnWith(c.dailyDaysAgo < 0 ? "" : EntryDaysAgo(c.dailyDaysAgo),
                   c.weekDaysAgo < 0 ? "" : EntryDaysAgo(c.weekDaysAgo));
        EXPECT_TRUE(Lotto.Calls.empty());
        EXPECT_FALSE(PanelOpen(GamePanel::FilurePanel));
        World.reset();
    }
}

TEST_F(LottoStartCheck, ANewPlayerIsCheckedOnlyWithWinsWaitingAndNeverShownTheNoWinPanel) {
    // The values are stored before the only boot and ReturnWith is not used, so the player still
    // counts as new. Lotto.Wins stays empty, an answer that opens FilurePanel for a returning
    // player.
    Store.SetInt("lottoReward", 1);
    Store.SetString("dailyDate", EntryDaysAgo(1));
    BootLotto();
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    StepSeconds(0.2);
    EXPECT_TRUE(GameData::Instance().IsNewPlayer);
    EXPECT_EQ(Lotto.Calls, (std::vector<std::string>{"wins"}));
    EXPECT_FALSE(PanelOpen(GamePanel::FilurePanel));
}

TEST_F(LottoStartCheck, AnOrganicPlayerIsNeverChecked) {
    // A win and a drawn daily entry are both present, which is enough for a check otherwise; only
    // the organic flag holds it back.
    Session.Organic = true;
    Lotto.Wins = {LottoStartWin("a", 500)};
    ReturnWith(EntryDaysAgo(1), "");
    EXPECT_TRUE(Lotto.Calls.empty());
    EXPECT_FALSE(PanelOpen(GamePanel::WinPanel));
}

TEST_F(LottoStartCheck, ADamagedStoredDateIsNamedAndLeftAlone) {
    engine::ScopedLogCapture log;
    ReturnWith(R"({"Week":"ten","Day":0})", EntryDaysAgo(7));
    EXPECT_EQ(Lotto.Calls, (std::vector<std::string>{"wins"})) << "the weekly entry is still checked";
    EXPECT_EQ(Store.GetString("dailyDate"), R"({"Week":"ten","Day":0})");
    EXPECT_TRUE(log.Contains("the stored \"dailyDate\" is not a lotto date (Week is not a whole number)"));
}

TEST_F(LottoStartCheck, TheLottoButtonAndItsForcedHintLeadIntoTheLotto) {
    BootLotto();
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    MainPanel& main = *UIManager::Instance()->GetMainPanel();
    // The button needs two tickets: it stays hidden after the first and shows after the second.
    GameData::Instance().Ticket.AddValue(1, ShowType::Nil);
    main.CheckLottoBtn();
    EXPECT_FALSE(Visible("BasePanel/MainPanel/LottoBtn")) << "one ticket is not enough";
    GameData::Instance().Ticket.AddValue(1, ShowType::Nil);
    main.CheckLottoBtn();
    EXPECT_TRUE(Visible("BasePanel/MainPanel/LottoBtn"));
    EXPECT_TRUE(Visible("BasePanel/MainPanel/Guides/LottoFinger"));
    EXPECT_TRUE(Visible("BasePanel/MainPanel/mask"));
    EXPECT_EQ(Store.GetInt("lottoBtn"), 1);

    ASSERT_TRUE(engine::Click(*World, kUi + "BasePanel/MainPanel/LottoBtn"));
    StepSeconds(0.6);
    EXPECT_TRUE(PanelOpen(GamePanel::LottoPanel));
    EXPECT_FALSE(Visible("BasePanel/MainPanel/Guides/LottoFinger"));
    EXPECT_FALSE(Visible("BasePanel/MainPanel/mask"));
}

}  // namespace
}  // namespace lumbra
