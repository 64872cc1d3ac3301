/*
 * Plays the box game in a booted scene through real clicks and stepped time, and checks what is
 * shown, heard, stored and reported. A round runs in a fixed order: the game opens with three
 * drawn prizes, one click opens and pays a box, the other two are revealed 1 s later, and Close or
 * the advert's take-all ends it. The tests compare the stored balances before and after each
 * stage, because a prize must be paid once and at its own moment. Several of them overwrite the
 * loaded prize tables before opening the game, so that the draw gives a known result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/support/AllocationCounter.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTestDriver.h"
#include "game/boxes/Box.h"
#include "game/boxes/BoxPanel.h"
#include "game/boxes/BoxPrize.h"
#include "game/slots/SlotsManager.h"
#include "game/support/GameScene.h"

namespace lumbra {
namespace {

constexpr const char* kPanel = "Game/Canvas/UIManager/FirstLevelPanel/BoxPanel";

class BoxScene : public testing::GameScene {
  protected:
    // The sounds and music of starting up are dropped, so later counts cover the box game alone. A
    // failed ASSERT in this helper leaves the helper only; the test that called it goes on.
    void Play() {
        Boot();
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
        Audio.Sounds.clear();
        Audio.Music.clear();
    }
    // Looked up on every call instead of being kept, so a test that restarts the game does not go
    // on using the panel of the earlier run.
    BoxPanel& Panel() const { return *World->Find(kPanel)->GetComponent<BoxPanel>(); }
    Box& BoxAt(int id) const { return *Panel().Boxes()[static_cast<std::size_t>(id)]; }
    static std::string BoxPath(int id) { return std::string(kPanel) + "/BoxParent/Box" + std::to_string(id); }
    // Visible, Find and TextOf take paths that begin below UIManager, while engine::Click needs
    // the full path that BoxPath builds. The two forms cannot be swapped.
    std::string Part(int id, const std::string& part) const {
        return "FirstLevelPanel/BoxPanel/BoxParent/Box" + std::to_string(id) + "/" + part;
    }
    // An object without an image gives a text naming the path, so a comparison fails with a
    // readable message. The object itself must exist, as the result of Find is used unchecked.
    std::string SpriteOf(const std::string& path) const {
        auto* image = Find(path)->GetComponent<engine::Image>();
        return image != nullptr ? image->Sprite() : "<no image at " + path + ">";
    }
    // Through the transition screen, as a box line of the slot machine opens it.
    void OpenBoxGame() {
        // Returns as soon as the panel shows, when the transition may still be closing over it. A
        // test that needs a settled screen has to step further.
        GameManager::Instance()->StartBoxGame();
        ASSERT_TRUE(StepUntil([&] { return Panel().IsVisible(); }, 3));
    }
    // What the player holds of each kind, as stored.
    std::array<std::int64_t, 3> Stored() const {
        // The order is coins, tickets, spins, and Plus relies on the same order.
        return {Store.GetInt("3002"), Store.GetInt("3003"), Store.GetInt("spinTimesLeft")};
    }
    // Works on a copy, so the caller's balances stay usable for later comparisons. Holding {700,
    // 3, 20}, a prize of 15 tickets gives {700, 18, 20}; a type that is neither coin nor ticket
    // counts as spins.
    static std::array<std::int64_t, 3> Plus(std::array<std::int64_t, 3> held, const RewardModel& prize) {
        held[prize.Type == RewardType::Coin ? 0 : (prize.Type == RewardType::Ticket ? 1 : 2)] += prize.Count;
        return held;
    }
    int Count(const std::vector<std::string>& list, const std::string& item) const {
        return static_cast<int>(std::count(list.begin(), list.end(), item));
    }
};

TEST_F(BoxScene, OpenOneBoxGetItsPrizeSeeTheOthersAndClose) {
    Play();
    OpenBoxGame();
    EXPECT_EQ(GameData::Instance().BoxUseTimes.Value, 1);
    EXPECT_EQ(Audio.Music.back(), "bg_box");
    EXPECT_EQ(Count(Session.Events, "ad_open_video_box_all"), 1);
    EXPECT_TRUE(Visible("FirstLevelMask"));
    EXPECT_TRUE(Visible("FirstLevelPanel/BoxPanel/Message"));
    EXPECT_FALSE(Visible("FirstLevelPanel/BoxPanel/Close"));
    EXPECT_FALSE(Visible("FirstLevelPanel/BoxPanel/ADBtn"));
    EXPECT_FALSE(Visible("FirstLevelPanel/BoxPanel/ADLoading")) << "no advert is offered before a box opens";
    const GameRewardManager& rewards = GameRewardManager::Instance();
    // Copied before any click, so every later check compares with what was drawn at the opening.
    // Index 0 is BoxResult and belongs to Box0, and so on.
    const std::array<RewardModel, 3> drawn{rewards.BoxResult, rewards.BoxResult1, rewards.BoxResult2};
    for (int id = 0; id < 3; ++id) {
        EXPECT_EQ(BoxAt(id).reward, drawn[static_cast<std::size_t>(id)]);
        EXPECT_GT(BoxAt(id).reward.Count, 0);
        EXPECT_TRUE(Visible(Part(id, "normal/what")));
        EXPECT_FALSE(Visible(Part(id, "normal/noChoose")));
        EXPECT_FALSE(Visible(Part(id, "CoinEffect")));
    }

    // The boxes float about where they were placed, each on its own path.
    const engine::Vec3 home = BoxAt(0).originalPos;
    std::vector<float> xs;
    // A box may stray 10 units from its place on each axis, with a little room for float rounding.
    // The spread checked after the loop proves that it really moves: a box standing still would
    // pass the limits alone.
    for (int frame = 0; frame < 60; ++frame) {
        StepFrame();
        const engine::Vec3 at = BoxAt(0).GetTransform().LocalPosition();
        EXPECT_LE(std::abs(at.x - home.x), 10.001f);
        EXPECT_LE(std::abs(at.y - home.y), 10.001f);
        xs.push_back(at.x);
    }
    EXPECT_GT(*std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end()), 3.0f);

    const auto before = Stored();
    ASSERT_TRUE(engine::Click(*World, BoxPath(1)));
    EXPECT_EQ(Count(Audio.Sounds, "box_click"), 1);
    EXPECT_EQ(Panel().chooseId, 1);
    EXPECT_EQ(Stored(), Plus(before, drawn[1])) << "paid at once, and only the opened box";
    EXPECT_FALSE(Visible("FirstLevelPanel/BoxPanel/Message"));
    EXPECT_FALSE(Visible(Part(1, "normal")));
    EXPECT_TRUE(Visible(Part(1, "CoinEffect")));
    EXPECT_EQ(TextOf(Part(1, "CoinEffect/CoinEff/jinbi/value")), BoxPrizeText(drawn[1]));
    EXPECT_EQ(SpriteOf(Part(1, "CoinEffect/CoinEff/jinbi")), BoxPrizeSprite(drawn[1].Type));
    const engine::Vec3 stopped = BoxAt(0).GetTransform().LocalPosition();
    StepSeconds(0.5);
    EXPECT_EQ(BoxAt(0).GetTransform().LocalPosition(), stopped) << "the boxes stop floating";
    EXPECT_FALSE(Visible(Part(0, "normal/noChoose"))) << "the others show 1 s after the opening";

    // With the 0.5 s above this is 1.05 s after the click: just past the reveal at 1 s, and early
    // enough to catch Close while it is still mostly transparent.
    StepSeconds(0.55);
    for (int id : {0, 2}) {
        EXPECT_TRUE(Visible(Part(id, "normal/noChoose")));
        EXPECT_FALSE(Visible(Part(id, "normal/what")));
        EXPECT_EQ(TextOf(Part(id, "normal/noChoose/Value")),
                  BoxPrizeText(drawn[static_cast<std::size_t>(id)]));
        EXPECT_EQ(SpriteOf(Part(id, "normal/noChoose/Icon")),
                  BoxPrizeSprite(drawn[static_cast<std::size_t>(id)].Type));
    }
    EXPECT_TRUE(Visible("FirstLevelPanel/BoxPanel/Close"));
    const auto* fade = Find("FirstLevelPanel/BoxPanel/Close")->GetComponent<engine::CanvasGroup>();
    EXPECT_LT(fade->Alpha(), 0.5f) << "Close fades in";
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(fade->Alpha(), 1.0f);
    EXPECT_EQ(Find(Part(0, "normal/noChoose"))->GetTransform().LocalScale().x, 1.0f) << "the cards popped in";
    EXPECT_FALSE(Visible("FirstLevelPanel/BoxPanel/ADBtn")) << "no advert without a video";
    EXPECT_EQ(Stored(), Plus(before, drawn[1])) << "showing the others pays nothing";

    ASSERT_TRUE(engine::Click(*World, std::string(kPanel) + "/Close"));
    EXPECT_FALSE(Panel().IsVisible());
    EXPECT_FALSE(Visible("FirstLevelMask"));
    EXPECT_EQ(Audio.Music.back(), "bg_slot");
    EXPECT_TRUE(Visible("BasePanel/SlotsPanel"));

    // The next game starts closed and floating again, from where the boxes belong.
    OpenBoxGame();
    // The resting place must not be taken from where the last game's floating stopped, or the
    // boxes would drift further with each game.
    EXPECT_EQ(BoxAt(0).originalPos, home);
    EXPECT_TRUE(Visible(Part(1, "normal/what")));
    EXPECT_FALSE(Visible(Part(1, "CoinEffect")));
    EXPECT_FALSE(Visible(Part(0, "normal/noChoose")));
    EXPECT_FALSE(Visible("FirstLevelPanel/BoxPanel/Close"));
    EXPECT_TRUE(Visible("FirstLevelPanel/BoxPanel/Message"));
}

// Once a box is open, no click opens or pays anything more: not on the same box, not on another,
// neither before the others show nor after.
TEST_F(BoxScene, ASecondClickIsIgnored) {
    Play();
    OpenBoxGame();
    ASSERT_TRUE(engine::Click(*World, BoxPath(0)));
    const auto paid = Stored();
    // The waits add up: the clicks come at 0, 0.3 and 1.3 s after the opening, so the last round
    // falls after the reveal at 1 s.
    for (const double wait : {0.0, 0.3, 1.0}) {
        StepSeconds(wait);
        for (int id = 0; id < 3; ++id) {
            SCOPED_TRACE("box " + std::to_string(id) + " after " + std::to_string(wait) + " s");
            engine::ClickAt(*World, BoxAt(id).GetGameObject());
            EXPECT_EQ(Panel().chooseId, 0);
            EXPECT_EQ(Stored(), paid);
        }
    }
    EXPECT_EQ(Count(Audio.Sounds, "box_click"), 1);
    EXPECT_TRUE(Visible(Part(0, "CoinEffect")));
    EXPECT_FALSE(Visible(Part(2, "CoinEffect")));
}

// Plays ten games for each kind of player with weights that allow nothing but tickets. The organic
// player must get another prize in place of each ticket, in the pictures of all three boxes as
// well as in the balances; the attributed player shows that these weights do give tickets
// otherwise.
TEST_F(BoxScene, AnOrganicPlayerNeverFindsTickets) {
    struct Case {
        bool organic;
        bool ticketsFound;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.organic ? "organic" : "attributed");
        // Set before the restart, so the new run has it from its start. The weights are replaced
        // only after loading, which fills the tables.
        Session.Organic = c.organic;
        Restart(0);
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
        // Every box holds tickets, as far as the weights go.
        GameRewardManager::Instance().BoxWeight = {0, 100, 0};
        bool ticketSeen = false;
        for (int game = 0; game < 10; ++game) {
            OpenBoxGame();
            ASSERT_TRUE(engine::Click(*World, BoxPath(game % 3)));
            StepSeconds(1.1);
            for (int id = 0; id < 3; ++id) {
                ticketSeen = ticketSeen || BoxAt(id).reward.Type == RewardType::Ticket;
                // The opened box shows its prize in the coin effect, the other two on their cards.
                // In game 4 box 1 is opened, so boxes 0 and 2 are read from the cards.
                const std::string picture =
                    SpriteOf(Part(id, id == game % 3 ? "CoinEffect/CoinEff/jinbi" : "normal/noChoose/Icon"));
                EXPECT_EQ(picture == BoxPrizeSprite(RewardType::Ticket), !c.organic) << picture;
            }
            ASSERT_TRUE(engine::Click(*World, std::string(kPanel) + "/Close"));
        }
        EXPECT_EQ(ticketSeen, c.ticketsFound);
        EXPECT_EQ(Store.GetInt("3003") > 0, c.ticketsFound);
        EXPECT_EQ(GameData::Instance().Ticket.Value > 0, c.ticketsFound);
        // Empties the store so that no balance of this player reaches the next case.
        Store.DeleteAll();
    }
}

// A prize table that cannot serve the draw: the screen says so and lets the player leave; the
// error names the table and the row, and nothing the player holds changes.
TEST_F(BoxScene, AShortPrizeTableFailsWithAnErrorNamingItAndLosesNothing) {
    struct Case {
        const char* name;
        // Damages the loaded tables in place. It runs after loading and before the game opens,
        // since the opening is when the prizes are drawn.
        void (*spoil)(GameRewardManager&);
        const char* error;
    };
    const Case cases[] = {
        {"no counts", [](GameRewardManager& r) { r.BoxValue.clear(); },
         "box table: row \"count\" has 0 cells"},
        {"no spreads", [](GameRewardManager& r) { r.BoxFloating.clear(); },
         "box table: row \"change\" has 0 cells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(0);
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
        GameData::Instance().Coin.AddValue(700, ShowType::Nil);
        GameData::Instance().Ticket.AddValue(3, ShowType::Nil);
        // Read after the additions rather than assumed to be 700 and 3, so a balance left by the
        // case before does no harm. Holding something is what makes a loss visible.
        const auto held = Stored();
        c.spoil(GameRewardManager::Instance());
        engine::ScopedLogCapture log;
        OpenBoxGame();
        EXPECT_TRUE(log.Contains("Lucky boxes: the prizes cannot be drawn"));
        EXPECT_TRUE(log.Contains(c.error));
        EXPECT_EQ(TextOf("FirstLevelPanel/BoxPanel/Message"), "These boxes cannot be opened right now.");
        for (int id = 0; id < 3; ++id) {
            engine::ClickAt(*World, BoxAt(id).GetGameObject());
        }
        // Longer than the 1 s reveal, so a payment or an effect delayed until then would show up
        // too.
        StepSeconds(1.5);
        EXPECT_EQ(Count(Audio.Sounds, "box_click"), 0);
        EXPECT_FALSE(Visible(Part(0, "CoinEffect")));
        EXPECT_EQ(Stored(), held);
        ASSERT_TRUE(Visible("FirstLevelPanel/BoxPanel/Close"));
        ASSERT_TRUE(engine::Click(*World, std::string(kPanel) + "/Close"));
        EXPECT_FALSE(Panel().IsVisible());
        EXPECT_FALSE(Visible("FirstLevelMask"));
        EXPECT_EQ(Stored(), held);
        EXPECT_EQ(GameData::Instance().Coin.Value, held[0]);
    }
}

// The opened box is paid when it opens: quitting at once keeps it, and the next start neither
// pays it again nor reopens the game.
TEST_F(BoxScene, QuittingRightAfterABoxOpenedCreditsItExactlyOnce) {
    Play();
    // Only coins can be drawn, so a single stored balance tells the whole payment.
    GameRewardManager::Instance().BoxWeight = {100, 0, 0};
    OpenBoxGame();
    const std::int32_t prize = BoxAt(2).reward.Count;
    ASSERT_EQ(BoxAt(2).reward.Type, RewardType::Coin);
    ASSERT_TRUE(engine::Click(*World, BoxPath(2)));
    Restart(60'000);  // no further frame: the process is gone
    EXPECT_EQ(Store.GetInt("3002"), prize);
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    // Gives the new run time to pay again or reopen the game, if it had kept anything unfinished.
    StepSeconds(3);
    EXPECT_EQ(GameData::Instance().Coin.Value, prize);
    EXPECT_EQ(Store.GetInt("3002"), prize);
    EXPECT_EQ(Count(Session.Assets, "+3002 " + std::to_string(prize)), 1) << "reported to the service once";
    EXPECT_FALSE(Panel().IsVisible());
}

// The advert's take-all pays the two boxes that were not opened, once, and closes the game.
TEST_F(BoxScene, TakingAllByAdvertPaysExactlyTheUnopenedBoxes) {
    Play();
    GameRewardManager::Instance().BoxWeight = {100, 0, 0};
    OpenBoxGame();
    std::array<std::int32_t, 3> prizes{};
    for (int id = 0; id < 3; ++id) {
        prizes[static_cast<std::size_t>(id)] = BoxAt(id).reward.Count;
    }
    // Called directly, as if the video had just ended. It has to do nothing here and again right
    // after the click, since it may pay only once the other boxes are shown.
    Panel().OnAllBoxesVideoDone();
    EXPECT_EQ(Store.GetInt("3002"), 0) << "nothing to take before a box is open";
    ASSERT_TRUE(engine::Click(*World, BoxPath(1)));
    Panel().OnAllBoxesVideoDone();
    EXPECT_EQ(Store.GetInt("3002"), prizes[1]) << "nor before the others are shown";
    StepSeconds(1.1);

    Panel().OnAllBoxesVideoDone();
    // The repeated call must add nothing. With prizes of 1100, 1200 and 1300 and the middle box
    // opened, the total is 1200 + 2400 = 3600, not 6000.
    Panel().OnAllBoxesVideoDone();
    EXPECT_EQ(Store.GetInt("3002"), prizes[0] + prizes[1] + prizes[2]);
    EXPECT_EQ(Count(Session.Events, "ad_success_video_box_all"), 1);
    EXPECT_EQ(Count(Session.Events, "af_purchase"), 1);
    EXPECT_FALSE(Visible("FirstLevelPanel/BoxPanel/Close"));
    EXPECT_TRUE(Visible(Part(1, "normal/noChoose"))) << "the opened box shows its card too";
    EXPECT_FALSE(Visible(Part(1, "normal/what")));
    StepSeconds(1.1);
    EXPECT_FALSE(Panel().IsVisible());
    EXPECT_EQ(Audio.Music.back(), "bg_slot");
    EXPECT_EQ(GameData::Instance().Coin.Value, prizes[0] + prizes[1] + prizes[2]);
}

// A spin prize refills the stock and tells whether it still refills over time.
TEST_F(BoxScene, ASpinPrizeRecomputesTheRecovery) {
    Play();
    GameData& data = GameData::Instance();
    GameRewardManager& rewards = GameRewardManager::Instance();
    rewards.BoxWeight = {0, 0, 100};
    // Without spread a spin box pays exactly 30, so the stock can be checked to the unit.
    rewards.BoxValue = {1200, 15, 30};
    rewards.BoxFloating = {0, 0, 0};
    // Brings the stock down to 5, whatever the player started with, so the prize makes it 35. The
    // recovery flag is then set by hand, and only a fresh calculation after the payment can clear
    // it.
    ASSERT_TRUE(data.SpinTimes.SubValue(data.SpinTimes.Value - 5, ShowType::Nil));
    data.IsRecover = true;
    OpenBoxGame();
    ASSERT_TRUE(engine::Click(*World, BoxPath(0)));
    EXPECT_EQ(data.SpinTimes.Value, 35);
    EXPECT_EQ(Store.GetInt("spinTimesLeft"), 35);
    EXPECT_FALSE(data.IsRecover) << "35 spins are above the refill limit of 20";
}

// Floating boxes, and the revealed screen waiting for "Close" (its advert check every second),
// are steady states: a frame of either allocates nothing.
TEST_F(BoxScene, FloatingAndWaitingFramesAllocateNothing) {
    Play();
    OpenBoxGame();
    StepSeconds(1);  // the transition has closed
    {
        // The click and the waits stay outside both scopes, because opening a box and starting its
        // animations may allocate; only the frames in between are held to zero.
        engine::testing::AllocationScope scope;
        for (int frame = 0; frame < 90; ++frame) {
            World->Step(engine::World::kDefaultFrameSeconds);
        }
        EXPECT_EQ(scope.Count(), 0u) << "floating";
    }
    ASSERT_TRUE(engine::Click(*World, BoxPath(0)));
    StepSeconds(2.5);  // the cards have popped in and Close has faded in
    {
        engine::testing::AllocationScope scope;
        for (int frame = 0; frame < 90; ++frame) {
            World->Step(engine::World::kDefaultFrameSeconds);
        }
        EXPECT_EQ(scope.Count(), 0u) << "waiting for Close";
    }
}

}  // namespace
}  // namespace lumbra
