/*
 * Drives the scene from the loading bar to the main screen in simulated time, with a scripted
 * session, and checks what the player sees, what is stored and what is reported. By default the
 * session completes by itself; tests that need it pending clear CompleteAtOnce before Boot and
 * answer later through Complete. Restart starts the game again on the same store with a later
 * clock, so the second start reads what the first one saved. One test needs no scene and checks
 * how session progress becomes the wait shown on the loading screen.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/PictureLoading.h"
#include "engine/ui/UiTestDriver.h"
#include "game/lotto/LottoDate.h"
#include "game/services/QuorexSession.h"
#include "game/ui/LoadingPanel.h"
#include "service/session/Quorex.h"
#include "support/GameScene.h"

namespace lumbra {
namespace {

class StartUp : public testing::GameScene {};

TEST_F(StartUp, AFreshDataFolderGivesANewPlayerAndTheMainScreen) {
    Boot();
    EXPECT_TRUE(Visible("FirstLevelPanel/LoadingPanel"));
    EXPECT_FALSE(Visible("FirstLevelMask")) << "the loading screen is shown without a mask";
    EXPECT_FALSE(Visible("FirstLevelPanel/SettingPanel"));

    // The session was ready before the bar reached 90 %: the bar never stands still.
    float previous = -1;
    int stalls = 0;
    // The condition doubles as a probe: each time it is asked, it samples the bar before it
    // reports whether loading is over.
    ASSERT_TRUE(StepUntil([&] {
        const float fill = BarFill();
        // A full bar may stand still, so only equal readings below 1 count. The initial -1 keeps
        // the first reading from counting as a stall.
        if (fill < 1 && fill == previous) {
            ++stalls;
        }
        previous = fill;
        return Loaded();
    }));
    EXPECT_EQ(stalls, 0);

    const GameData& data = GameData::Instance();
    EXPECT_TRUE(data.IsNewPlayer);
    EXPECT_EQ(data.SpinTimes.Value, 20);
    EXPECT_EQ(data.TotalAdTimesLeft, 60);
    EXPECT_EQ(data.CurrentLevel.Value, 0);
    EXPECT_FALSE(Visible("FirstLevelPanel/LoadingPanel"));
    EXPECT_FALSE(Visible("FirstLevelMask"));
    EXPECT_TRUE(Visible("BasePanel/MainPanel"));
    EXPECT_EQ(TextOf("BasePanel/MainPanel/SpinTimes/Value"), "20");
    EXPECT_EQ(TextOf("BasePanel/MainPanel/Coin/Value"), "0");
    EXPECT_TRUE(Visible("BasePanel/MainPanel/Ticket")) << "a player who is not organic sees tickets";
    EXPECT_TRUE(Visible("BasePanel/MainPanel/Guides/spinFinger"));
    EXPECT_EQ(Session.Events, (std::vector<std::string>{"game_start"}));
    EXPECT_EQ(Audio.Music, (std::vector<std::string>{"bg_slot"}));
    EXPECT_TRUE(Lotto.Calls.empty()) << "a new player without a lotto reward has no win to check";
    // The new player's identifier has to be in the store by now, because the next start recognises
    // the player by it.
    EXPECT_EQ(Store.GetString("userId"), data.UserId);
}

TEST_F(StartUp, TheBarWaitsAtNinetyPercentUntilThePlayerStateIsReady) {
    Session.CompleteAtOnce = false;
    Boot();
    StepSeconds(60);
    // The step that crosses 90 % is not cut short: the bar stands within one step above it.
    const float held = BarFill();
    EXPECT_GE(held, 0.9f);
    EXPECT_LT(held, 0.902f);
    StepSeconds(30);
    // The comparison is exact on purpose: a waiting bar takes no steps at all, so even a tiny
    // change would mean that it moved.
    EXPECT_EQ(BarFill(), held);
    EXPECT_TRUE(Visible("FirstLevelPanel/LoadingPanel"));
    EXPECT_FALSE(GameData::Instance().IsGameDataInitSuccess);
    EXPECT_TRUE(Session.Events.empty());

    Session.Complete(true);
    // The speed is raised within the Complete call, before another frame is stepped.
    EXPECT_EQ(GameData::Instance().LoadingSpeed, 2);
    // From 90 % the steps are 4-19, doubled: the bar moves 8-38 thousandths of its length a frame.
    const std::int32_t before = Loading()->CurrentStep;
    StepFrame();
    StepFrame();
    const std::int32_t moved = Loading()->CurrentStep - before;
    // Two frames move the bar by at most 2 x 38 = 76. The lower bound of 8 is the smallest step of
    // a single frame, so the check also holds if only one of the two moves the bar.
    EXPECT_GE(moved, 8);
    EXPECT_LE(moved, 76);
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }, 10));
    EXPECT_TRUE(Visible("BasePanel/MainPanel"));
    EXPECT_EQ(Session.Events, (std::vector<std::string>{"game_start"}));
}

// The pictures the drawing backend is still decoding hold the bar at their share of its first
// 90 %; the main screen only shows once the last one is in.
TEST_F(StartUp, TheBarWaitsForThePicturesStillBeingDecoded) {
    // The session is left to complete by itself here, so the pictures are the only thing that can
    // hold the bar.
    engine::World& world = Boot();
    auto& pictures = world.Get<engine::PictureLoading>();
    // All four pictures are announced before the first frame is stepped, so the bar runs against
    // the full total from the beginning.
    for (int i = 0; i < 4; ++i) {
        pictures.Started();
    }
    pictures.Finished();
    StepSeconds(60);
    // One picture of four is in, so the bar may reach 0.9 x 1/4 = 0.225. The small addition allows
    // for floating-point rounding.
    EXPECT_LE(BarFill(), 0.9f * 0.25f + 0.0001f);
    EXPECT_GT(BarFill(), 0.2f) << "the bar runs up to the pictures' share";
    EXPECT_TRUE(Visible("FirstLevelPanel/LoadingPanel"));

    pictures.Finished();
    pictures.Finished();
    StepSeconds(60);
    // Three pictures of four are in, which gives 0.9 x 3/4 = 0.675.
    EXPECT_LE(BarFill(), 0.9f * 0.75f + 0.0001f);
    EXPECT_FALSE(Loaded());

    pictures.Finished();
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }, 30));
    EXPECT_TRUE(Visible("BasePanel/MainPanel"));
}

// The percentage follows the bar, held at 90 % too, and the hints at the bottom take turns.
TEST_F(StartUp, TheLoadingScreenShowsItsPercentageAndTakesTurnsWithItsTips) {
    const std::string percent = "FirstLevelPanel/LoadingPanel/Percent";
    const std::string tip = "FirstLevelPanel/LoadingPanel/Tip";
    Session.CompleteAtOnce = false;
    Boot();
    EXPECT_EQ(TextOf(percent), "0 %");
    StepSeconds(60);
    // The bar may stand slightly above 0.9, up to one step, and the text still has to read a whole
    // 90.
    EXPECT_EQ(TextOf(percent), "90 %");
    const std::string first = TextOf(tip);
    EXPECT_FALSE(first.empty());
    // One full period contains a change of tip, at whatever point of the period the first reading
    // was taken.
    StepSeconds(LoadingPanel::kTipSeconds);
    const std::string second = TextOf(tip);
    EXPECT_NE(second, first);
    EXPECT_NE(std::find(LoadingPanel::kTips.begin(), LoadingPanel::kTips.end(), second),
              LoadingPanel::kTips.end());

    Session.Complete(true);
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }, 10));
    EXPECT_EQ(TextOf(percent), "100 %");
}

// A failed answer holds the bar just as a missing one does, however long the player waits. No
// identifier is stored, so a failed start leaves no half-made player behind.
TEST_F(StartUp, ASessionThatFailsHoldsTheBarAtNinetyPercent) {
    Session.CompleteAtOnce = false;
    Boot();
    Session.Complete(false);
    StepSeconds(90);
    EXPECT_GE(BarFill(), 0.9f);
    EXPECT_LT(BarFill(), 0.902f);
    EXPECT_FALSE(Loaded());
    EXPECT_FALSE(Store.HasKey("userId"));
}

// The player closes the game while the session is still starting: its late answer reaches
// nothing of the closed game (the sanitizer build catches any touch of the freed scene).
TEST_F(StartUp, ASessionThatAnswersAfterTheGameClosedChangesNothing) {
    Session.CompleteAtOnce = false;
    Boot();
    StepSeconds(2);
    // Proves that a start is really pending. Otherwise the late answer below would have nobody to
    // reach and the test would show nothing.
    ASSERT_EQ(Session.Starts, 1);
    // Destroying the world closes the game. The session belongs to the fixture and outlives it,
    // which is what lets it answer afterwards.
    World.reset();
    Session.Complete(true);
    EXPECT_FALSE(GameData::Instance().IsGameDataInitSuccess)
        << "the player state was not set up for a closed game";
    EXPECT_FALSE(Store.HasKey("userId"));
}

TEST_F(StartUp, WhileTheBarWaitsTheLoadingScreenSaysWhatTheSessionWaitsFor) {
    const std::string status = "FirstLevelPanel/LoadingPanel/Status";
    Session.CompleteAtOnce = false;
    // The wait is set before Boot, so the status line stays hidden because the bar is running and
    // not because there is nothing to say.
    Session.Wait = {SessionWait::Kind::Connecting, 0};
    Boot();
    StepFrame();
    EXPECT_FALSE(Visible(status)) << "while the bar still runs there is nothing to explain";
    ASSERT_TRUE(StepUntil([&] { return BarFill() >= 0.9f; }, 60));
    // The bar has only just arrived at 90 %; one more frame lets the panel react to that and show
    // the line.
    StepFrame();
    EXPECT_TRUE(Visible(status));
    EXPECT_EQ(TextOf(status), "Connecting to the service\u2026");

    // The cases run in order on the same screen, so they also cover the changes between them: a
    // text replaced by another, the line vanishing for Nothing and coming back for the last case.
    // A wait of 0 seconds, as checked above, shows no count while connecting.
    const struct {
        SessionWait wait;
        const char* text;  // null: nothing shown
    } cases[] = {
        {{SessionWait::Kind::Connecting, 12}, "Connecting to the service\u2026 no answer for 12 s"},
        {{SessionWait::Kind::Retrying, 20}, "Connecting to the service\u2026 retrying in 20 s"},
        {{SessionWait::Kind::Retrying, 19}, "Connecting to the service\u2026 retrying in 19 s"},
        {{SessionWait::Kind::Failed, 0},
         "The service session did not start. Check the connection and start the game again."},
        {{SessionWait::Kind::Nothing, 0}, nullptr},
        {{SessionWait::Kind::Connecting, 31}, "Connecting to the service\u2026 no answer for 31 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "nothing");
        Session.Wait = c.wait;
        StepFrame();
        EXPECT_EQ(Visible(status), c.text != nullptr);
        if (c.text != nullptr) {
            EXPECT_EQ(TextOf(status), c.text);
        }
    }

    Session.Complete(true);
    StepFrame();
    EXPECT_FALSE(Visible(status)) << "the bar runs on: the line goes";
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }, 10));
}

TEST(QuorexSessionWait, EachStartUpStepIsTheWaitTheLoadingScreenShows) {
    using Step = QuorexCloud::QuorexStartupProgress::Step;
    // Only WaitingToRetry uses the retry time, so the other cases leave it at 0.
    const auto progress = [](Step step, std::int64_t since, std::int64_t retryAt = 0) {
        QuorexCloud::QuorexStartupProgress p;
        p.Current = step;
        p.Since = since;
        p.RetryAt = retryAt;
        return p;
    };
    // Times are in milliseconds, results in whole seconds. Time already waited is rounded down:
    // 1999 - 1000 = 999 gives 0, and 13500 - 1000 = 12500 gives 12. Time left until a retry is
    // rounded up: 80000 - 60001 = 19999 still gives 20, and the last millisecond gives 1. Once the
    // retry is due, at 80500, the result stays at 0 instead of turning negative. Fetching the
    // configuration and binding the device both count as connecting.
    const struct {
        QuorexCloud::QuorexStartupProgress progress;
        std::int64_t now;
        SessionWait wait;
    } cases[] = {
        {progress(Step::NotStarted, 0), 5000, {}},
        {progress(Step::FetchingConfiguration, 1000), 1999, {SessionWait::Kind::Connecting, 0}},
        {progress(Step::FetchingConfiguration, 1000), 13500, {SessionWait::Kind::Connecting, 12}},
        {progress(Step::BindingDevice, 40000), 45000, {SessionWait::Kind::Connecting, 5}},
        {progress(Step::WaitingToRetry, 60000, 80000), 60000, {SessionWait::Kind::Retrying, 20}},
        {progress(Step::WaitingToRetry, 60000, 80000), 60001, {SessionWait::Kind::Retrying, 20}},
        {progress(Step::WaitingToRetry, 60000, 80000), 79999, {SessionWait::Kind::Retrying, 1}},
        {progress(Step::WaitingToRetry, 60000, 80000), 80500, {SessionWait::Kind::Retrying, 0}},
        {progress(Step::Finished, 0), 5000, {}},
        {progress(Step::Stopped, 0), 5000, {SessionWait::Kind::Failed, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.progress.Current) << " at " << c.now);
        const SessionWait wait = QuorexSession::WaitOf(c.progress, c.now);
        // The scoped enums are compared as integers, so a failure prints plain numbers.
        EXPECT_EQ(static_cast<int>(wait.What), static_cast<int>(c.wait.What));
        EXPECT_EQ(wait.Seconds, c.wait.Seconds);
    }
}

TEST_F(StartUp, ASecondStartFindsTheSamePlayer) {
    Boot();
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    const std::string id = GameData::Instance().UserId;
    GameData::Instance().Coin.AddValue(2500, ShowType::Increase);
    StepSeconds(2);
    EXPECT_EQ(TextOf("BasePanel/MainPanel/Coin/Value"), "2,500") << "the roll-up ends on the stored value";
    EXPECT_EQ(Session.Assets, (std::vector<std::string>{"+3002 2500"}));

    // A daily entry the day before, in the same lotto week: a draw has taken place since.
    Store.SetString("dailyDate",
                    LottoDates::GetNewLottoDate(Utils::GetDateTimeByStamp(NowMs - 86'400'000)).ToJson());
    // The argument is how long the game stays closed, in milliseconds: five minutes here. The
    // daily entry has to be in the store before this call, because the new start reads it.
    Restart(5 * 60 * 1000);
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    EXPECT_FALSE(GameData::Instance().IsNewPlayer);
    EXPECT_EQ(GameData::Instance().UserId, id);
    EXPECT_EQ(TextOf("BasePanel/MainPanel/Coin/Value"), "2,500");
    EXPECT_EQ(Lotto.Calls, (std::vector<std::string>{"wins"}))
        << "a returning player who is not organic gets the win check";
}

TEST_F(StartUp, APlayerWithALostIdentifierAndAMistypedRecordKeepsTheirCoins) {
    Boot();
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    const std::string id = GameData::Instance().UserId;
    GameData::Instance().Coin.AddValue(68'000, ShowType::Nil);
    GameData::Instance().Ticket.AddValue(37, ShowType::Nil);
    // What a careless disk or an editor leaves: no identifier, the tickets and a flag as text.
    Store.DeleteKey("userId");
    Store.SetString("3003", "37");
    Store.SetString("music", "on");

    // The capture has to begin before the restart, since the damaged records are reported while
    // the player is being loaded.
    engine::ScopedLogCapture log;
    Restart(60 * 1000);
    ASSERT_TRUE(StepUntil([&] { return Loaded(); })) << "the game starts";
    const GameData& data = GameData::Instance();
    // A missing identifier alone does not make a new player: a fresh one is created and stored,
    // and the coins that were saved remain.
    EXPECT_FALSE(data.IsNewPlayer);
    EXPECT_NE(data.UserId, id);
    EXPECT_EQ(Store.GetString("userId"), data.UserId);
    EXPECT_EQ(TextOf("BasePanel/MainPanel/Coin/Value"), "68,000");
    // Text in an integer record is not converted, even when it looks like a number, so the balance
    // is 0 and not 37.
    EXPECT_EQ(data.Ticket.Value, 0);
    EXPECT_EQ(Store.GetString("3003.damaged"), "37") << "the tickets are kept aside, not lost";
    EXPECT_TRUE(log.Contains("Stored \"userId\" is missing or unusable"));
    EXPECT_TRUE(log.Contains("Stored \"3003\" is stored as a string"));
    EXPECT_TRUE(log.Contains("key 'music' is stored as a string but read as an integer"));
}

TEST_F(StartUp, SpinsComeBackWhileTheGameIsClosed) {
    Boot();
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    // The spin takes the count from 20 to 19. Being below the limit is what gives the recovery
    // something to do.
    ASSERT_TRUE(GameData::Instance().DoStartSpin());
    EXPECT_EQ(TextOf("BasePanel/MainPanel/SpinTimes/Value"), "19");
    // The recovery tick runs once a second of game time: 200 of the 300 seconds pass in play.
    StepSeconds(200.5);
    // The extra half second keeps the reading clear of a tick's edge: 200 ticks have run, and 300
    // - 200 = 100 seconds remain.
    EXPECT_EQ(GameData::Instance().RecoverSpinTimeLeft, 100);

    // The game is closed for 1000 seconds. The 19 spins left and the 4 recovered would make 23, so
    // it is the limit that decides the result.
    Restart(1000 * 1000);
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    // (300 + 1000 - 100) / 300 = 4 spins, capped at the limit of 20.
    EXPECT_EQ(GameData::Instance().SpinTimes.Value, 20);
    EXPECT_EQ(TextOf("BasePanel/MainPanel/SpinTimes/Value"), "20");
}

TEST_F(StartUp, TheSettingsScreenSwitchesTheMusic) {
    Boot();
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    engine::World& world = *World;
    ASSERT_TRUE(engine::Click(world, "Game/Canvas/UIManager/BasePanel/MainPanel/SettingBtn"));
    // The screen takes no clicks while it is popping open, so the animation has to end before the
    // music switch is used.
    StepSeconds(0.6);
    EXPECT_TRUE(Visible("FirstLevelPanel/SettingPanel"));
    EXPECT_TRUE(Visible("FirstLevelMask"));
    EXPECT_TRUE(Visible("FirstLevelPanel/SettingPanel/Music/On"));
    EXPECT_FALSE(Visible("FirstLevelPanel/SettingPanel/Music/Off"));

    ASSERT_TRUE(engine::Click(world, "Game/Canvas/UIManager/FirstLevelPanel/SettingPanel/Music"));
    EXPECT_FALSE(Visible("FirstLevelPanel/SettingPanel/Music/On"));
    EXPECT_TRUE(Visible("FirstLevelPanel/SettingPanel/Music/Off"));
    // The stored flag is inverted: 1 means that the music is off and 0 that it is on. The audio
    // state uses the same values.
    EXPECT_EQ(Store.GetInt("music"), 1);
    EXPECT_EQ(Audio.State, 1);

    ASSERT_TRUE(engine::Click(world, "Game/Canvas/UIManager/FirstLevelPanel/SettingPanel/Close"));
    // Closing takes effect within the click, so no time is stepped before the screen and its mask
    // are checked.
    EXPECT_FALSE(Visible("FirstLevelPanel/SettingPanel"));
    EXPECT_FALSE(Visible("FirstLevelMask"));

    ASSERT_TRUE(engine::Click(world, "Game/Canvas/UIManager/BasePanel/MainPanel/SettingBtn"));
    EXPECT_TRUE(Visible("FirstLevelPanel/SettingPanel/Music/Off")) << "the screen shows the state it left";
    EXPECT_FALSE(engine::Click(world, "Game/Canvas/UIManager/FirstLevelPanel/SettingPanel/Music"))
        << "the screen is still popping open";
    // The refused click must not have reached the switch, so the stored flag is still the one from
    // before closing.
    EXPECT_EQ(Store.GetInt("music"), 1);
    StepSeconds(0.6);
    ASSERT_TRUE(engine::Click(world, "Game/Canvas/UIManager/FirstLevelPanel/SettingPanel/Music"));
    EXPECT_EQ(Store.GetInt("music"), 0);
    EXPECT_EQ(Audio.State, 0);
}

TEST_F(StartUp, TheSettingsScreenCannotBeReachedThroughTheLoadingScreen) {
    // Holding the session back keeps the loading screen up for the whole test.
    Session.CompleteAtOnce = false;
    Boot();
    StepSeconds(1);
    // The main screen's button is addressed directly by its path, yet the click must not get
    // through while the loading screen is up.
    EXPECT_FALSE(engine::Click(*World, "Game/Canvas/UIManager/BasePanel/MainPanel/SettingBtn"));
    EXPECT_FALSE(Visible("FirstLevelPanel/SettingPanel"));
}

}  // namespace
}  // namespace lumbra
