/*
 * Sends presses and releases at chosen points of a small UI scene and checks which of them a
 * UThreeDListener hears. The fixture builds a board, a plane with a collider and a listener, and a
 * HUD button partly covering the plane; their handlers write to one shared list of calls. Tests
 * run a frame after the scene is built and after a press or release, then compare the list with
 * the expected calls, including their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/UiTestDriver.h"
#include "framework/core/util/TransUtil.h"
#include "framework/support/FrameworkFixture.h"
#include "framework/ui/control/UThreeDListener.h"

namespace Vrel {
namespace {

// A board (a full-screen picture that takes presses) with a plane on it, its own picture and a
// collider, and a HUD strip drawn over the plane's right edge: the plane's listener hears presses
// on the plane, none that land on the HUD.
class ThreeDListenerTest : public testing::FrameworkFixture {
  protected:
    // With pictures centred on their positions, the plane covers x from -50 to 50 and the HUD from
    // 20 to 60. The point {40, 0} therefore lies on both, while {-30, 0} lies on the plane alone.
    // The HUD is created after the board under the same canvas, which puts it on top.
    void SetUp() override {
        FrameworkFixture::SetUp();
        engine::GameObject& canvas = world->CreateObject("Canvas");
        TransUtil::FullTransform(canvas);
        board = &Picture("Board", canvas, {0, 0}, {720, 1280});
        plane = &Picture("Plane", *board, {0, 0}, {100, 100});
        plane->AddComponent<engine::BoxCollider2D>();
        hud = &Picture("Hud", canvas, {40, 0}, {40, 100});
        hud->AddComponent<engine::Button>().onClick.AddListener([this] { calls.push_back("hud click"); });
        // The 7 is handed back to the handlers as pData, so the expected calls show both the
        // object and its data.
        UThreeDListener& listener = UThreeDListener::Get(*plane, 7);
        listener.onDown = [this](engine::GameObject& pObject, int pData) {
            calls.push_back("down " + pObject.Name() + " " + std::to_string(pData));
        };
        listener.onUp = [this](engine::GameObject& pObject, int pData) {
            calls.push_back("up " + pObject.Name() + " " + std::to_string(pData));
        };
        Frames(1);
    }
    engine::GameObject& Picture(const std::string& pName, engine::GameObject& pParent, engine::Vec2 pAt,
                                engine::Vec2 pSize) {
        engine::GameObject& node = world->CreateObject(pName, &pParent);
        node.GetTransform().SetSizeDelta(pSize);
        node.GetTransform().SetLocalPosition({pAt.x, pAt.y, 0});
        node.AddComponent<engine::Image>();
        return node;
    }
    // Press and release get a frame each, so they are handled as two separate steps and not as
    // one.
    void Press(engine::Vec2 pDown, engine::Vec2 pUp) {
        Pointer().PointerDown(pDown);
        Frames(1);
        Pointer().PointerUp(pUp);
        Frames(1);
    }
    engine::PointerInput& Pointer() { return world->Get<engine::PointerInput>(); }

    engine::GameObject* board = nullptr;
    engine::GameObject* plane = nullptr;
    engine::GameObject* hud = nullptr;
    std::vector<std::string> calls;
};

// A release is reported only to the object that took the press, wherever the pointer is by then.
// So {-30, 0} to {300, 300} gives down and up, while {40, 0} to {0, 0} gives nothing: the press
// belonged to the HUD, and the button sees no click because the release was elsewhere.
TEST_F(ThreeDListenerTest, APressOnTheObjectIsHeardAndOneOnTheUiOverItIsNot) {
    using Calls = std::vector<std::string>;
    struct Case {
        const char* what;
        engine::Vec2 down;
        engine::Vec2 up;
        Calls expected;
    };
    const Case cases[] = {
        {"on the plane, over its own picture and the board beneath",
         {0, 0},
         {0, 0},
         {"down Plane 7", "up Plane 7"}},
        {"released away from the plane: its release still",
         {-30, 0},
         {300, 300},
         {"down Plane 7", "up Plane 7"}},
        {"on the HUD over the plane", {40, 0}, {40, 0}, {"hud click"}},
        {"on the HUD, released on the plane: remembered", {40, 0}, {0, 0}, {}},
        {"on the board away from the plane", {0, 300}, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        // The list is shared by all cases, so it is emptied before each press.
        calls.clear();
        Press(c.down, c.up);
        EXPECT_EQ(calls, c.expected) << c.what;
    }

    // The HUD gone, its place on the plane is the plane's again.
    world->Destroy(*hud);
    // Destroy takes effect with the frame, so one has to pass before the HUD stops covering the
    // plane.
    Frames(1);
    calls.clear();
    Press({40, 0}, {40, 0});
    EXPECT_EQ(calls, (Calls{"down Plane 7", "up Plane 7"}));
}

TEST_F(ThreeDListenerTest, AnObjectDestroyedWhilePressedHearsNoReleaseAndTheNextPressStartsClean) {
    // Added with += so that the recording handler from SetUp stays and "down Plane 7" is still
    // noted. Get finds the plane's existing listener here and does not make a second one.
    UThreeDListener::Get(*plane, 7).onDown +=
        [this](engine::GameObject& pObject, int) { world->Destroy(pObject); };
    Pointer().PointerDown({0, 0});
    // Leaves time for the press to be delivered and for the destruction it asks for to be carried
    // out; the assertion below makes sure the plane is gone before the release.
    Frames(2);
    ASSERT_EQ(world->Find("Canvas/Board/Plane"), nullptr);
    Pointer().PointerUp({0, 0});
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"down Plane 7"}));

    calls.clear();
    // Takes the same place and size as the destroyed plane, so any press state left over from it
    // would show up here.
    engine::GameObject& other = Picture("Other", *board, {0, 0}, {100, 100});
    other.AddComponent<engine::BoxCollider2D>();
    // No data is given, so the handler gets 0. There is no onDown handler either, which is why the
    // press itself adds nothing to the list.
    UThreeDListener::Get(other).onUp = [this](engine::GameObject& pObject, int pData) {
        calls.push_back("up " + pObject.Name() + " " + std::to_string(pData));
    };
    Frames(1);
    Press({0, 0}, {0, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"up Other 0"}));
}

}  // namespace
}  // namespace Vrel
