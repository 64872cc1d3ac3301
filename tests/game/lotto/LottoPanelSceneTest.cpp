/*
 * Drives the lotto screen through clicks, time steps and restarts against a scripted service, and
 * checks what the player sees, what is stored and what is asked of the service. The tests cover
 * both logins, the periods and held numbers, buying with its refusals and refunds, and the
 * countdowns. A purchase takes the tickets and goes on record before the service answers; the
 * reply, or the next opening after a kill, settles it. Tickets live both in the game data and in
 * the store, so several tests check both. The countdown texts are also tested as plain functions
 * of the time.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/system/UrlLauncher.h"
#include "game/services/GameServices.h"

#include "game/lotto/LottoPurchase.h"
#include "game/lotto/LottoScene.h"

namespace lumbra {
namespace {

using testing::LottoScene;

constexpr std::int64_t kSunday = 1'710'028'800'000;      // 2024-03-10 00:00 UTC
constexpr std::int64_t kWeekStart = 1'709'510'400'000;   // Monday 2024-03-04 00:00 UTC
// One second short of a full day, so the period's end still falls on Sunday and the text doesn't
// name Monday.
constexpr std::int64_t kWeekEnd = kSunday + 86'399'000;  // Sunday 2024-03-10 23:59:59 UTC

class LottoPanelScene : public LottoScene {
  protected:
    // The base set-up runs first so that these activities replace whatever it leaves. The daily
    // one covers Sunday alone and the weekly one Monday to Sunday.
    void SetUp() override {
        LottoScene::SetUp();
        Lotto.Activities = {Activity("daily", kSunday, kSunday + 86'399'000),
                            Activity("week", kWeekStart, kWeekEnd)};
    }
    // Looks for an exact event name anywhere in the session; order and repeats are not checked.
    bool Logged(const std::string& event) const {
        return std::find(Session.Events.begin(), Session.Events.end(), event) != Session.Events.end();
    }
};

TEST_F(LottoPanelScene, AnUnboundPlayerLogsInAndThenSeesTheirNumbers) {
    Lotto.Numbers.Daily = {"D-100"};
    BootLotto();
    OpenLotto(300);
    EXPECT_TRUE(Logged("draw_open"));
    EXPECT_TRUE(PanelVisible("Check")) << "the first tap decides between the lotto and the login";
    EXPECT_TRUE(PanelVisible("Logined"));
    EXPECT_FALSE(PanelVisible("Login"));
    // The number slots are on show although no binding is known; the Check area lies over them
    // until the first tap settles it.
    EXPECT_FALSE(Panel().isBindFB);
    EXPECT_EQ(PanelText("Ticket/Value"), "300");

    ASSERT_TRUE(ClickPanel("Check"));
    EXPECT_TRUE(Panel().IsWaitForBind);
    EXPECT_TRUE(PanelVisible("Login"));
    EXPECT_FALSE(PanelVisible("Logined"));

    // A login that binds nothing leaves the login view.
    LottoLogin.BindOnLogin = false;
    ASSERT_TRUE(ClickPanel("Login/FBLogin"));
    StepSeconds(0.5);
    EXPECT_EQ(LottoLogin.Logins, 1);
    EXPECT_TRUE(Logged("rank_list_login"));
    EXPECT_TRUE(PanelVisible("Login"));

    // The same button is pressed again, which shows that an attempt that bound nothing leaves the
    // view ready for another.
    LottoLogin.BindOnLogin = true;
    ASSERT_TRUE(ClickPanel("Login/FBLogin"));
    StepSeconds(0.5);
    EXPECT_TRUE(Logged("fb_login"));
    EXPECT_FALSE(PanelVisible("Login"));
    EXPECT_TRUE(PanelVisible("Logined"));
    EXPECT_FALSE(PanelVisible("Loading"));
    EXPECT_TRUE(PanelVisible(Slot("DailyLotto", 0) + "normal"));
    EXPECT_EQ(PanelText(Slot("DailyLotto", 0) + "normal/key"), "D-100");
    // Held numbers fill the slots from the first, and the next slot offers an entry.
    EXPECT_TRUE(PanelVisible(Slot("DailyLotto", 1) + "get"));
}

TEST_F(LottoPanelScene, TheWebLoginOpensTheEscapedPageAndTheBindingIsCheckedOnReturn) {
    BootLotto();
    GameServices& services = World->Get<GameServices>();
    // Each of these values holds characters with a meaning in an address: a space, & and =, # and
    // ://?. Put in raw, the account alone would add a parameter named admin, and the # would cut
    // off everything after it.
    services.Settings.AppId = "app 1";
    services.Settings.WebLoginUrl = "http://127.0.0.1/login";
    services.Settings.DeepLinkUrl = "lumbra://login?from=web";
    Lotto.Account = "acc&admin=1";
    Lotto.Device = "dev#1";
    OpenLotto(0);
    ASSERT_TRUE(ClickPanel("Check"));
    ASSERT_TRUE(ClickPanel("Login/WebLogin"));
    EXPECT_TRUE(Logged("rank_list_login"));
    // Comparing the whole list shows that exactly one page was opened.
    EXPECT_EQ(World->Get<engine::UrlLauncher>().Recorded(),
              std::vector<std::string>{
                  "http://127.0.0.1/login?appId=app%201&accountId=acc%26admin%3D1&deviceId=dev%231"
                  "&platform=Android&url=lumbra%3A%2F%2Flogin%3Ffrom%3Dweb"});
    EXPECT_TRUE(PanelVisible("Loading"));

    // Back from the browser, where the page has bound the account.
    Lotto.Bound = true;
    // Losing and regaining focus stands for the trip to the browser. Bound has to be set before
    // this, because the return is what makes the panel ask again.
    World->SetFocused(false);
    World->SetFocused(true);
    StepSeconds(0.5);
    EXPECT_FALSE(PanelVisible("Loading"));
    EXPECT_FALSE(PanelVisible("Login"));
    EXPECT_TRUE(PanelVisible("Logined"));
}

TEST_F(LottoPanelScene, AWebLoginPageThatCannotOpenSaysSoAndLeavesThePanelUsable) {
    BootLotto();
    // The launcher doesn't open this scheme, so nobody will come back from a browser and the
    // overlay must not stay up waiting.
    World->Get<GameServices>().Settings.WebLoginUrl = "javascript:alert(1)";
    OpenLotto(0);
    ASSERT_TRUE(ClickPanel("Check"));
    ASSERT_TRUE(ClickPanel("Login/WebLogin"));
    EXPECT_TRUE(World->Get<engine::UrlLauncher>().Recorded().empty());
    EXPECT_FALSE(PanelVisible("Loading"));
    EXPECT_EQ(Toast(), LottoPanel::webLoginFailedText);
}

TEST_F(LottoPanelScene, ABoundPlayerSeesPeriodsWinnersAndHeldNumbers) {
    Lotto.Bound = true;
    Lotto.Numbers.Daily = {"D-1", "D-2"};
    Lotto.Numbers.Week = {"W-1"};
    BootLotto();
    OpenLotto(250);
    EXPECT_FALSE(PanelVisible("Check")) << "with the binding known, taps go to the slots";
    EXPECT_EQ(PanelText("Logined/DailyLotto/Time/Value"), "2024.3.10");
    EXPECT_EQ(PanelText("Logined/WeekLotto/Time/Value"), "2024.3.4-2024.3.10");
    EXPECT_EQ(PanelText("Logined/DailyLotto/Message/WinnerCount"), "10");
    EXPECT_EQ(PanelText("Logined/WeekLotto/Message/WinnerCount"), "2");
    EXPECT_EQ(Panel().dailyCount, 2);
    EXPECT_EQ(Panel().weekCount, 1);
    // With two numbers held, slots 0 and 1 show them and slots 2 to 4 offer an entry. The two
    // views of a slot exclude each other.
    for (int i = 0; i < 5; ++i) {
        const bool held = i < 2;
        EXPECT_EQ(PanelVisible(Slot("DailyLotto", i) + "normal"), held) << i;
        EXPECT_EQ(PanelVisible(Slot("DailyLotto", i) + "get"), !held) << i;
    }
    EXPECT_EQ(PanelText(Slot("DailyLotto", 1) + "normal/key"), "D-2");
    EXPECT_EQ(PanelText(Slot("WeekLotto", 0) + "normal/key"), "W-1");
    EXPECT_EQ(PanelText(Slot("DailyLotto", 4) + "get/Value"), "50");
    EXPECT_EQ(PanelText(Slot("WeekLotto", 4) + "get/Value"), "200");
    // 250 tickets cover either price, 50 or 200, so both buttons can be pressed.
    EXPECT_TRUE(BuyClickable("DailyLotto", 4));
    EXPECT_TRUE(BuyClickable("WeekLotto", 4));

    ASSERT_TRUE(ClickPanel("Logined/Winner"));
    EXPECT_TRUE(PanelOpen(GamePanel::WinnerPanel));
}

TEST_F(LottoPanelScene, AnActivityWithoutAPeriodIsLeftOutAndNamed) {
    // The daily activity ends a millisecond before it starts, and the weekly end lies some 146
    // million years ahead. Neither can be written as a period.
    Lotto.Activities = {Activity("daily", kSunday, kSunday - 1), Activity("week", kWeekStart, 1LL << 62)};
    // The capture starts before the boot so that it also catches lines written while loading.
    engine::ScopedLogCapture log;
    BootLotto();
    OpenLotto(100);
    EXPECT_EQ(PanelText("Logined/DailyLotto/Time/Value"), "-");
    EXPECT_EQ(PanelText("Logined/WeekLotto/Time/Value"), "-");
    EXPECT_EQ(PanelText("Logined/WeekLotto/Draw/Value"), "-") << "no end, no countdown";
    EXPECT_TRUE(log.Contains("the service's \"daily\" activity runs from"));
    EXPECT_TRUE(log.Contains("the service's \"week\" activity runs from"));
}

TEST_F(LottoPanelScene, BuyingTakesTheTicketsAndShowsTheIssuedNumber) {
    Lotto.Bound = true;
    Lotto.Numbers.Daily = {"D-1", "D-2"};
    Lotto.IssuedNumbers = {"D-3", "W-7"};
    // The delay leaves a gap in which the purchase is still open: the first look comes after 0.2
    // seconds, the second after 0.7.
    Lotto.ReplySeconds = 0.5;
    BootLotto();
    OpenLotto(250);
    ASSERT_TRUE(ClickPanel(Slot("DailyLotto", 4) + "get/Buy"));
    StepSeconds(0.2);
    EXPECT_TRUE(PanelVisible("Loading")) << "the overlay covers the screen while the number is asked for";
    EXPECT_TRUE(LottoPurchase::Pending(*World)) << "the purchase is on record while it is in flight";
    // The store keeps the tickets under this key: 250 less 50 is 200, written before any number
    // has arrived.
    EXPECT_EQ(Store.GetInt("3003"), 200) << "the price is stored as taken at once";
    StepSeconds(0.5);
    EXPECT_FALSE(PanelVisible("Loading"));
    // The number appears in the slot that was pressed, the last one, although slots 2 and 3 are
    // still empty.
    EXPECT_EQ(PanelText(Slot("DailyLotto", 4) + "normal/key"), "D-3");
    // The event counts entries, not slots: two held plus this one gives 3, while the slot's index
    // is 4.
    EXPECT_TRUE(Logged("daily_3"));
    EXPECT_FALSE(LottoPurchase::Pending(*World));
    EXPECT_FALSE(Store.GetString("dailyDate").empty());
    EXPECT_EQ(PanelText("Ticket/Value"), "200");

    ASSERT_TRUE(ClickPanel(Slot("WeekLotto", 0) + "get/Buy"));
    StepSeconds(1);
    EXPECT_EQ(PanelText(Slot("WeekLotto", 0) + "normal/key"), "W-7");
    EXPECT_TRUE(Logged("weekly_1"));
    // The weekly price of 200 takes exactly what was left, so a balance equal to the price is
    // enough.
    EXPECT_EQ(GameData::Instance().Ticket.Value, 0);
    EXPECT_FALSE(Store.GetString("weekDate").empty());
    EXPECT_EQ(Lotto.Calls.back(), "number week buy");
}

TEST_F(LottoPanelScene, ASecondWeeklyEntryWithTooFewTicketsIsRefusedWithAToast) {
    Lotto.Bound = true;
    Lotto.IssuedNumbers = {"W-1"};
    BootLotto();
    OpenLotto(250);
    ASSERT_TRUE(ClickPanel(Slot("WeekLotto", 0) + "get/Buy"));
    StepSeconds(0.1);
    EXPECT_EQ(GameData::Instance().Ticket.Value, 50);
    // Kept to show below that the refusal happens on the device: the list of service calls doesn't
    // grow.
    const std::size_t calls = Lotto.Calls.size();
    EXPECT_TRUE(BuyClickable("WeekLotto", 1)) << "the buttons are set when the screen opens";
    ASSERT_TRUE(ClickPanel(Slot("WeekLotto", 1) + "get/Buy"));
    StepSeconds(0.1);
    EXPECT_EQ(Toast(), "Your ticket is not enough");
    EXPECT_EQ(GameData::Instance().Ticket.Value, 50);
    EXPECT_EQ(Lotto.Calls.size(), calls) << "no request without the price";
    EXPECT_FALSE(LottoPurchase::Pending(*World));
    EXPECT_TRUE(PanelVisible(Slot("WeekLotto", 1) + "get"));
}

TEST_F(LottoPanelScene, NoNumberFromTheServiceGivesTheTicketsBackAndTheSlot) {
    Lotto.Bound = true;
    Lotto.IssuedNumbers = {""};
    BootLotto();
    OpenLotto(60);
    ASSERT_TRUE(ClickPanel(Slot("DailyLotto", 0) + "get/Buy"));
    StepSeconds(0.1);
    // The price went from 60 to 10 and came back. The game data, the store and the label must all
    // agree, or a restart would bring up a different balance.
    EXPECT_EQ(GameData::Instance().Ticket.Value, 60);
    EXPECT_EQ(Store.GetInt("3003"), 60);
    EXPECT_EQ(PanelText("Ticket/Value"), "60");
    EXPECT_EQ(Toast(), "No lotto number came back: 50 tickets are back");
    EXPECT_TRUE(PanelVisible(Slot("DailyLotto", 0) + "get")) << "the slot offers the entry again";
    EXPECT_TRUE(BuyClickable("DailyLotto", 0));
    // The count is back at zero too, so the failed entry takes up none of the daily ones.
    EXPECT_EQ(Panel().dailyCount, 0);
    EXPECT_TRUE(Store.GetString("dailyDate").empty()) << "no entry, so no draw to check for";
    EXPECT_FALSE(LottoPurchase::Pending(*World));
}

TEST_F(LottoPanelScene, APurchaseCutShortByAKillIsSettledAtTheNextLook) {
    const struct {
        const char* what;
        bool serviceMadeIt;
        std::int32_t ticketsAfter;
        const char* toast;
    } cases[] = {
        {"the service issued the number", true, 10, ""},
        {"the service never issued it", false, 60, "Your last entry was not made: 50 tickets are back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row begins as a new install: store, service numbers, clock and game data are all
        // reset. GameData is a single shared instance, so it would otherwise carry the tickets of
        // the row before.
        Store = engine::KeyValueStore::InMemory();
        Lotto.Numbers = {};
        Lotto.IssuedNumbers = {"D-5"};
        Lotto.Bound = true;
        // Five seconds is longer than the one second stepped after the click, so the restart comes
        // while the request is still open.
        Lotto.ReplySeconds = 5;
        NowMs = kStartMs;
        GameData::ResetInstance();
        BootLotto();
        OpenLotto(60);
        ASSERT_TRUE(ClickPanel(Slot("DailyLotto", 0) + "get/Buy"));
        StepSeconds(1);
        ASSERT_TRUE(LottoPurchase::Pending(*World));
        // 60 less 50: the price is already gone from the store when the game dies.
        ASSERT_EQ(Store.GetInt("3003"), 10);

        Lotto.ReplySeconds = 0;
        if (c.serviceMadeIt) {
            // The service made the entry, but its reply did not reach the game. The held number is
            // the only sign of it at the next look.
            Lotto.Numbers.Daily = {"D-5"};
        }
        RestartLotto(60'000);
        // No tickets are granted this time, so a balance of 60 can only come from the refund, and
        // 10 means that the entry stood.
        OpenLotto(0);
        EXPECT_EQ(GameData::Instance().Ticket.Value, c.ticketsAfter);
        EXPECT_EQ(Store.GetInt("3003"), c.ticketsAfter);
        EXPECT_EQ(Toast(), c.toast);
        EXPECT_FALSE(LottoPurchase::Pending(*World));
        // The entry's date is stored only when there is an entry, since it is what later draw
        // checks go by.
        EXPECT_EQ(Store.GetString("dailyDate").empty(), !c.serviceMadeIt);
        // Settled once: another look gives nothing back again.
        UIManager::Instance()->HideUIPanel(GamePanel::LottoPanel);
        UIManager::Instance()->Show(GamePanel::LottoPanel);
        StepSeconds(0.6);
        EXPECT_EQ(GameData::Instance().Ticket.Value, c.ticketsAfter);
        // The world is destroyed before the next row replaces the store and the game data it has
        // been working with.
        World.reset();
    }
}

TEST_F(LottoPanelScene, AnEntryBoughtAfterMidnightIsDatedByItsOwnDay) {
    Lotto.Bound = true;
    Lotto.IssuedNumbers = {"D-1"};
    // One minute before midnight. The 90 seconds stepped below end about half a minute into
    // Monday.
    NowMs = kSunday + 86'400'000 - 60'000;  // Sunday 23:59
    BootLotto();
    OpenLotto(100);
    StepSeconds(90);  // past midnight, into Monday
    ASSERT_TRUE(ClickPanel(Slot("DailyLotto", 0) + "get/Buy"));
    StepSeconds(0.1);
    std::string error;
    const auto stored = LottoDateData::FromJson(Store.GetString("dailyDate"), error);
    ASSERT_TRUE(stored) << error;
    // Sunday would have given week 10 and day 6, so both fields tell the two days apart.
    EXPECT_EQ(stored->Week, 11);
    EXPECT_EQ(stored->Day, 0) << "Monday, not the Sunday the session started on";
}

TEST_F(LottoPanelScene, TheCountdownsRunOnTheServiceClockWhileTheScreenIsOpen) {
    Lotto.Bound = true;
    // The end is Wednesday 01:00. There is no daily activity at all, and the daily countdown still
    // runs, because it only needs the clock.
    Lotto.Activities = {Activity("week", kWeekStart, kSunday + 3 * 86'400'000LL + 3'600'000)};
    BootLotto();
    // Loading takes scene time, so the clock is set only after it has finished.
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    NowMs = kSunday + (10 * 3600 + 15 * 60 + 30) * 1000LL + 500;  // 10:15:30.5
    UIManager::Instance()->Show(GamePanel::LottoPanel);
    StepFrame();
    // About 13:44:29.5 is left, and the text rounds a started second up.
    EXPECT_EQ(PanelText("Logined/DailyLotto/Draw/Value"), "13:44:30") << "the true time to midnight";
    // From Sunday 10:15 to Wednesday 01:00 is two days and almost 15 hours, and a started day
    // counts as a whole one.
    EXPECT_EQ(PanelText("Logined/WeekLotto/Draw/Value"), "3days");
    // The extra 0.05 seconds steps clearly past the second change, so the check doesn't hang on
    // the length of a frame.
    StepSeconds(2.05);
    EXPECT_EQ(PanelText("Logined/DailyLotto/Draw/Value"), "13:44:28");

    ASSERT_TRUE(ClickPanel("Close"));
    // The empty path stands for the panel itself.
    EXPECT_FALSE(PanelVisible(""));
    StepSeconds(3);
    EXPECT_EQ(PanelText("Logined/DailyLotto/Draw/Value"), "13:44:28") << "closed, the countdown stands";
    UIManager::Instance()->Show(GamePanel::LottoPanel);
    // One frame is enough: the text is worked out from the clock on opening and doesn't resume
    // from the value it stopped at. The three closed seconds take 28 to 25.
    StepFrame();
    EXPECT_EQ(PanelText("Logined/DailyLotto/Draw/Value"), "13:44:25") << "it starts again on opening";
}

TEST(LottoCountdown, TextsForTheDrawTimes) {
    constexpr std::int64_t h = 3'600'000;
    constexpr std::int64_t day = 24 * h;
    constexpr std::int64_t dec30 = 1'798'588'800'000;  // 2026-12-30 00:00 UTC
    EXPECT_EQ(LottoPanel::DailyCountdown(kSunday + 10 * h + 15 * 60'000 + 30'000), "13:44:30");
    EXPECT_EQ(LottoPanel::DailyCountdown(kSunday + day - 1000), "0:00:01");
    EXPECT_EQ(LottoPanel::DailyCountdown(kSunday + 23 * h + 59 * 60'000), "0:01:00") << "never a 60";
    // Exactly at midnight the whole new day lies ahead, so the text is 24 hours and not zero.
    EXPECT_EQ(LottoPanel::DailyCountdown(kSunday), "24:00:00");
    // On its last day the weekly countdown runs to midnight, not to the activity's end: at 10:00
    // with an end at 23:00 it reads 14 hours, not 13. Before that it counts started days, so two
    // days and 19 hours read as 3, and three days and 4 hours across the new year as 4. An end in
    // the past gives zero and no negative time.
    const struct {
        const char* what;
        std::int64_t now;
        std::int64_t end;
        const char* text;
    } weekly[] = {
        {"ends later today", kSunday + 10 * h, kSunday + 23 * h, "14:00:00"},
        {"ends three days later", kSunday + 10 * h, kSunday + 3 * day + 5 * h, "3days"},
        {"across the year end", dec30 + 10 * h, dec30 + 3 * day + 14 * h, "4days"},
        {"already ended", kSunday + 10 * h, kSunday + 9 * h, "0:00:00"},
    };
    for (const auto& c : weekly) {
        EXPECT_EQ(LottoPanel::WeekCountdown(c.now, c.end), c.text) << c.what;
    }
}

}  // namespace
}  // namespace lumbra
