/*
 * Drives GameData through new, returning, damaged and long-absent players, using a store, a clock
 * and recorded callbacks that the test controls. A typical test initialises the player, changes
 * values through GameData or directly in the store, and then calls Restart with the time spent
 * away to see what the next start makes of it. Dates are compared as days of the year, and the
 * clock begins on day 70.
 */
#include <gtest/gtest.h>

#include <regex>

#include "engine/core/Log.h"
#include "support/PlayerFixture.h"

namespace lumbra {
namespace {

class PlayerState : public testing::PlayerFixture {
  protected:
    // Each pass moves the clock one second and makes one recovery call, so Tick(200) takes a
    // countdown of 300 down to 100.
    void Tick(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            NowMs += 1000;
            Data().SaveSpinRecoverData();
        }
    }
    // A refused spin ends only this helper, not the calling test, so callers check the resulting
    // state themselves.
    void SpinDownTo(std::int32_t spins) {
        while (Data().SpinTimes.Value > spins) {
            ASSERT_TRUE(Data().DoStartSpin());
        }
    }
};

TEST_F(PlayerState, ANewPlayerStartsWithTheStartingStock) {
    Data().InitGameData();
    const GameData& data = Data();
    EXPECT_TRUE(data.IsNewPlayer);
    EXPECT_TRUE(std::regex_match(data.UserId, std::regex("[0-9a-f]{32}")));
    EXPECT_EQ(Store.GetString("userId"), data.UserId);
    EXPECT_EQ(data.SpinTimes.Value, 20);
    EXPECT_EQ(Store.GetInt("spinTimesLeft"), 20);
    EXPECT_EQ(data.Coin.Value, 0);
    EXPECT_EQ(data.Ticket.Value, 0);
    EXPECT_EQ(data.CurrentLevel.Value, 0);
    EXPECT_EQ(data.TotalAdTimesLeft, 60);
    EXPECT_EQ(Store.GetInt("totalAdTimes"), 60);
    EXPECT_FALSE(data.IsRecover) << "20 is not below the limit 20";
    EXPECT_EQ(data.ArcadeBallDic.size(), 12u);
    EXPECT_TRUE(Store.HasKey("arcade11"));
    // The stored text is compared character by character, so a renamed or reordered field fails
    // here even if it would still parse.
    EXPECT_EQ(Store.GetString("levelUnlock"),
              R"({"OverTurn":[0],"Color":[0],"Light":[0],"Step":0,"CanbeUplocked":false})");
    EXPECT_EQ(
        Store.GetString("lottoData"),
        R"({"DailyData":{"DayOfYear":-1,"Value":""},"WeekData":{"DayOfYear":-1,"Value":""},"MonthData":{"DayOfYear":-1,"Value":""}})");
    EXPECT_EQ(Store.GetInt("InstallDate"), 70);
    EXPECT_EQ(Store.GetInt("lastLoginDate"), 70);
    EXPECT_TRUE(data.DateData.IsNewDay);
    // Today is day 70: the daily reference is dated one day back and the monthly one 30 days back.
    EXPECT_EQ(data.RewardLottoData.DailyData.DayOfYear, 69);
    EXPECT_EQ(data.RewardLottoData.MonthData.DayOfYear, 40);
    EXPECT_NE(data.RewardLottoData.DailyData.Value, data.RewardLottoData.WeekData.Value);
    EXPECT_TRUE(data.IsGameDataInitSuccess);
    EXPECT_EQ(data.LoadingSpeed, 2);
    EXPECT_TRUE(Recorded.Reports.empty()) << "the start values are stored, not reported";
}

TEST_F(PlayerState, AReturningPlayerFindsEverythingAsItWasLeft) {
    Data().InitGameData();
    const std::string id = Data().UserId;
    Data().Coin.AddValue(1500, ShowType::Increase);
    Data().Ticket.AddValue(30, ShowType::Update);
    ASSERT_TRUE(Data().DoStartSpin());
    Data().AddArcadeBall(3, 2);
    // The dictionary holds 12 kinds, 0 to 11. Kind 12 goes to SpecialBall instead, which is 3
    // after the restart.
    Data().AddArcadeBall(12, 3);
    Tick(1);
    // Only the coin's Increase is shown, as key, old value and gain; the ticket's Update leaves no
    // entry here although it is reported below.
    EXPECT_EQ(Recorded.Shown, (std::vector<std::string>{"3002 0+1500"}));
    EXPECT_EQ(Recorded.Reports, (std::vector<std::string>{"add 3002 1500", "add 3003 30"}));
    EXPECT_EQ(Recorded.Events, (std::vector<std::string>{"spin"}));
    EXPECT_EQ(Recorded.Behaviours, (std::vector<std::string>{"spin 1"}))
        << "the uploaded counter counts its behaviour; the sun tally is not uploaded";
    EXPECT_EQ(Recorded.LevelChecks, 1);

    GameData& back = Restart(60'000);
    EXPECT_FALSE(back.IsNewPlayer);
    EXPECT_EQ(back.UserId, id);
    EXPECT_EQ(back.Coin.Value, 1500);
    EXPECT_EQ(back.Ticket.Value, 30);
    // One spin of 20 was used. The countdown stood at 299 after the tick, so a minute away is too
    // short to win it back.
    EXPECT_EQ(back.SpinTimes.Value, 19);
    EXPECT_EQ(back.SpinUseTimes.Value, 1);
    EXPECT_EQ(back.ArcadeBallDic.at(3), 2);
    EXPECT_EQ(back.SpecialBall.Value, 3);
    EXPECT_EQ(back.TotalSunCount.Value, 1) << "one sun prize however many balls";
    EXPECT_FALSE(back.DateData.IsNewDay);
    // Agrees with the reports above, where the coin gain appears and the change in spins does not.
    EXPECT_TRUE(back.Coin.NeedUpload);
    EXPECT_FALSE(back.SpinTimes.NeedUpload);
}

TEST_F(PlayerState, SpendingMoreThanTheBalanceChangesNothing) {
    Data().InitGameData();
    // The daily draw takes 50 of the 60 tickets. The 10 left pay for neither the weekly draw nor a
    // second daily one, and both refusals must leave them untouched.
    Data().Ticket.AddValue(60, ShowType::Nil);
    EXPECT_TRUE(Data().BuyDailyLotto());
    EXPECT_FALSE(Data().BuyWeekLotto());
    EXPECT_FALSE(Data().BuyDailyLotto());
    EXPECT_EQ(Data().Ticket.Value, 10);
    EXPECT_FALSE(Data().SubArcadeBall(0, 1));
    EXPECT_FALSE(Data().SubArcadeBall(12, 1)) << "kind 12 is not a zodiac kind";
    Data().SpinTimes.SubValue(20, ShowType::Nil);
    EXPECT_FALSE(Data().DoStartSpin());
    EXPECT_EQ(Store.GetInt("spinTimesLeft"), 0);
    EXPECT_EQ(Store.GetInt("3003"), 10);
    // Coins saturate instead of wrapping round to a negative balance.
    Data().Coin.AddValue(2'147'483'000, ShowType::Nil);
    // The sum would be 2,147,484,000, which is 353 above the largest 32-bit value, so the balance
    // stops at that value.
    Data().Coin.AddValue(1'000, ShowType::Nil);
    EXPECT_EQ(Data().Coin.Value, 2'147'483'647);
}

TEST_F(PlayerState, SpinsRecoverWhileTheGameRuns) {
    Data().InitGameData();
    ASSERT_TRUE(Data().DoStartSpin());
    EXPECT_EQ(Data().SpinTimes.Value, 19);
    EXPECT_TRUE(Data().IsRecover);
    EXPECT_EQ(Data().RecoverSpinTimeLeft, 300);
    Tick(200);
    EXPECT_EQ(Data().RecoverSpinTimeLeft, 100);
    ASSERT_TRUE(Data().DoStartSpin());
    EXPECT_EQ(Data().RecoverSpinTimeLeft, 300) << "a spin restarts the countdown";
    // The second spin left 18, so the two full countdowns that follow give 19 and then 20, where
    // recovery ends.
    Tick(300);
    EXPECT_EQ(Data().SpinTimes.Value, 19);
    EXPECT_TRUE(Data().IsRecover);
    Tick(300);
    EXPECT_EQ(Data().SpinTimes.Value, 20);
    EXPECT_FALSE(Data().IsRecover);
    EXPECT_EQ(Store.GetInt("spinTimesLeft"), 20);
    Tick(1000);
    EXPECT_EQ(Data().SpinTimes.Value, 20) << "recovery stops at the limit";
}

TEST_F(PlayerState, SpinsRecoverWhileTheGameIsClosed) {
    struct Case {
        std::int32_t spins;
        std::int32_t secondsLeft;
        std::int64_t awayMs;
        std::int32_t expected;
    };
    // The gain is (300 + seconds away - seconds left) / 300, rounded down. With 100 s left, 99 s
    // away gives 299 / 300 = 0 and 100 s gives 300 / 300 = 1. The last row's milliseconds do not
    // fit in 32 bits, and its gain of over a million spins is capped at 20.
    const Case cases[] = {
        {19, 100, 1'000'000, 20},   // (300 + 1000 - 100) / 300 = 4, capped at the limit
        {10, 100, 1'000'000, 14},   // the same 4 without the cap
        {10, 100, 99'000, 10},      // not yet through the countdown
        {10, 100, 100'000, 11},     // exactly through it
        {10, 100, -3'600'000, 10},  // the clock was set back an hour: nothing taken away
        {0, 250, 400'000'000'000, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.spins) + " spins, away " + std::to_string(c.awayMs) + " ms");
        // Every case begins with an empty store and a new instance, so no spins or countdown carry
        // over from the case before.
        Store.DeleteAll();
        GameData::ResetInstance();
        Bind();
        Data().InitGameData();
        SpinDownTo(c.spins);
        // Each spin sets the countdown back to 300, so the ticks must come after the last spin to
        // leave exactly secondsLeft.
        Tick(300 - c.secondsLeft);
        ASSERT_EQ(Data().RecoverSpinTimeLeft, c.secondsLeft);

        GameData& back = Restart(c.awayMs);
        EXPECT_EQ(back.SpinTimes.Value, c.expected);
        EXPECT_EQ(back.RecoverSpinTimeLeft, c.secondsLeft) << "the countdown resumes where it was";
        // A second start before any tick (say the first was killed) grants nothing more.
        GameData& again = Restart(0);
        EXPECT_EQ(again.SpinTimes.Value, c.expected);
    }
}

TEST_F(PlayerState, ACorruptRecordIsResetAloneAndTheCurrenciesStay) {
    Data().InitGameData();
    Data().Coin.AddValue(777, ShowType::Nil);
    Data().Ticket.AddValue(12, ShowType::Nil);
    Store.SetString("lottoData", "{\"DailyData\":");
    Store.SetString("levelUnlock", "[1,2");
    Store.SetString("recoverStamp", "yesterday");
    // The capture must exist before the restart, because the messages are logged while the records
    // are loaded.
    engine::ScopedLogCapture log;
    GameData& back = Restart(1000);
    EXPECT_TRUE(back.IsGameDataInitSuccess) << "one bad record must not lock the player out";
    EXPECT_TRUE(log.Contains("\"lottoData\" does not parse"));
    EXPECT_TRUE(log.Contains("\"levelUnlock\" does not parse"));
    EXPECT_TRUE(log.Contains("\"recoverStamp\" is not a whole number"));
    EXPECT_EQ(back.Coin.Value, 777);
    EXPECT_EQ(back.Ticket.Value, 12);
    EXPECT_EQ(back.LottoData, LottoData{});
    // The default is also written back, so the next start no longer meets the text that failed to
    // parse.
    EXPECT_EQ(Store.GetString("lottoData"), LottoData{}.ToJson());
    EXPECT_EQ(back.LevelUnlockData, LevelUnlockData::Fresh(1));
    EXPECT_EQ(Store.GetString("levelUnlock"), LevelUnlockData::Fresh(1).ToJson());
}

TEST_F(PlayerState, DaysAreDaysOfTheYear) {
    Data().InitGameData();
    LottoData stored;
    stored.DailyData = {69, "yesterday"};
    stored.WeekData = {64, "six days ago"};
    stored.MonthData = {41, "29 days ago"};
    Store.SetString("lottoData", stored.ToJson());
    // The counter is set to 3 in memory and in the store, so the 60 seen on the next day can only
    // come from the daily reset.
    Data().TotalAdTimesLeft = 3;
    Store.SetInt("totalAdTimes", 3);

    GameData& sameDay = Restart(3'600'000);
    EXPECT_FALSE(sameDay.DateData.IsNewDay);
    EXPECT_EQ(sameDay.TotalAdTimesLeft, 3);
    EXPECT_EQ(sameDay.RewardLottoData, LottoData{}) << "draw references are made on a new day only";
    EXPECT_EQ(sameDay.LottoData, stored) << "yesterday's entry is kept";

    // On day 71 the daily entry is 2 days old and is dropped, while the weekly one at 7 days and
    // the monthly one at 30 are still kept.
    GameData& nextDay = Restart(86'400'000);
    EXPECT_TRUE(nextDay.DateData.IsNewDay);
    EXPECT_EQ(nextDay.TotalAdTimesLeft, 60);
    EXPECT_EQ(nextDay.LottoData.DailyData, LottoModel{}) << "two days old: replaced in memory";
    EXPECT_EQ(nextDay.LottoData.WeekData, stored.WeekData);
    EXPECT_EQ(nextDay.LottoData.MonthData, stored.MonthData);
    EXPECT_EQ(Store.GetString("lottoData"), stored.ToJson()) << "ageing is not stored";

    // Day 70 of next year after day 71 of this one: only the day of the year is compared.
    GameData& nextYear = Restart(365LL * 86'400'000);
    // The same date a year later has a number one lower when only the first year has a 29
    // February, so 71 is followed by 70, which does not count as new.
    EXPECT_EQ(nextYear.DateData.DateToday, 70);
    EXPECT_FALSE(nextYear.DateData.IsNewDay);
}

TEST_F(PlayerState, StoringTheIdentifierLastMakesAHalfCreatedPlayerNewAgain) {
    // What a start killed half-way through creating the player leaves: some values, no identifier.
    Store.SetInt("spinTimesLeft", 0);
    Store.SetInt("InstallDate", 70);
    // Without a stored userId the start creates a new player whatever else is present, so the
    // leftover 0 spins are replaced by 20.
    Data().InitGameData();
    EXPECT_TRUE(Data().IsNewPlayer);
    EXPECT_EQ(Data().SpinTimes.Value, 20);
}

TEST_F(PlayerState, BannerQueueIsFirstInFirstOut) {
    // The second call appends to the queue instead of replacing it, and each read removes the
    // message it returns.
    Data().SetBannerMessage({"a", "b"});
    Data().SetBannerMessage({"c"});
    EXPECT_EQ(Data().GetBannerMessage(), "a");
    EXPECT_EQ(Data().GetBannerMessage(), "b");
    EXPECT_EQ(Data().GetBannerMessage(), "c");
    EXPECT_TRUE(Data().BannerList.empty());
}

}  // namespace
}  // namespace lumbra
