/*
 * Drives the level list, the card screen and the ball screen by tapping their buttons in a booted
 * scene. Taps change GameData; the tests then compare its values and the store with the texts,
 * sprites and animations shown. Screens bind their buttons on the first frame and open with a
 * short animation, so a wait must come between opening a screen and tapping it. The tests cover a
 * whole first level from hint to reward, the price display at its limits, the stop on the last
 * level, the ball screen, and the hint that follows a win on the slot machine.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiTestDriver.h"
#include "game/levels/ArcadeCardStar.h"
#include "game/levels/LevelPanel.h"
#include "game/support/GameScene.h"

namespace lumbra {
namespace {

// Needed for clicks, which take the full path; Visible, TextOf and Find take the shorter paths
// below.
constexpr const char* kRoot = "Game/Canvas/UIManager/";
constexpr const char* kList = "FirstLevelPanel/LevelPanel";
constexpr const char* kCards = "SecondLevelPanel/ArcadeCardPanel";
constexpr const char* kBalls = "SecondLevelPanel/ArcadeBallPanel";

// Adds taps by short path and lookups that answer false or empty when an object is absent, so a
// check fails cleanly instead of reading through null.
class LevelScene : public testing::GameScene {
  protected:
    void Play() {
        Boot();
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    }
    bool Tap(const std::string& path) { return engine::Click(*World, kRoot + path); }
    // A screen binds its buttons on its first frame and opens with a half-second pop.
    void Opened() { StepSeconds(0.6); }
    std::string Entry(int level) const {
        return std::string(kList) + "/Level/Scroll View/Viewport/Content/Level" + std::to_string(level);
    }
    // The cards of a level sit under CardParent as its first child. The pointer is looked up on
    // each call and not kept, because another level may show another set.
    engine::GameObject* CardSet() const {
        engine::GameObject* parent = Find(std::string(kCards) + "/CardParent");
        return parent != nullptr && !parent->Children().empty() ? parent->Children().front().get() : nullptr;
    }
    // The part names used here are back, shadow and bg, the faces that follow one another as a
    // card is turned and coloured. A part under a hidden parent counts as not shown.
    bool CardShows(int card, const char* part) const {
        engine::GameObject* set = CardSet();
        engine::GameObject* found =
            set != nullptr ? set->Find("cards/" + std::to_string(card) + "/" + part) : nullptr;
        return found != nullptr && found->ActiveInHierarchy();
    }
    bool StarShows(int card) const {
        engine::GameObject* set = CardSet();
        engine::GameObject* found = set != nullptr ? set->Find("stars/" + std::to_string(card)) : nullptr;
        return found != nullptr && found->ActiveInHierarchy();
    }
    // Tells whether the next step may be taken: a button that is shown but disabled, during an
    // animation or when the price is too high, gives false.
    bool ComposeClickable() const {
        engine::GameObject* compose = Find(std::string(kCards) + "/Compose");
        return compose != nullptr && compose->ActiveInHierarchy() &&
               compose->GetComponent<engine::Button>()->IsInteractable();
    }
    // Searched from the World, since the tip lies on another canvas, outside UIManager. A hidden
    // tip gives an empty string even if it still holds an old text.
    std::string Toast() const {
        engine::GameObject* tip = World->Find("MyCanvas/GameTip");
        return tip != nullptr && tip->ActiveSelf()
                   ? tip->Find("Value")->GetComponent<engine::Text>()->GetText()
                   : "";
    }
};

// The first balls reveal the level button with its forced hint; the hint leads into ARIES, whose
// three steps are paid and animated, and the finished level pays its spins and opens TAURUS.
TEST_F(LevelScene, TheFirstBallsLeadThroughTheForcedHintToAFinishedLevel) {
    Play();
    GameData& data = GameData::Instance();
    // More than the level costs: its three steps take 1500 + 2500 + 3500 = 7500 coins and 1 + 2 +
    // 2 = 5 balls, so 12,500 coins and one ball must be left.
    data.Coin.AddValue(20'000, ShowType::Update);
    data.AddArcadeBall(0, 6);
    ASSERT_TRUE(Visible("BasePanel/MainPanel/Guides/LevelFinger"));
    ASSERT_TRUE(Tap("BasePanel/MainPanel/LevelBtn"));
    Opened();
    EXPECT_TRUE(Visible(kList));
    EXPECT_EQ(Audio.Music.back(), "bg_level");
    EXPECT_TRUE(Visible(std::string(kList) + "/GuideLevel"));
    EXPECT_FALSE(Visible("BasePanel/MainPanel/Guides/LevelFinger"));
    {
        engine::ScopedLogCapture log;
        EXPECT_FALSE(Tap(std::string(kList) + "/Close")) << "the forced hint holds off the rest";
    }
    // Tapping the hint does two things: it ends the forced state that blocked Close above, and it
    // opens the cards of the current level.
    ASSERT_TRUE(Tap(std::string(kList) + "/GuideLevel"));
    EXPECT_FALSE(UIManager::Instance()->IsForceLevel);
    EXPECT_FALSE(Visible(std::string(kList) + "/GuideLevel"));
    Opened();
    ASSERT_TRUE(Visible(kCards));
    EXPECT_EQ(TextOf(std::string(kCards) + "/Title"), "ARIES");
    EXPECT_TRUE(Visible(std::string(kCards) + "/Compose/Finger")) << "the first visit points at Compose";
    EXPECT_TRUE(CardShows(0, "back"));
    EXPECT_EQ(TextOf(std::string(kCards) + "/CoinCost/Value"), "<color=black>1500</color>");
    EXPECT_EQ(TextOf(std::string(kCards) + "/BallCost1/Value"), "<color=black>1</color>");
    EXPECT_FALSE(Visible(std::string(kCards) + "/BallCost2")) << "the first step asks no ball of any kind";

    // Turn: the back swings edge-on over half a second, then the grey face is left.
    ASSERT_TRUE(Tap(std::string(kCards) + "/Compose"));
    EXPECT_FALSE(Visible(std::string(kCards) + "/Compose/Finger"));
    EXPECT_FALSE(ComposeClickable()) << "no second step while one animates";
    EXPECT_EQ(Audio.Sounds.back(), "roll");
    // Half of the half-second turn, so the angle must lie strictly between flat and edge-on.
    StepSeconds(0.25);
    engine::GameObject* back = CardSet()->Find("cards/0/back");
    EXPECT_GT(back->GetTransform().LocalEulerAngles().y, 0);
    EXPECT_LT(back->GetTransform().LocalEulerAngles().y, 90);
    // At 0.65 s the turn is over, and the screen already shows the price of the second step.
    StepSeconds(0.4);
    EXPECT_FALSE(CardShows(0, "back"));
    EXPECT_TRUE(CardShows(0, "shadow"));
    EXPECT_EQ(data.Coin.Value, 20'000 - 1500);
    EXPECT_EQ(TextOf(std::string(kCards) + "/CoinCost/Value"), "<color=black>2500</color>");
    ASSERT_TRUE(ComposeClickable());

    // Colour: the grey runs off the coloured face.
    ASSERT_TRUE(Tap(std::string(kCards) + "/Compose"));
    EXPECT_TRUE(CardShows(0, "bg"));
    StepSeconds(0.25);
    // Taken halfway: a value of 0 or 1 would mean that the colouring had jumped instead of
    // running.
    const float fill = CardSet()->Find("cards/0/shadow")->GetComponent<engine::Image>()->FillAmount();
    EXPECT_GT(fill, 0);
    EXPECT_LT(fill, 1);
    StepSeconds(0.4);
    EXPECT_FALSE(CardShows(0, "shadow"));

    // Light: the star fades in and shines every two seconds while it shows.
    ASSERT_TRUE(Tap(std::string(kCards) + "/Compose"));
    EXPECT_TRUE(StarShows(0));
    // Covers the fade and one shine at 2 s; the next would not come before 4 s, so the count must
    // be exactly 1.
    StepSeconds(2.5);
    auto* star = CardSet()->Find("stars/0")->GetComponent<ArcadeCardStar>();
    EXPECT_NEAR(CardSet()->Find("stars/0")->GetComponent<engine::Image>()->Alpha(), 0.9f, 0.01f);
    EXPECT_EQ(star->Shines(), 1);
    EXPECT_TRUE(Visible(std::string(kCards) + "/Reward"));
    EXPECT_EQ(TextOf(std::string(kCards) + "/Reward"), "SPIN + 10");
    // With all steps paid there is no price left to show, and the reward takes its place.
    EXPECT_FALSE(Visible(std::string(kCards) + "/CoinCost"));
    EXPECT_EQ(data.Coin.Value, 20'000 - 1500 - 2500 - 3500);
    EXPECT_EQ(data.ArcadeBallDic[0], 6 - 5) << "one own ball a step and one of any kind for the last two";

    // Read just before the finishing tap, so the difference below is the level's reward and
    // nothing else.
    const std::int32_t spins = data.SpinTimes.Value;
    ASSERT_TRUE(ComposeClickable());
    ASSERT_TRUE(Tap(std::string(kCards) + "/Compose"));
    EXPECT_EQ(data.CurrentLevel.Value, 1);
    EXPECT_EQ(Store.GetInt("level"), 1);
    EXPECT_EQ(data.SpinTimes.Value, spins + 10);
    EXPECT_EQ(Store.GetInt("spinTimesLeft"), spins + 10);
    EXPECT_EQ(data.Coin.Value, 20'000 - 7500) << "finishing is free";
    EXPECT_EQ(Session.Events.back(), "level_0");
    EXPECT_FALSE(Visible(kCards));
    // Finishing moves the marker from entry 0 to entry 1, and entry 2 stays locked.
    EXPECT_TRUE(Visible(Entry(1) + "/Going"));
    EXPECT_FALSE(Visible(Entry(1) + "/Lock"));
    EXPECT_FALSE(Visible(Entry(0) + "/Going"));
    EXPECT_TRUE(Visible(Entry(2) + "/Lock"));
    // The list scrolls to the new level over time; its position is compared after that movement
    // has ended.
    StepSeconds(1);
    auto* scroll = Find(std::string(kList) + "/Level/Scroll View")->GetComponent<engine::ScrollRect>();
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), LevelPanel::TargetPosition(1), 0.01f);

    // The entries: a finished level shows its cards done, a later one does nothing.
    ASSERT_TRUE(Tap(Entry(0)));
    Opened();
    ASSERT_TRUE(Visible(kCards));
    EXPECT_EQ(TextOf(std::string(kCards) + "/Title"), "ARIES");
    EXPECT_FALSE(Visible(std::string(kCards) + "/Compose"));
    EXPECT_TRUE(CardShows(0, "bg"));
    EXPECT_TRUE(StarShows(0));
    ASSERT_TRUE(Tap(std::string(kCards) + "/Close"));
    EXPECT_FALSE(Visible(kCards));
    ASSERT_TRUE(Tap(Entry(2)));
    Opened();
    EXPECT_FALSE(Visible(kCards)) << "a locked level opens nothing";
    ASSERT_TRUE(Tap(std::string(kList) + "/Close"));
    EXPECT_FALSE(Visible(kList));
    EXPECT_EQ(Audio.Music.back(), "bg_slot");
}

TEST_F(LevelScene, ThePriceShowsWhatIsShortInRedAndComposeOnlyWhenItCanBePaid) {
    struct Case {
        const char* name;
        std::int32_t level;
        // The cases sit on the limits: exactly the price passes, while one coin, one ball or one
        // sun ball less does not.
        std::int32_t coins;
        std::int32_t ownBalls;
        std::int32_t sun;
        const char* coinText;
        const char* ownText;
        bool clickable;
    };
    // The shipped tables: TAURUS's first step is 29400 coins and 10 own balls; CAPRICORN's (index
    // 9) 434000 coins, 30 own balls and 2 sun balls.
    const Case cases[] = {
        {"affordable", 1, 29400, 10, 0, "<color=black>29400</color>", "<color=black>10</color>", true},
        {"coins short", 1, 29399, 10, 0, "<color=red>29400</color>", "<color=black>10</color>", false},
        {"own ball short", 1, 29400, 9, 0, "<color=black>29400</color>", "<color=red>10</color>", false},
        {"sun short", 9, 500000, 30, 1, "<color=black>434000</color>", "<color=black>30</color>", false},
        {"sun held", 9, 500000, 30, 2, "<color=black>434000</color>", "<color=black>30</color>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case boots a new scene on an emptied store. The flag for the level button is
        // written before the boot, so the scene starts with the button already out.
        Store.DeleteAll();
        Store.SetInt("levelBtn", 1);
        Play();
        GameData& data = GameData::Instance();
        // Memory and store are both moved to the level before the cards are reset, so the new card
        // state belongs to it.
        data.CurrentLevel.Value = c.level;
        Store.SetInt("level", c.level);
        data.ResetCardsState();
        data.Coin.AddValue(c.coins, ShowType::Update);
        data.AddArcadeBall(c.level, c.ownBalls);
        // Index 12, one past the twelve signs, adds to the sun balls.
        data.AddArcadeBall(12, c.sun);
        UIManager::Instance()->Show(GamePanel::ArcadeCardPanel);
        Opened();
        EXPECT_EQ(TextOf(std::string(kCards) + "/CoinCost/Value"), c.coinText);
        EXPECT_EQ(TextOf(std::string(kCards) + "/BallCost1/Value"), c.ownText);
        // In the case short of sun balls both texts checked above are black, so the disabled
        // button is what reveals the missing ball.
        EXPECT_EQ(ComposeClickable(), c.clickable);
        if (c.level == 9) {
            // On this level the second ball slot shows the sun in place of a ball of any kind, and
            // a tap on it names it.
            EXPECT_EQ(Find(std::string(kCards) + "/BallCost2/Icon")->GetComponent<engine::Image>()->Sprite(),
                      "sprites/zodiac/sun");
            ASSERT_TRUE(Tap(std::string(kCards) + "/BallCost2"));
            EXPECT_EQ(Toast(), "Sun");
        }
        ASSERT_TRUE(Tap(std::string(kCards) + "/BallCost1"));
        EXPECT_EQ(Toast(), c.level == 1 ? "TAURUS" : "CAPRICORN");
        // The scene goes before the data, so that no live object is left holding on to a GameData
        // that has been reset. The next case builds both again.
        World.reset();
        GameData::ResetInstance();
    }
}

TEST_F(LevelScene, OnTheLastLevelComposeStopsBeforeTheLastStar) {
    Play();
    GameData& data = GameData::Instance();
    data.CurrentLevel.Value = 11;
    Store.SetInt("level", 11);
    data.ResetCardsState();
    // Far more than five steps cost, so a disabled Compose at the end cannot come from a short
    // balance.
    data.Coin.AddValue(10'000'000, ShowType::Update);
    data.AddArcadeBall(11, 500);
    data.AddArcadeBall(12, 100);
    UIManager::Instance()->Show(GamePanel::ArcadeCardPanel);
    Opened();
    // Two cards make six steps; the loop pays five, which ends with the star of card 0.
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(ComposeClickable());
        ASSERT_TRUE(Tap(std::string(kCards) + "/Compose"));
        // Compose is disabled while a step animates, so each animation has to finish before the
        // next check.
        StepSeconds(1.2);
    }
    EXPECT_TRUE(StarShows(0));
    EXPECT_FALSE(StarShows(1));
    EXPECT_FALSE(ComposeClickable()) << "the last star of PISCES is never lit";
    // The hint needs this flag as well. Setting it leaves the untakeable last step as the reason
    // for no hint.
    Store.SetInt("levelBtn", 1);
    data.CheckCanUnlockLevel();
    EXPECT_FALSE(Visible("BasePanel/MainPanel/Guides/LevelFinger"))
        << "no hint towards a step that cannot be taken";
}

TEST_F(LevelScene, TheBallScreenShowsEveryKindAndTheSunAndSwapsANameInOnATap) {
    Play();
    GameData& data = GameData::Instance();
    data.AddArcadeBall(3, 7);
    data.AddArcadeBall(12, 2);
    UIManager::Instance()->Show(GamePanel::LevelPanel);
    // The list opens the cards by itself after this delay; Opened then covers their own opening
    // animation.
    StepSeconds(LevelPanel::kOpenCardsDelay);
    Opened();
    ASSERT_TRUE(Visible(kCards)) << "the current level's cards open by themselves";
    // The cards opened uninvited and are closed first, to get back to the list and its ball
    // button.
    ASSERT_TRUE(Tap(std::string(kCards) + "/Close"));
    ASSERT_TRUE(Tap(std::string(kList) + "/Level/ArcadeBallBtn"));
    Opened();
    ASSERT_TRUE(Visible(kBalls));
    EXPECT_EQ(TextOf(std::string(kBalls) + "/AllArcade/3/Value"), "7");
    // A kind that is not held still has its place and shows 0.
    EXPECT_EQ(TextOf(std::string(kBalls) + "/AllArcade/4/Value"), "0");
    EXPECT_EQ(TextOf(std::string(kBalls) + "/Sun/Value"), "2");
    EXPECT_EQ(Find(std::string(kBalls) + "/AllArcade/3/Ball")->GetComponent<engine::Image>()->Sprite(),
              "sprites/zodiac/sign_03");
    // The first tap replaces the ball with its name and the second brings the ball back, so the
    // entry works as a switch.
    ASSERT_TRUE(Tap(std::string(kBalls) + "/AllArcade/3"));
    EXPECT_FALSE(Visible(std::string(kBalls) + "/AllArcade/3/Ball"));
    EXPECT_TRUE(Visible(std::string(kBalls) + "/AllArcade/3/Name"));
    ASSERT_TRUE(Tap(std::string(kBalls) + "/AllArcade/3"));
    EXPECT_TRUE(Visible(std::string(kBalls) + "/AllArcade/3/Ball"));
    ASSERT_TRUE(Tap(std::string(kBalls) + "/Close"));
    EXPECT_FALSE(Visible(kBalls));
}

// A coin line of the slot machine that makes the step affordable points the level button at it.
TEST_F(LevelScene, ACoinLineThatPaysForTheNextStepShowsTheLevelHint) {
    Store.SetInt("levelBtn", 1);
    Play();
    GameData& data = GameData::Instance();
    // One ball of the own kind covers the ball price of the first step, so coins are all that is
    // missing and no hint may show yet.
    data.AddArcadeBall(0, 1);
    EXPECT_FALSE(Visible("BasePanel/MainPanel/Guides/LevelFinger"));
    GameRewardManager::Instance().OriginalSlots = {2};  // the first spin lands big coins: 2000
    ASSERT_TRUE(Tap("BasePanel/SlotsPanel/Spin"));
    // 1500 is the price of the first step; the win of 2000 passes it.
    ASSERT_TRUE(StepUntil([&] { return data.Coin.Value >= 1500; }, 30));
    // A few frames more let the check that follows the credit bring up the hint.
    StepSeconds(0.1);
    EXPECT_TRUE(Visible("BasePanel/MainPanel/Guides/LevelFinger"));
    EXPECT_FALSE(Visible("BasePanel/MainPanel/mask")) << "this hint comes without the mask";
}

}  // namespace
}  // namespace lumbra
