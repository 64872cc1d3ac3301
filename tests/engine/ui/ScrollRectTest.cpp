/*
 * Drives a vertical list taller than its viewport and checks where the content ends up. The list
 * can travel 1000 units, the content's 1400 minus the view's 400, and the expected positions
 * follow from that. The tests set the normalized position, drag with inertia off, and let a fling
 * coast. Drag runs its own frames, while coasting needs the world to be stepped.
 */
#include <gtest/gtest.h>

#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/UiTestDriver.h"

namespace engine {
namespace {

// A 300 x 400 viewport over a 300 x 1400 list whose top starts at the viewport's top.
constexpr const char* kList = R"({
  "name": "Scroll", "transform": { "size": [300, 400] },
  "components": [ { "type": "Image" }, { "type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport" } ],
  "children": [ { "name": "Viewport", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
                  "components": [ { "type": "RectMask" } ],
                  "children": [ { "name": "Content", "transform": { "anchorMin": [0, 1], "anchorMax": [1, 1],
                                                                    "pivot": [0.5, 1], "size": [0, 1400] } } ] } ]
})";

class Scrolling : public ::testing::Test, protected testing::UiScene {
  protected:
    Scrolling() {
        Add(kList);
        world.RunFrame(1.0 / 60);
        scroll = At("Scroll").GetComponent<ScrollRect>();
    }
    // The content hangs from the viewport's top edge, so 0 is the start of the list and larger
    // values mean it has moved up.
    float ContentY() { return At("Scroll/Viewport/Content").GetTransform().LocalPosition().y; }

    ScrollRect* scroll = nullptr;
};

TEST_F(Scrolling, NormalizedPositionRunsFromTopOneToBottomZero) {
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-5);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(ContentY(), 1000, 1e-3);  // scrolled by the content's height minus the view's
    // A quarter from the bottom means three quarters of the travel is used up: 1000 x (1 - 0.25) =
    // 750.
    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(ContentY(), 750, 1e-3);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.25f, 1e-5);
    scroll->SetVerticalNormalizedPosition(7);  // out of range clamps
    EXPECT_NEAR(ContentY(), 0, 1e-3);
}

TEST_F(Scrolling, DraggingMovesTheContentAndStopsAtTheEnds) {
    Vec2 reported{};
    scroll->onValueChanged.AddListener([&](Vec2 p) { reported = p; });
    // Without inertia the content stays where the pointer left it, so exact positions can be
    // compared.
    scroll->inertia = false;
    // Moving 200 up uses 200 of the 1000 units, so listeners get 1 - 0.2 = 0.8.
    Drag(world, {0, -100}, {0, 100}, 10);
    EXPECT_NEAR(ContentY(), 200, 1e-3);
    EXPECT_NEAR(reported.y, 0.8f, 1e-5);
    Drag(world, {0, 100}, {0, -150}, 10);  // pulling the top down past the edge
    EXPECT_NEAR(ContentY(), 0, 1e-3);
    // Each drag pulls 300 units, so four ask for 1200 and the content must stop at 1000.
    Drag(world, {0, -150}, {0, 150}, 5);
    Drag(world, {0, -150}, {0, 150}, 5);
    Drag(world, {0, -150}, {0, 150}, 5);
    Drag(world, {0, -150}, {0, 150}, 5);
    EXPECT_NEAR(ContentY(), 1000, 1e-3);  // the bottom end
    Drag(world, {100, 0}, {-100, 0}, 5);  // not a horizontal list
    EXPECT_NEAR(At("Scroll/Viewport/Content").GetTransform().LocalPosition().x, 0, 1e-5);
}

TEST_F(Scrolling, AFlingCoastsSlowerAndSlowerThenStops) {
    Drag(world, {0, -150}, {0, 150}, 6);  // 50 units a frame: 3000 per second
    const float released = ContentY();
    world.Step(0.1);
    const float afterShort = ContentY();
    EXPECT_GT(afterShort, released);
    world.Step(0.1);
    // Both steps last equally long, so a shorter second distance means the speed is falling.
    EXPECT_LT(ContentY() - afterShort, afterShort - released);
    world.Step(10);
    // The speed must become exactly zero and not just tiny, or the list would keep creeping and
    // the exact comparison below would fail.
    EXPECT_EQ(scroll->Velocity().y, 0);
    const float rest = ContentY();
    world.Step(1);
    EXPECT_EQ(ContentY(), rest);
    EXPECT_LE(rest, 1000.001f);
}

}  // namespace
}  // namespace engine
