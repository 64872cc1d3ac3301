#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiTestDriver.h"
#include "game/reward/RewardRules.h"
#include "game/support/GameScene.h"
#include "game/wheel/WheelPanel.h"

namespace lumbra {
namespace {

constexpr const char* kPanel = "FirstLevelPanel/WheelPanel/";

class WheelGame : public testing::GameScene {
  protected:
    void SetUp() override {
        GameScene::SetUp();
        Boot();
        ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    }

    WheelPanel* Wheel() const { return UIManager::Instance()->GetPanel<WheelPanel>(GamePanel::WheelPanel); }
    bool WheelOpen() const { return Wheel() != nullptr && Wheel()->IsVisible(); }
    bool PanelPartVisible(const std::string& part) const { return Visible(kPanel + part); }
    bool Click(const std::string& part) {
        return engine::Click(*World, std::string("Game/Canvas/UIManager/") + kPanel + part);
    }

    // Opens a wheel game the way a wheel line does and waits for it to be on screen.
    void Open() {
        GameManager::Instance()->StartWheelGame();
        ASSERT_TRUE(StepUntil([&] { return WheelOpen(); }, 3));
    }
    // Waits until the wheel has stopped and the ring offers its button (free spin or close).
    bool WaitForOffer() {
        return StepUntil([&] { return PanelPartVisible("SpinBtn") || PanelPartVisible("Close"); }, 15);
    }
    bool WaitForClose() {
        return StepUntil([&] { return !WheelOpen(); }, 30);
    }

    // The segment straight under the pointer: the one whose centre lies most nearly above the
    // wheel's centre on screen, found from the drawn geometry rather than the rotation's number.
    int SegmentAtPointer() const {
        engine::GameObject* wheel = Wheel()->ActiveWheel();
        const engine::Vec3 centre = wheel->GetTransform().WorldPosition();
        int best = -1;
        float bestCos = -2;
        for (const auto& segment : wheel->Children()) {
            const engine::Vec3 at = segment->GetTransform().WorldPosition();
            const float dx = at.x - centre.x;
            const float dy = at.y - centre.y;
            const float cosine = dy / std::sqrt(dx * dx + dy * dy);
            if (cosine > bestCos) {
                bestCos = cosine;
                best = std::stoi(segment->Name());
            }
        }
        EXPECT_GT(bestCos, std::cos(3.0f * 3.14159265f / 180.0f)) << "the wheel stopped between segments";
        return best;
    }

    static std::int32_t Balls(int kind) {
        GameData& data = GameData::Instance();
        return kind == RewardRules::kSunKind ? data.SpecialBall.Value : data.ArcadeBallDic[kind];
    }
    static std::int32_t AllBalls() {
        GameData& data = GameData::Instance();
        std::int32_t total = data.SpecialBall.Value;
        for (int kind = 0; kind < 12; ++kind) {
            total += data.ArcadeBallDic[kind];
        }
        return total;
    }

    // Every weight row (and the one in effect) gives column `column` only.
    static void OnlyColumn(int column) {
        GameRewardManager& rewards = GameRewardManager::Instance();
        std::vector<std::int32_t> row(13, 0);
        row[static_cast<std::size_t>(column)] = 1000;
        for (auto& weights : rewards.WheelWeights) {
            weights = row;
        }
        rewards.WheelWeight = row;
    }

