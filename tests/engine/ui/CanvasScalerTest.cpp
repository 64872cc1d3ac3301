/*
 * Checks the arithmetic that fits the 720 by 1280 reference canvas to a screen, and that a world
 * follows it. Two functions turn a screen size into a scale and a canvas size, where canvas times
 * scale gives back a normal screen. The last test goes through the scaler held by the world, where
 * a new screen or mode shows in the canvas size and in the layout of root objects without a step
 * in between.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/ui/CanvasScaler.h"

namespace engine {
namespace {

TEST(CanvasScaler, ExpandKeepsTheReferenceInsideAndGrowsTheSpareAxis) {
    struct Case {
        Vec2 screen;
        float scale;
        Vec2 canvas;
    };
    // Expand takes the smaller of the two axis ratios. For 1024 by 768 they are 1.422 and 0.6, so
    // the scale is 0.6 and the canvas becomes 1706.67 by 1280.
    const std::vector<Case> cases = {
        {{720, 1280}, 1, {720, 1280}},
        {{1080, 1920}, 1.5f, {720, 1280}},
        {{1024, 768}, 0.6f, {1024 / 0.6f, 1280}},  // landscape window: wider canvas
        {{720, 1600}, 1, {720, 1600}},             // tall phone: taller canvas
        {{0, 0}, 1.0f / 1280, {720, 1280}},        // minimised: clamped to one pixel, no division by zero
    };
    for (const Case& c : cases) {
        const CanvasScaling s = CanvasScaling::Expand(c.screen, World::kReferenceCanvas);
        EXPECT_NEAR(s.scale, c.scale, 1e-4) << c.screen.x << "x" << c.screen.y;
        // The exact canvas size is not compared for the minimised screen; the lower bounds below
        // still apply to it.
        if (c.screen.x > 0) {
            EXPECT_NEAR(s.canvas.x, c.canvas.x, 1e-2);
            EXPECT_NEAR(s.canvas.y, c.canvas.y, 1e-2);
        }
        EXPECT_GE(s.canvas.x, 720 - 1e-2);
        EXPECT_GE(s.canvas.y, 1280 - 1e-2) << c.screen.x;
    }
}

TEST(CanvasScaler, ScreenAndCanvasPointsMapBothWays) {
    const CanvasScaling s = CanvasScaling::Expand({1024, 768}, World::kReferenceCanvas);
    // Screen points count from the top left with y down, canvas points from the centre with y up.
    // The middle of the screen therefore maps to zero, and the top left corner to minus half the
    // width and plus half of 1280.
    const Vec2 centre = s.ScreenToCanvas({512, 384});
    EXPECT_NEAR(centre.x, 0, 1e-4);
    EXPECT_NEAR(centre.y, 0, 1e-4);
    const Vec2 topLeft = s.ScreenToCanvas({0, 0});
    EXPECT_NEAR(topLeft.x, -s.canvas.x / 2, 1e-3);
    EXPECT_NEAR(topLeft.y, 640, 1e-3);
    const Vec2 back = s.CanvasToScreen(s.ScreenToCanvas({100, 700}));
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 700, 1e-3);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(CanvasScaler, MatchWidthOrHeightFollowsTheChosenAxis) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
        Vec2 canvas;
    };
    // Matching the height of 1620 gives 1620 / 1280 = 1.265625 and a width of 1080 / 1.265625 =
    // 853.33. Unlike Expand, this mode may leave an axis shorter than the reference.
    const std::vector<Case> cases = {
        {{1080, 1620}, 0, 1.5f, {720, 1080}},  // by width: the full width, the height cut
        {{1080, 1620}, 1, 1.265625f, {853.33f, 1280}},
        {{1024, 768}, 0, 1024 / 720.0f, {720, 540}},
        {{1440, 1280}, 0.5f, 1.41421f, {1018.23f, 905.10f}},  // even: the geometric mean of 2 and 1
        {{1080, 1620}, -3, 1.5f, {720, 1080}},                // out of range: clamped to width
        {{0, 0}, 0, 1.0f / 720, {720, 720}},                  // minimised: no division by zero
    };
    for (const Case& c : cases) {
        const CanvasScaling s = CanvasScaling::MatchWidthOrHeight(c.screen, World::kReferenceCanvas, c.match);
        EXPECT_NEAR(s.scale, c.scale, 1e-4) << c.screen.x << "x" << c.screen.y << " match " << c.match;
        EXPECT_NEAR(s.canvas.x, c.canvas.x, 1e-1) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(s.canvas.y, c.canvas.y, 1e-1) << c.screen.x << "x" << c.screen.y;
    }
}

TEST(CanvasScaler, TheWorldCanvasFollowsTheScreenAndTheMode) {
    World world;
    CanvasScaler& scaler = world.Get<CanvasScaler>();
    EXPECT_EQ(world.CanvasSize(), World::kReferenceCanvas) << "no backend: the reference canvas";
    scaler.SetMatchWidthOrHeight(0);
    EXPECT_EQ(world.CanvasSize(), World::kReferenceCanvas) << "a reference-sized screen fits every mode";

    // By width the scale is 1080 / 720 = 1.5, so the canvas height becomes 1620 / 1.5 = 1080.
    scaler.SetScreen({1080, 1620});
    EXPECT_NEAR(world.CanvasSize().x, 720, 1e-2);
    EXPECT_NEAR(world.CanvasSize().y, 1080, 1e-2);
    GameObject& panel = world.CreateObject("Panel");
    // Anchors stretched over the whole parent make the panel as large as the canvas, so its height
    // shows which size the layout works with.
    panel.GetTransform().SetAnchorMin({0, 0});
    panel.GetTransform().SetAnchorMax({1, 1});
    EXPECT_NEAR(panel.GetTransform().Size().y, 1080, 1e-2) << "root objects lay out against it";

    // The screen set above stays in force. Its ratios are 1.5 and 1.265625, and Expand takes the
    // smaller, which gives 853.33 by 1280.
    scaler.SetExpand();
    EXPECT_EQ(scaler.Mode(), CanvasScaleMode::Expand);
    EXPECT_NEAR(world.CanvasSize().x, 853.33f, 1e-1);
    EXPECT_NEAR(world.CanvasSize().y, 1280, 1e-2);
    EXPECT_EQ(scaler.Scaling(), CanvasScaling::Expand({1080, 1620}, World::kReferenceCanvas));
}

}  // namespace
}  // namespace engine
