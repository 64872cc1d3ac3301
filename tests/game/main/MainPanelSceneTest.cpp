/*
 * Drives the main screen headless, from boot to loaded, and checks what its panel shows: counters,
 * the lotto and level buttons with their hint hands, the news banner, and the particle and
 * plus-pop effects. The fixture swaps in a scripted news service between booting and loading, so
 * the first fetch already gets the test's messages. Tests then change the shared GameData
 * singleton or call the panel directly, step simulated time, and read objects back by path.
 * Because the game state and the store outlive a single call, a test that plays twice has to reset
 * them itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiTestDriver.h"
#include "game/main/GuidePulse.h"
#include "game/main/SpreadCoin.h"
#include "game/support/GameScene.h"
#include "game/ui/MainPanel.h"

namespace lumbra {
namespace {

// The service's news as the test chooses it; counts the fetches.
class ScriptedMarquee : public IMarqueeService {
  public:
    // Answers inside the call itself, so the messages reach the panel before FetchMarquee returns
    // and no stepping is needed to wait for a reply.
    void FetchMarquee(const Done& done) override {
        ++Fetches;
        done(Messages);
    }
    // What the next fetch will hand over. Tests set it before Play to feed the first fetch, or
    // later to change what a following one brings; left empty, it is an answer with no news.
    std::vector<std::string> Messages;
    int Fetches = 0;
};

class MainScreen : public testing::GameScene {
  protected:
    // Order matters: the service can be set only once Boot has made the world, and must be set
    // before the frames that load the screen, or the first fetch would miss the script. A failed
    // ASSERT here ends only this helper, not the test that called it.
    void Play() {
        Boot();
        World->Get<GameServices>().SetMarquee(Marquee);
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    }
    MainPanel& Main() const { return *Find("BasePanel/MainPanel")->GetComponent<MainPanel>(); }
    engine::Vec3 LocalOf(const std::string& path) const { return Find(path)->GetTransform().LocalPosition(); }

    ScriptedMarquee Marquee;
};

TEST_F(MainScreen, CountersGroupThousands) {
    Play();
    GameData& data = GameData::Instance();
    // The values are written straight into the fields, so the test calls UpdatePlayerData itself
    // to bring the labels up to date. 999 is the largest number that takes no separator.
    data.Coin.Value = 1'234'567;
    data.Ticket.Value = 999;
    Main().UpdatePlayerData();
    EXPECT_EQ(TextOf("BasePanel/MainPanel/Coin/Value"), "1,234,567");
    EXPECT_EQ(TextOf("BasePanel/MainPanel/Ticket/Value"), "999");
}

TEST_F(MainScreen, TheLottoButtonComesWithTheSecondTicketAndItsHintHoldsOffOthers) {
    Play();
    GameData& data = GameData::Instance();
    // Tickets are added one at a time with a check after each, which pins the threshold: hidden
    // after the first, shown after the second.
    data.Ticket.AddValue(1, ShowType::Update);
    Main().CheckLottoBtn();
    EXPECT_FALSE(Visible("BasePanel/MainPanel/LottoBtn")) << "one ticket is not enough";
    data.Ticket.AddValue(1, ShowType::Update);
    Main().CheckLottoBtn();
    EXPECT_TRUE(Visible("BasePanel/MainPanel/LottoBtn"));
    EXPECT_TRUE(Visible("BasePanel/MainPanel/Guides/LottoFinger"));
    EXPECT_TRUE(Visible("BasePanel/MainPanel/mask"));
    EXPECT_FALSE(Visible("BasePanel/MainPanel/Guides/spinFinger")) << "a forced hint clears the others";
    // The reveal is also written to the store, not just shown on the screen.
    EXPECT_EQ(Store.GetInt("lottoBtn"), 1);

    Main().ShowGuide("Level", true);
    EXPECT_FALSE(Visible("BasePanel/MainPanel/Guides/LevelFinger")) << "ignored while the mask is up";

    // The lotto hint has to be ended first: while its mask is up another hint is ignored, as the
    // lines above show, and the level finger expected below would not appear.
    Main().HideGuide("Lotto");
    EXPECT_FALSE(Visible("BasePanel/MainPanel/mask"));
    data.ArcadeBallDic[0] = 2;
    Main().CheckLevelBtn();
    EXPECT_TRUE(Visible("BasePanel/MainPanel/LevelBtn"));
    EXPECT_FALSE(Visible("BasePanel/MainPanel/LottoBtn")) << "each reveal hides the other button";
    EXPECT_TRUE(Visible("BasePanel/MainPanel/Guides/LevelFinger"));
    EXPECT_TRUE(UIManager::Instance()->IsForceLevel);
    EXPECT_EQ(Store.GetInt("levelBtn"), 1);
}

// Each hint hand's finger tip (its pivot) is on its button, and the hand taps there: it grows to
// its deepest half-way through a pulse and is back at rest after a whole one, the tip staying put.
TEST_F(MainScreen, EachHintHandTapsWithItsTipOnItsButton) {
    Play();
    const std::pair<const char*, const char*> hints[] = {{"spinFinger", "SlotsPanel/Spin"},
                                                         {"LevelFinger", "MainPanel/LevelBtn"},
                                                         {"LottoFinger", "MainPanel/LottoBtn"}};
    for (const auto& [finger, button] : hints) {
        SCOPED_TRACE(finger);
        engine::GameObject& hand = *Find(std::string("BasePanel/MainPanel/Guides/") + finger);
        hand.SetActive(true);
        // The pivot is a fraction of the hand's bounds, so the tip is the bounds' corner plus that
        // share of the size. With x 100, width 80 and pivot 0.25 the tip is at x 120. Since the
        // bounds grow with the scale, a tip that stays put shows that the hand scales about its
        // pivot.
        const auto tip = [&] {
            const engine::Rect bounds = engine::CanvasBounds(hand.GetTransform());
            const engine::Vec2 pivot = hand.GetTransform().Pivot();
            return engine::Vec2{bounds.x + pivot.x * bounds.width, bounds.y + pivot.y * bounds.height};
        };
        // One frame runs with the hand active before the resting position is taken. The half
        // periods below therefore start a frame late, which the 0.02 tolerance on the scale allows
        // for.
        StepFrame();
        const engine::Vec2 atRest = tip();
        EXPECT_TRUE(
            engine::ContainsCanvasPoint(Find(std::string("BasePanel/") + button)->GetTransform(), atRest));
        StepSeconds(GuidePulse::kPeriodSeconds / 2);
        EXPECT_NEAR(hand.GetTransform().LocalScale().x, 1 + GuidePulse::kDepth, 0.02f);
        EXPECT_NEAR(tip().x, atRest.x, 0.01f);
        EXPECT_NEAR(tip().y, atRest.y, 0.01f);
        StepSeconds(GuidePulse::kPeriodSeconds / 2);
        EXPECT_NEAR(hand.GetTransform().LocalScale().x, 1, 0.02f);
        // Hiding the hand must put its scale back exactly, hence the equality without a tolerance.
        // It also leaves no earlier hand showing when the next one is measured.
        hand.SetActive(false);
        EXPECT_EQ(hand.GetTransform().LocalScale().x, 1) << "hidden, it is back at rest";
    }
}

TEST_F(MainScreen, AForcedHintLeavesOnlyItsButtonClickableAndAClickOnItEndsTheHint) {
    // A button, its hint finger, and the change to the game data that makes the panel reveal them:
    // two tickets for the lotto, an ArcadeBallDic entry of 2 for the level.
    struct Case {
        const char* button;
        const char* finger;
        std::function<void(MainPanel&)> reveal;
    } cases[] = {
        {"LottoBtn", "LottoFinger",
         [](MainPanel& main) {
             GameData::Instance().Ticket.AddValue(2, ShowType::Update);
             main.CheckLottoBtn();
         }},
        {"LevelBtn", "LevelFinger",
         [](MainPanel& main) {
             GameData::Instance().ArcadeBallDic[0] = 2;
             main.CheckLevelBtn();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Play();
        c.reveal(Main());
        ASSERT_TRUE(Visible("BasePanel/MainPanel/mask"));
        ASSERT_TRUE(Visible(std::string("BasePanel/MainPanel/Guides/") + c.finger));
        // Click is given the path from the top of the scene, while Find and Visible take the
        // shorter one that starts below UIManager.
        const std::string root = "Game/Canvas/UIManager/BasePanel/";
        {
            engine::ScopedLogCapture log;  // the refused clicks log what they hit
            EXPECT_FALSE(engine::Click(*World, root + "MainPanel/SettingBtn"))
                << "the mask holds off the rest";
            EXPECT_FALSE(engine::Click(*World, root + "SlotsPanel/Spin"));
        }
        EXPECT_FALSE(Visible("FirstLevelPanel/SettingPanel"));
        // The count is still 20, so the refused click on Spin did not use up a spin.
        EXPECT_EQ(GameData::Instance().SpinTimes.Value, 20);

        EXPECT_TRUE(engine::Click(*World, root + "MainPanel/" + c.button))
            << "the hinted button is above the mask";
        EXPECT_FALSE(Visible("BasePanel/MainPanel/mask"));
        EXPECT_FALSE(Visible(std::string("BasePanel/MainPanel/Guides/") + c.finger));
        if (std::string(c.button) == "LevelBtn") {
            // The level button opens the level list, which carries the forced hint on.
            EXPECT_TRUE(Visible("FirstLevelPanel/LevelPanel"));
            EXPECT_TRUE(Visible("FirstLevelPanel/LevelPanel/GuideLevel"));
        } else {
            // The lotto button opens the lotto; once it is closed nothing holds off the rest.
            EXPECT_TRUE(Visible("FirstLevelPanel/LottoPanel"));
            StepSeconds(0.6);
            EXPECT_TRUE(engine::Click(*World, "Game/Canvas/UIManager/FirstLevelPanel/LottoPanel/Close"));
            EXPECT_TRUE(engine::Click(*World, root + "MainPanel/SettingBtn"));
            EXPECT_TRUE(Visible("FirstLevelPanel/SettingPanel"));
        }
        // The next case plays again in the same fixture. Without this reset the two tickets in
        // GameData and the "lottoBtn" mark in the store would carry over, and the level case would
        // not start from a new player's state.
        World.reset();
        GameData::ResetInstance();
        Store = engine::KeyValueStore::InMemory();
    }
}

// The steps follow one timeline, counted from the end of Play. A message takes about 10 s, so the
// second is on the strip at 10.1 s, the text is gone at 20.2 s, the banner has faded by 20.8 s,
// and the last step reaches 60.8 s, just past the second fetch.
TEST_F(MainScreen, NewsScrollsOneMessageAfterAnotherThenTheBannerFadesAway) {
    Marquee.Messages = {"Welcome to Lumbra", "Lotto draw at noon"};
    Play();
    EXPECT_EQ(Marquee.Fetches, 1);
    EXPECT_TRUE(Visible("BasePanel/MainPanel/Banner"));
    EXPECT_EQ(TextOf("BasePanel/MainPanel/Banner/Messages/Text"), "Welcome to Lumbra");
    const auto* board = Find("BasePanel/MainPanel/Banner/Board")->GetComponent<engine::Image>();
    EXPECT_LT(board->Alpha(), 0.5f) << "the board fades in";
    const float startX = LocalOf("BasePanel/MainPanel/Banner/Messages/Text").x;
    // Positions on the strip are measured from its middle, so half its width is the right edge and
    // a larger x lies outside it.
    EXPECT_GT(startX, Main().bannerWidth / 2) << "a message starts right of the strip";
    StepSeconds(5);
    EXPECT_EQ(board->Alpha(), 1.0f);
    EXPECT_LT(LocalOf("BasePanel/MainPanel/Banner/Messages/Text").x, startX);
    StepSeconds(5.1);
    EXPECT_EQ(TextOf("BasePanel/MainPanel/Banner/Messages/Text"), "Lotto draw at noon");
    StepSeconds(10.1);
    EXPECT_FALSE(Visible("BasePanel/MainPanel/Banner/Messages/Text"));
    StepSeconds(0.6);
    EXPECT_FALSE(Visible("BasePanel/MainPanel/Banner")) << "faded out and hidden with nothing left";

    // The next fetch, 60 s after the first, scrolls them again.
    StepSeconds(40);
    EXPECT_EQ(Marquee.Fetches, 2);
    EXPECT_TRUE(Visible("BasePanel/MainPanel/Banner"));
}

TEST_F(MainScreen, AnEmptyAnswerLeavesTheBannerHiddenAndTheQueueStaysBounded) {
    Play();
    EXPECT_EQ(Marquee.Fetches, 1);
    EXPECT_FALSE(Visible("BasePanel/MainPanel/Banner"));

    for (int i = 0; i < 20; ++i) {
        Marquee.Messages.push_back("news " + std::to_string(i));
    }
    // The first fetch came back empty during Play, so the new messages have to wait for the one a
    // minute later.
    StepSeconds(60);
    EXPECT_EQ(Marquee.Fetches, 2);
    EXPECT_TRUE(Visible("BasePanel/MainPanel/Banner"));
    const std::size_t waiting = GameData::Instance().BannerList.size();
    EXPECT_LT(waiting, MainPanel::kBannerQueueLimit);
    // Fetch after fetch, a strip that needs 10 s a message never falls further behind.
    for (int fetch = 0; fetch < 5; ++fetch) {
        // In one round the strip shows about 60 / 10 = 6 messages while a fetch brings 20. Without
        // the limit the queue would grow by about 14 a round, or 70 over the five.
        StepSeconds(60);
        EXPECT_LE(GameData::Instance().BannerList.size(), MainPanel::kBannerQueueLimit);
    }
    const auto& queue = GameData::Instance().BannerList;
    // Compares each pair once. An empty or single-entry queue passes without a comparison, since j
    // starts at i + 1.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        for (std::size_t j = i + 1; j < queue.size(); ++j) {
            EXPECT_NE(queue[i], queue[j]) << "a message waits in the queue once";
        }
    }
}

// Twenty messages of about 10 s need some 200 s, so six minutes leave room for all of them even if
// some come round twice. The frame-by-frame loop records which texts appear and how long the
// shortest stay on the strip was.
TEST_F(MainScreen, InALongSessionEveryMessageComesRoundWhileTheQueueStaysBounded) {
    for (int i = 0; i < 20; ++i) {
        Marquee.Messages.push_back("news " + std::to_string(i));
    }
    Play();
    std::set<std::string> seen;
    std::string current;
    double since = 0;
    double shortest = 1e9;
    const double frame = engine::World::kDefaultFrameSeconds;
    for (double t = 0; t < 6 * 60; t += frame) {
        StepFrame();
        ASSERT_LE(GameData::Instance().BannerList.size(), MainPanel::kBannerQueueLimit);
        // Hidden text counts as an empty string, so a gap after a message ends its stay just as a
        // new message does.
        const std::string shown = Visible("BasePanel/MainPanel/Banner/Messages/Text")
                                      ? TextOf("BasePanel/MainPanel/Banner/Messages/Text")
                                      : "";
        if (shown != current) {
            // A stay is measured when the text leaves. The empty start is skipped, and so is a
            // message still scrolling when the loop ends, as its time would be cut short. The same
            // text twice in a row would count as one longer stay.
            if (!current.empty()) {
                shortest = std::min(shortest, t - since);
            }
            current = shown;
            since = t;
            seen.insert(shown);
        }
    }
    // Drops the entry that stands for hidden text, so that only real messages are counted.
    seen.erase("");
    EXPECT_EQ(seen.size(), 20u) << "every message has scrolled within six fetches";
    EXPECT_GT(shortest, MainPanel::kScrollSeconds - 0.1) << "a message on the strip scrolls to its end";
}

TEST_F(MainScreen, AnOrganicPlayerGetsNoNews) {
    Session.Organic = true;
    Marquee.Messages = {"Cash prizes"};
    Play();
    // Long enough to pass both the fetch on loading and the one due 60 s later.
    StepSeconds(61);
    EXPECT_EQ(Marquee.Fetches, 0);
    EXPECT_FALSE(Visible("BasePanel/MainPanel/Banner"));
    EXPECT_FALSE(Visible("BasePanel/MainPanel/Ticket"));
}

TEST_F(MainScreen, ParticlesBurstThenFlyIntoTheirCounterAndHide) {
    Play();
    Main().ShowSpreadAssetsEffect("coin");
    engine::GameObject& effects = *Find("BasePanel/MainPanel/AssetsEffect");
    ASSERT_GT(effects.ChildCount(), 0u);
    // Particles move in the local space of their parent, while the counter hangs elsewhere in the
    // tree. The inverse of the parent's world matrix brings the counter's world position into that
    // space, so the two can be compared.
    engine::Affine2D toParticles;
    ASSERT_TRUE(effects.GetTransform().WorldMatrix().Invert(toParticles));
    const engine::Vec2 coin =
        toParticles.Apply(Find("BasePanel/MainPanel/Coin")->GetTransform().WorldPosition().XY());
    for (const auto& particle : effects.Children()) {
        EXPECT_TRUE(particle->ActiveSelf());
        EXPECT_EQ(particle->GetComponent<engine::Image>()->Sprite(), "Objects/coin");
        const engine::Vec3 burst = particle->GetComponent<SpreadCoin>()->BurstPoint();
        const float reach = std::sqrt(burst.x * burst.x + burst.y * burst.y);
        EXPECT_GE(reach, 150.0f - 0.01f) << "between minRange and maxRange away";
        EXPECT_LT(reach, 300.0f);
    }
    StepSeconds(0.5);
    const engine::Vec3 atBurst = effects.Child(0).GetTransform().LocalPosition();
    const engine::Vec3 burst = effects.Child(0).GetComponent<SpreadCoin>()->BurstPoint();
    EXPECT_NEAR(atBurst.x, burst.x, 1.0f);
    EXPECT_NEAR(atBurst.y, burst.y, 1.0f);
    // Where the particles stand at the end of the burst, kept as the start of the second move. The
    // arc below is measured from here.
    std::vector<engine::Vec3> bursts;
    for (const auto& particle : effects.Children()) {
        bursts.push_back(particle->GetTransform().LocalPosition());
    }
    StepSeconds(0.45);
    for (std::size_t i = 0; i < bursts.size(); ++i) {
        // Off the straight line from the burst to the counter by a share of its length: an arc.
        const engine::Vec3 at = effects.Child(i).GetTransform().LocalPosition();
        const float dx = coin.x - bursts[i].x;
        const float dy = coin.y - bursts[i].y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // The cross product divided by the length is the distance from the straight line. For a
        // burst at (0, 0), a counter at (300, 400) and a particle at (200, 150) it is |200 * 400 -
        // 150 * 300| / 500 = 70, above the 50 that a tenth of the length asks for.
        const float offLine = std::abs((at.x - bursts[i].x) * dy - (at.y - bursts[i].y) * dx) / length;
        EXPECT_GT(offLine, 0.1f * length) << "particle " << i << " flies in an arc";
    }
    StepSeconds(0.18);  // together with the step above, 1.15 s into the flight
    // Arrived but still active: the particles reach the counter before they are hidden, which the
    // next step checks.
    for (const auto& particle : effects.Children()) {
        EXPECT_NEAR(particle->GetTransform().LocalPosition().x, coin.x, 0.5f);
        EXPECT_NEAR(particle->GetTransform().LocalPosition().y, coin.y, 0.5f);
        EXPECT_TRUE(particle->ActiveSelf());
    }
    StepSeconds(0.2);
    for (const auto& particle : effects.Children()) {
        EXPECT_FALSE(particle->ActiveSelf()) << "hidden 0.7 s after the second move starts";
    }

    // With the coins hidden, a second burst must give the first child the other sprite and aim it
    // at the other counter. endPos is in the parent's local space, like the converted position.
    Main().ShowSpreadAssetsEffect("ticket");
    EXPECT_EQ(effects.Child(0).GetComponent<engine::Image>()->Sprite(), "Objects/ticket");
    const engine::Vec2 ticket =
        toParticles.Apply(Find("BasePanel/MainPanel/Ticket")->GetTransform().WorldPosition().XY());
    EXPECT_EQ(effects.Child(0).GetComponent<SpreadCoin>()->endPos.x, ticket.x);
}

TEST_F(MainScreen, APlusPopRisesFadesAndComesBackToItsPlace) {
    Play();
    const engine::Vec3 base = LocalOf("BasePanel/MainPanel/Coin/Effect");
    Main().ShowAssetsAddEffect("Coin", 500);
    EXPECT_TRUE(Visible("BasePanel/MainPanel/Coin/Effect"));
    EXPECT_EQ(TextOf("BasePanel/MainPanel/Coin/Effect"), "Coin + 500");
    // The second pop starts while the first is part-way up and faded. If it took that state as its
    // rest, the label would end too high and too pale, so place and colour are compared with their
    // original values.
    StepSeconds(0.4);
    Main().ShowAssetsAddEffect("Coin", 700);  // a second pop before the first is over
    StepSeconds(0.81);
    EXPECT_FALSE(Visible("BasePanel/MainPanel/Coin/Effect"));
    EXPECT_EQ(LocalOf("BasePanel/MainPanel/Coin/Effect"), base);
    EXPECT_EQ(Find("BasePanel/MainPanel/Coin/Effect")->GetComponent<engine::Text>()->GetColor(),
              Main().assetsEffectColor);
}

}  // namespace
}  // namespace lumbra