    void PlayFirstGame() {
        Open();
        ASSERT_TRUE(WaitForOffer());
        ASSERT_TRUE(Click("SpinBtn"));
        ASSERT_TRUE(WaitForClose());
    }
};

TEST_F(WheelGame, TheFirstGameLandsOnTheScriptedPrizeAndSpinsTheRingForFree) {
    const GameRewardManager& rewards = GameRewardManager::Instance();
    const int kind = rewards.OriWheelResult - 1;
    const int multiplier = rewards.OriWheelMulti;
    Open();
    EXPECT_EQ(Audio.Music.back(), "bg_wheel");
    EXPECT_EQ(Session.Events.back(), "ad_open_video_wheel_count");
    EXPECT_EQ(Balls(kind), 1) << "the prize is credited the moment it is drawn";
    EXPECT_EQ(World->Get<engine::CanvasScaler>().Mode(), engine::CanvasScaleMode::MatchWidthOrHeight);

    UIManager::Instance()->Show(GamePanel::WheelPanel);
    EXPECT_EQ(Balls(kind), 1) << "showing the running game again draws no second prize";

    ASSERT_TRUE(WaitForOffer());
    EXPECT_TRUE(PanelPartVisible("Wheel/normal"));
    EXPECT_FALSE(PanelPartVisible("Wheel/sun"));
    EXPECT_EQ(SegmentAtPointer(), kind);
    EXPECT_TRUE(PanelPartVisible("SpinBtn"));
    EXPECT_FALSE(PanelPartVisible("Close")) << "the first game offers the free ring spin only";
    EXPECT_FALSE(PanelPartVisible("ADBtn"));
    for (int i = 0; i < WheelPanel::kRingSize; ++i) {
        EXPECT_TRUE(PanelPartVisible("OutWheel/" + std::to_string(i)));
    }

    ASSERT_TRUE(Click("SpinBtn"));
    EXPECT_FALSE(PanelPartVisible("SpinBtn"));
    EXPECT_EQ(Balls(kind), multiplier) << "the multiplier is credited as it is drawn";
    EXPECT_EQ(std::count(Session.Events.begin(), Session.Events.end(), "af_purchase"), 1);
    ASSERT_TRUE(StepUntil([&] { return PanelPartVisible("Effect"); }, 15));

    const int lit = Wheel()->LitPosition();
    EXPECT_EQ(TextOf(std::string(kPanel) + "OutWheel/" + std::to_string(lit) + "/Label"),
              "x" + std::to_string(multiplier))
        << "the light stops on the scripted multiplier";
    EXPECT_TRUE(PanelPartVisible("OutWheel/" + std::to_string(lit) + "/light"));
    const std::string prize = "Effect/img/" + std::to_string(kind + 4000);
    EXPECT_TRUE(PanelPartVisible(prize + "/" + std::to_string(multiplier)));
    EXPECT_FALSE(PanelPartVisible(prize + "/1"));
    EXPECT_FALSE(PanelPartVisible("Effect/img/" + std::to_string((kind + 1) % 13 + 4000)));

    StepSeconds(1.9);
    EXPECT_TRUE(WheelOpen()) << "the prize shows for 2 s";
    ASSERT_TRUE(WaitForClose());
    EXPECT_EQ(Balls(kind), multiplier) << "showing the prize pays nothing more";
    EXPECT_EQ(Store.GetInt("arcade" + std::to_string(kind)), multiplier) << "written through";
    EXPECT_EQ(Audio.Music.back(), "bg_slot");
    EXPECT_EQ(World->Get<engine::CanvasScaler>().Mode(), engine::CanvasScaleMode::Expand);
    EXPECT_FALSE(Visible("FirstLevelMask"));
}

TEST_F(WheelGame, ALaterGameClosedWithoutAnAdvertPaysOnce) {
    PlayFirstGame();
    const std::int32_t before = AllBalls();
    Open();
    const int kind = GameRewardManager::Instance().WheelResult;
    const std::int32_t kindBefore = Balls(kind) - 1;
    ASSERT_TRUE(WaitForOffer());
    EXPECT_EQ(SegmentAtPointer(), kind);
    EXPECT_FALSE(PanelPartVisible("SpinBtn"));
    EXPECT_TRUE(PanelPartVisible("Close"));
    EXPECT_FALSE(PanelPartVisible("ADBtn")) << "no advert to offer";
    StepSeconds(0.7);
    ASSERT_TRUE(Click("Close"));
    EXPECT_TRUE(PanelPartVisible("Effect/img/" + std::to_string(kind + 4000) + "/1"));
    ASSERT_TRUE(WaitForClose());
    EXPECT_EQ(Balls(kind), kindBefore + 1);
    EXPECT_EQ(AllBalls(), before + 1) << "x1, paid once";
    EXPECT_EQ(std::count(Session.Events.begin(), Session.Events.end(), "af_purchase"), 1)
        << "first game only";
}

// The wheel lays out by width; on a screen wider than the reference shape the canvas is only
// 1080 tall, and the title, the ring and its button still lie on it without covering the wheel.
TEST_F(WheelGame, OnAWideScreenEveryPartStaysOnTheCanvas) {
    World->Get<engine::CanvasScaler>().SetScreen({1080, 1620});
    Open();
    ASSERT_TRUE(WaitForOffer());
    const engine::Vec2 canvas = World->CanvasSize();
    ASSERT_NEAR(canvas.y, 1080, 0.5f);
    const auto bounds = [&](const std::string& part) {
        return engine::CanvasBounds(Find(kPanel + part)->GetTransform());
    };
    for (const char* part : {"Title", "Wheel/Rim", "OutWheel", "SpinBtn"}) {
        SCOPED_TRACE(part);
        const engine::Rect r = bounds(part);
        EXPECT_GE(r.x, -canvas.x / 2);
        EXPECT_GE(r.y, -canvas.y / 2);
        EXPECT_LE(r.x + r.width, canvas.x / 2);
        EXPECT_LE(r.y + r.height, canvas.y / 2);
    }
    EXPECT_LE(bounds("OutWheel").y + bounds("OutWheel").height, bounds("Wheel/Rim").y + 1)
        << "the ring under the wheel";
    EXPECT_LE(bounds("SpinBtn").y + bounds("SpinBtn").height, bounds("OutWheel").y)
        << "the button under the ring";
}

// The 13-segment wheel is used above level index 7; a sun drawn on the 12-segment wheel turns it a
// whole round, back to segment 0, and still pays a sun ball.
TEST_F(WheelGame, TheSunWheelIsUsedAboveLevelIndexSeven) {
    PlayFirstGame();
    struct Case {
        std::int32_t level;
        const char* wheel;
        int ballCount;
        int segment;
    };
    for (const Case& c : {Case{7, "normal", 12, 0}, Case{8, "sun", 13, 12}}) {
        SCOPED_TRACE("level index " + std::to_string(c.level));
        GameData::Instance().CurrentLevel.Value = c.level;
        OnlyColumn(0);
        const std::int32_t suns = Balls(RewardRules::kSunKind);
        Open();
        ASSERT_EQ(GameRewardManager::Instance().WheelResult, RewardRules::kSunKind);
        ASSERT_TRUE(WaitForOffer());
        EXPECT_TRUE(PanelPartVisible(std::string("Wheel/") + c.wheel));
        EXPECT_FALSE(PanelPartVisible(std::string("Wheel/") + (c.ballCount == 13 ? "normal" : "sun")));
        EXPECT_EQ(Wheel()->ballCount, c.ballCount);
        EXPECT_EQ(Wheel()->ActiveWheel()->Children().size(), static_cast<std::size_t>(c.ballCount));
        EXPECT_EQ(SegmentAtPointer(), c.segment);
        ASSERT_TRUE(Click("Close"));
        ASSERT_TRUE(WaitForClose());
        EXPECT_EQ(Balls(RewardRules::kSunKind), suns + 1);
    }
}

// Tables that slipped past the loader's checks: the draw refuses them with the table and row
// named, the game closes, and what the player had (or had already won) stays.
TEST_F(WheelGame, ATableTheDrawCannotUseIsLoggedAndLosesNothing) {
    GameData& data = GameData::Instance();
    data.AddArcadeBall(3, 4);
    engine::ScopedLogCapture log;
    GameRewardManager::Instance().OriWheelResult = 20;
    GameManager::Instance()->StartWheelGame();
    StepSeconds(3);
    EXPECT_TRUE(log.Contains("wheel table: row \"wheelStart\" names prize 4020"));
    EXPECT_FALSE(WheelOpen());
    EXPECT_EQ(AllBalls(), 4);
    EXPECT_EQ(World->Get<engine::CanvasScaler>().Mode(), engine::CanvasScaleMode::Expand);
    EXPECT_FALSE(Visible("FirstLevelMask"));
    EXPECT_EQ(Audio.Music.back(), "bg_slot");

    // A multiplier row with more weights than there are multipliers: the prize stands at x1.
    GameRewardManager::Instance().OriWheelResult = 2;
    GameRewardManager::Instance().WheelMuiltiWeight = {0, 0, 0, 0, 0, 0, 9};
    data.WheelUseTimes.Value = 0;  // the first game again, so the ring is offered for free
    Open();
    ASSERT_TRUE(WaitForOffer());
    ASSERT_TRUE(Click("SpinBtn"));
    EXPECT_TRUE(log.Contains("wheel table: row \"countWeight\" has 7"));
    EXPECT_TRUE(PanelPartVisible("Effect/img/4001/1"));
    ASSERT_TRUE(WaitForClose());
    EXPECT_EQ(Balls(1), 1);
    EXPECT_EQ(AllBalls(), 5);
}

// What was drawn is credited at once, so a quit at any moment keeps it and the next start pays
// nothing more: the wheel is not replayed.
TEST_F(WheelGame, QuittingMidGameKeepsWhatWasDrawnExactlyOnce) {
    const GameRewardManager& rewards = GameRewardManager::Instance();
    const int kind = rewards.OriWheelResult - 1;
    const int multiplier = rewards.OriWheelMulti;

    // The first game, quit while the ring's lights run: the drawn multiplier is kept.
    Open();
    ASSERT_TRUE(WaitForOffer());
    ASSERT_TRUE(Click("SpinBtn"));
    StepSeconds(1);
    ASSERT_TRUE(WheelOpen());
    Restart(1000);
    EXPECT_EQ(Balls(kind), multiplier) << "kept across the quit";
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    StepSeconds(10);
    EXPECT_FALSE(WheelOpen());
    EXPECT_EQ(AllBalls(), multiplier) << "nothing paid twice";

    // A later game, quit while the wheel turns: one ball of the drawn kind.
    Open();
    const int drawn = GameRewardManager::Instance().WheelResult;
    StepSeconds(2);
    ASSERT_TRUE(WheelOpen());
    const std::int32_t drawnKept = Balls(drawn);
    Restart(1000);
    EXPECT_EQ(Balls(drawn), drawnKept);
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    StepSeconds(10);
    EXPECT_EQ(AllBalls(), multiplier + 1);
}

}  // namespace
}  // namespace lumbra
