/*
 * Checks that a button notices changes to the canvas groups above it after it has already run
 * frames. Build loads a fresh scene and steps it, a case changes the tree or a group, and
 * ExpectInteractable steps one frame before it compares the button's answer, its image's tint and
 * the effect of a click. The button has to run before the change; otherwise a state kept from
 * earlier frames would never be put to the test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/UiTestDriver.h"

namespace engine {
namespace {

// A button that has run frames (so whatever it keeps about its groups is kept), beside a
// non-interactable panel, under a group that starts harmless.
constexpr const char* kGroupScene = R"({
  "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
  "children": [
    { "name": "Locked", "components": [ { "type": "CanvasGroup", "interactable": false } ] },
    { "name": "Outer", "components": [ { "type": "CanvasGroup" } ],
      "children": [ { "name": "Inner",
        "children": [ { "name": "Go", "transform": { "size": [100, 60] },
                        "components": [ { "type": "Image" }, { "type": "Button" } ] } ] } ] }
  ]
})";

class ButtonGroupChanges : public ::testing::Test, protected testing::UiScene {
  protected:
    ButtonGroupChanges() { Build(); }
    // Can be called repeatedly. The old canvas is destroyed immediately, so that the path lookups
    // below find the new one. The click count carries over from one build to the next.
    void Build() {
        if (GameObject* old = world.Find("Canvas")) {
            world.DestroyImmediate(*old);
        }
        Add(kGroupScene);
        // Kept by address, because a case may move the button under another parent, and its first
        // path then no longer finds it.
        mGo = &At("Canvas/Outer/Inner/Go");
        button().onClick.AddListener([this] { ++clicks; });
        world.Step(0.1);
        EXPECT_TRUE(button().IsInteractable());
    }
    GameObject& go() { return *mGo; }
    Button& button() { return *go().GetComponent<Button>(); }
    CanvasGroup& outer() { return *At("Canvas/Outer").GetComponent<CanvasGroup>(); }
    // The state after a frame, seen three ways: asked, drawn, and clicked.
    void ExpectInteractable(bool interactable) {
        world.Step(1.0 / 60);
        EXPECT_EQ(button().IsInteractable(), interactable);
        const Color expectedTint = interactable ? Button::kNormalTint : Button::kDisabledTint;
        EXPECT_EQ(go().GetComponent<Image>()->Tint(), expectedTint);
        // Earlier cases add to the same counter, so only the difference made by this click is
        // compared.
        const int before = clicks;
        ClickAt(world, go());
        EXPECT_EQ(clicks, before + (interactable ? 1 : 0));
    }

    int clicks = 0;
    GameObject* mGo = nullptr;
};

TEST_F(ButtonGroupChanges, ChangesAfterTheButtonRanAreSeenOnTheNextFrame) {
    // The first three cases lock a button that was interactable. The last three lock it, step a
    // frame so that the button has seen the lock, and then lift it, so a kept disabled state would
    // show up as a failure.
    const struct {
        const char* what;
        std::function<void()> change;
        bool interactable;
    } cases[] = {
        {"moved under a locked group", [this] { At("Canvas/Outer/Inner").SetParent(&At("Canvas/Locked")); },
         false},
        {"its group turned off", [this] { outer().SetInteractable(false); }, false},
        {"a locked group added above it",
         [this] { At("Canvas/Outer/Inner").AddComponent<CanvasGroup>().SetInteractable(false); }, false},
        {"a group that locked it disabled",
         [this] {
             outer().SetInteractable(false);
             world.Step(1.0 / 60);
             outer().SetEnabled(false);
         },
         true},
        {"a group ignoring its parents put between it and the lock",
         [this] {
             outer().SetInteractable(false);
             world.Step(1.0 / 60);
             // The new group sits between the button and the lock. Ignoring its parents ends the
             // upward search there, so the lock on Outer no longer counts.
             At("Canvas/Outer/Inner").AddComponent<CanvasGroup>().SetIgnoreParentGroups(true);
         },
         true},
        {"the locked group destroyed",
         [this] {
             outer().SetInteractable(false);
             world.Step(1.0 / 60);
             At("Canvas/Outer").DestroyComponentImmediate(outer());
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Build();
        c.change();
        ExpectInteractable(c.interactable);
    }
}

TEST_F(ButtonGroupChanges, AGraphicReplacedAfterTheButtonRanIsTheOneTinted) {
    go().DestroyComponentImmediate(*go().GetComponent<Image>());
    world.Step(1.0 / 60);  // nothing left to tint: no crash, no write into the freed graphic
    // The new image sits on the same object as the old one, so a button still holding the first
    // image would leave this one without the disabled tint.
    Image& fresh = go().AddComponent<Image>();
    button().SetInteractable(false);
    world.Step(1.0 / 60);
    EXPECT_EQ(fresh.Tint(), Button::kDisabledTint);
}

}  // namespace
}  // namespace engine
