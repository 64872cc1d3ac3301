/*
 * Sends presses, moves and releases at canvas positions into small scenes and checks which objects
 * react. Positions are measured from the canvas centre with y pointing up. The routing tests share
 * a scene whose buttons log their paths, and use it to check stacking, masks, groups and disabled
 * parts. The dragging tests build their own scenes and record the order of events in a journal.
 * Events are queued by the input and delivered when a frame runs, so a test that drives the input
 * directly has to run frames itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/support/Pointer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/UiTestDriver.h"

namespace engine {
namespace {

// Back covers the middle of the canvas; Front (with a label) overlaps its right half; Strip is a
// masked panel whose child pokes out above the mask.
constexpr const char* kScene = R"({
  "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
  "children": [
    { "name": "Back", "transform": { "size": [600, 600] },
      "components": [ { "type": "Image" }, { "type": "Button" } ] },
    { "name": "Front", "transform": { "position": [100, 0], "size": [200, 200] },
      "components": [ { "type": "Image" }, { "type": "Button" } ],
      "children": [ { "name": "Label", "transform": { "size": [100, 50] },
                      "components": [ { "type": "Text", "text": "Go" } ] } ] },
    { "name": "Strip", "transform": { "position": [-150, -200], "size": [200, 100] },
      "components": [ { "type": "RectMask" } ],
      "children": [ { "name": "Poke", "transform": { "position": [0, 50], "size": [100, 100] },
                      "components": [ { "type": "Image" }, { "type": "Button" } ] } ] }
  ]
})";

// The scene with every button writing its path into `clicks`.
struct RoutingScene : testing::UiScene {
    // The listeners capture this and append to the member list, so a scene must stay where it was
    // built for as long as its world can deliver clicks.
    RoutingScene() {
        Add(kScene);
        for (const char* name : {"Canvas/Back", "Canvas/Front", "Canvas/Strip/Poke"}) {
            At(name).GetComponent<Button>()->onClick.AddListener([this, name] { clicks.push_back(name); });
        }
    }
    // The path must name an object that carries a Button, because the result is dereferenced
    // straight away.
    Button& ButtonAt(const char* path) { return *At(path).GetComponent<Button>(); }

    std::vector<std::string> clicks;
};

class PointerRouting : public ::testing::Test, protected RoutingScene {};

TEST_F(PointerRouting, TheTopmostTargetTakesTheClickAndLabelsBubbleToTheirButton) {
    // Front spans x 0 to 200 and y -100 to 100, and its label reaches up to y 25 only, so this
    // point hits Front itself. The next one, at x -200, lies left of Front but within Back, which
    // starts at -300.
    ClickPoint(world, {150, 50});  // inside both: Front is drawn later, so it is on top
    ClickPoint(world, {-200, 0});  // only Back
    // The label has no button of its own, so the click has to climb to its parent and is logged
    // under Front's path.
    testing::ClickOrFail(world, "Canvas/Front/Label");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Canvas/Front", "Canvas/Back", "Canvas/Front"}));

    clicks.clear();
    ClickPoint(world, {330, 500});  // outside everything
    EXPECT_TRUE(clicks.empty());
}

// Each case gets a fresh scene because its change is permanent. The click goes to Front's centre,
// so a change that works lets it fall through to Back.
TEST(PointerRoutingCases, WhatIsNotHitLetsThePointerThrough) {
    struct Case {
        const char* what;
        void (*change)(World&);
    };
    const std::vector<Case> cases = {
        {"inactive", [](World& w) { w.Find("Canvas/Front")->SetActive(false); }},
        {"raycast target off",
         [](World& w) {
             // The label is centred on Front and covers the clicked point as well. If it stayed a
             // target, it would take the hit and pass the click up to Front's button, so both
             // graphics are switched off.
             w.Find("Canvas/Front")->GetComponent<Graphic>()->SetRaycastTarget(false);
             w.Find("Canvas/Front/Label")->GetComponent<Graphic>()->SetRaycastTarget(false);
         }},
        {"disabled graphics",
         [](World& w) {
             w.Find("Canvas/Front")->GetComponent<Graphic>()->SetEnabled(false);
             w.Find("Canvas/Front/Label")->GetComponent<Graphic>()->SetEnabled(false);
         }},
        {"group that does not block",
         [](World& w) {
             // The group sits on Front alone but has to cover the label below it too, or the label
             // would still catch the pointer.
             auto& group = w.Find("Canvas/Front")->AddComponent<CanvasGroup>();
             group.SetAlpha(0);
             group.SetBlocksRaycasts(false);
         }},
    };
    for (const Case& c : cases) {
        RoutingScene scene;
        c.change(scene.world);
        ClickPoint(scene.world, {100, 0});
        EXPECT_EQ(scene.clicks, std::vector<std::string>{"Canvas/Back"}) << c.what;
    }
}

TEST_F(PointerRouting, ANonInteractableButtonFiresNothingAndShieldsWhatIsBehindIt) {
    ButtonAt("Canvas/Front").SetInteractable(false);
    // Click reports whether the pointer landed on the named object, not whether a listener ran, so
    // it is true here although nothing fires.
    EXPECT_TRUE(Click(world, "Canvas/Front"));
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(At("Canvas/Front").GetComponent<Graphic>()->Tint(), Button::kDisabledTint);

    // A group that is not interactable does the same to every button below it.
    ButtonAt("Canvas/Front").SetInteractable(true);
    // Front was made interactable again just before, so the group on the root is the one thing
    // left that can silence it.
    At("Canvas").AddComponent<CanvasGroup>().SetInteractable(false);
    ClickPoint(world, {-200, 0});
    EXPECT_TRUE(Click(world, "Canvas/Front"));
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(ButtonAt("Canvas/Back").IsInteractable());
}

// Strip spans y -250 to -150, while Poke is centred on its top edge and spans -200 to -100. A
// click on the half that is masked away must reach Back instead of being swallowed.
TEST_F(PointerRouting, AMaskHidesItsChildOutsideItsRectangle) {
    ClickPoint(world, {-150, -130});  // Poke's upper part, above the strip's top edge at -150
    ClickPoint(world, {-150, -170});  // Poke's lower part, inside the strip
    EXPECT_EQ(clicks, (std::vector<std::string>{"Canvas/Back", "Canvas/Strip/Poke"}));
}

TEST_F(PointerRouting, AReleaseElsewhereIsNoClickAndEventsWaitForTheFrame) {
    PointerInput& input = world.Get<PointerInput>();
    // Press and release are both queued before a frame runs. The press lands on Front and the
    // release on Back, and neither may count as a click.
    input.PointerDown({100, 0});
    input.PointerUp({-200, 0});
    // Shows that Front has its listener, so the empty list below means no click was fired and not
    // that nobody was listening.
    EXPECT_TRUE(ButtonAt("Canvas/Front").onClick.ListenerCount() == 1);
    EXPECT_TRUE(clicks.empty());
    world.RunFrame(1.0 / 60);
    EXPECT_TRUE(clicks.empty());
    // The release happened away from Front, yet it must still end Front's pressed state, or the
    // button would stay down.
    EXPECT_FALSE(ButtonAt("Canvas/Front").IsPressed());

    input.PointerDown({100, 0});
    EXPECT_FALSE(ButtonAt("Canvas/Front").IsPressed());  // nothing is delivered before the frame
    world.RunFrame(1.0 / 60);
    EXPECT_TRUE(ButtonAt("Canvas/Front").IsPressed());
    EXPECT_EQ(At("Canvas/Front").GetComponent<Graphic>()->Tint(), Button::kPressedTint);
    input.PointerUp({100, 0});
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(clicks, std::vector<std::string>{"Canvas/Front"});
    EXPECT_EQ(At("Canvas/Front").GetComponent<Graphic>()->Tint(), Button::kNormalTint);
}

TEST_F(PointerRouting, ClickAtReportsACoveredElement) {
    ScopedLogCapture log;
    // Cover is added as the last child of the canvas, so it is drawn on top, and its size puts it
    // over Front's centre. It has no button, so the click it catches fires nothing.
    Add(R"({ "name": "Cover", "transform": { "size": [720, 1280] }, "components": [ { "type": "Image" } ] })",
        &At("Canvas"));
    EXPECT_FALSE(Click(world, "Canvas/Front"));
    EXPECT_TRUE(log.Contains("click on \"Canvas/Front\" landed on \"Canvas/Cover\""));
    // A path that matches no object gives a plain false as well, so a test with a misspelt path
    // fails instead of passing unnoticed.
    EXPECT_FALSE(Click(world, "Canvas/Nowhere"));
    EXPECT_TRUE(clicks.empty());
}

// The press destroys its own target while it is being delivered. The rest of that click must
// neither touch the dead object nor fall through to Back, which is why the list is still empty.
// The second click finds Front gone and reaches Back.
TEST_F(PointerRouting, AHandlerThatDestroysItsObjectEndsTheDelivery) {
    struct Vanish : Behaviour, IPointerDownHandler {
        using Behaviour::Behaviour;
        // This removes the object that owns the component, so nothing that uses the component may
        // follow the call.
        void OnPointerDown(PointerEventData&) override { GetWorld().DestroyImmediate(GetGameObject()); }
    };
    At("Canvas/Front").AddComponent<Vanish>();
    ClickPoint(world, {100, 0});
    EXPECT_EQ(world.Find("Canvas/Front"), nullptr);
    EXPECT_TRUE(clicks.empty());
    ClickPoint(world, {100, 0});
    EXPECT_EQ(clicks, std::vector<std::string>{"Canvas/Back"});
}

class PointerDragging : public ::testing::Test, protected testing::UiScene {};

TEST_F(PointerDragging, ADragFromAButtonGoesToTheDragHandlerAboveAndCancelsTheClick) {
    Add(R"({ "name": "List", "transform": { "size": [400, 400] }, "components": [ { "type": "Image" } ],
             "children": [ { "name": "Row", "transform": { "size": [300, 80] },
                             "components": [ { "type": "Image" }, { "type": "Button" } ] } ] })");
    std::vector<std::string> journal;
    // The journal sits on List and not on Row. Its entries hold no press because Row's button
    // takes that first, whereas the drag climbs past the button to List.
    At("List").AddComponent<testing::PointerJournal>(journal);
    int clicks = 0;
    At("List/Row").GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });

    // Four moves of 10 units each, which is why four drag entries are expected between the begin
    // and the end.
    Drag(world, {0, 0}, {0, 40}, 4);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(At("List/Row").GetComponent<Button>()->IsPressed());
    // The first move reaches the threshold: the drag begins and takes that move too.
    EXPECT_EQ(journal, (std::vector<std::string>{"List:beginDrag", "List:drag", "List:drag", "List:drag",
                                                 "List:drag", "List:endDrag"}));

    // Moves under the threshold are still a click, and no drag.
    journal.clear();
    // The whole movement is about 5.7 units long, less than one step of the drag above.
    Drag(world, {0, 0}, {4, 4}, 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(PointerDragging, DownUpClickAndDragReachAHandlerInOrder) {
    Add(R"({ "name": "Pad", "transform": { "size": [200, 200] }, "components": [ { "type": "Image" } ] })");
    std::vector<std::string> journal;
    At("Pad").AddComponent<testing::PointerJournal>(journal);
    // Here the object that took the press also handles the drag, so the click is kept, unlike for
    // the button inside the list. Up and click arrive before endDrag, and handlers may rely on
    // that order.
    Drag(world, {0, 0}, {30, 0}, 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"Pad:down", "Pad:beginDrag", "Pad:drag", "Pad:drag",
                                                 "Pad:up", "Pad:click", "Pad:endDrag"}));
}

}  // namespace
}  // namespace engine
