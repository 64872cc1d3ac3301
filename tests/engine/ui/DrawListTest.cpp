/*
 * Checks the list of draw commands built from a world's UI tree: which elements appear, in what
 * order, and with which colour, matrix and clip. The fixture loads one scene, runs a frame and
 * builds the list, so each test starts from the same four commands. The list is a snapshot, and a
 * test that changes the scene has to build again before the change shows. Commands refer to the
 * scene's objects and images, so they should be read while those still exist. The last test
 * reduces a built list to one number and compares it across changes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/support/AllocationCounter.h"
#include "engine/ui/Button.h"
#include "engine/ui/DrawFingerprint.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"

namespace engine {
namespace {

// Four elements are there to be left out: Hidden is inactive, Empty has no text, Clear has zero
// alpha, and Gone sits at y 300 under a mask only 100 high.
constexpr const char* kScene = R"({
  "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
  "children": [
    { "name": "Panel", "transform": { "position": [10, 20], "size": [400, 300] },
      "components": [ { "type": "CanvasGroup", "alpha": 0.5 }, { "type": "Image", "color": "#ff0000", "shape": "roundedRect", "radius": 12 } ],
      "children": [
        { "name": "Fade", "components": [ { "type": "CanvasGroup", "alpha": 0.5 } ],
          "children": [ { "name": "Dot", "transform": { "size": [20, 20] },
                          "components": [ { "type": "Image", "shape": "circle", "alpha": 0.8 } ] } ] },
        { "name": "Hidden", "active": false, "transform": { "size": [20, 20] }, "components": [ { "type": "Image" } ] },
        { "name": "Empty", "components": [ { "type": "Text", "text": "" } ] },
        { "name": "Clear", "transform": { "size": [20, 20] }, "components": [ { "type": "Image", "alpha": 0 } ] }
      ] },
    { "name": "Strip", "transform": { "size": [200, 100] }, "components": [ { "type": "RectMask" } ],
      "children": [
        { "name": "Inner", "transform": { "position": [50, 0], "size": [200, 200] }, "components": [ { "type": "RectMask" } ],
          "children": [ { "name": "Seen", "transform": { "size": [10, 10] },
                          "components": [ { "type": "Text", "text": "hi", "color": "white" } ] } ] },
        { "name": "Gone", "transform": { "position": [0, 300], "size": [10, 10] }, "components": [ { "type": "Image" } ] }
      ] },
    { "name": "Coin", "transform": { "position": [0, -400], "size": [64, 64] },
      "components": [ { "type": "Image", "sprite": "sprites/coin" }, { "type": "Button", "interactable": false } ] }
  ]
})";

class DrawListBuild : public ::testing::Test, protected testing::UiScene {
  protected:
    DrawListBuild() {
        Add(kScene);
        world.RunFrame(1.0 / 60);  // the button sets its tint in its first frame
        list.Build(world);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const DrawCommand& c : list.Commands()) {
            names.push_back(c.object->Name());
        }
        return names;
    }
    // Returns the first command whose object has this name. Without a match it records a failure
    // and falls back to the first command, so the list must not be empty. The reference points
    // into the list and should not be held across a Build.
    const DrawCommand& Command(const std::string& name) const {
        for (const DrawCommand& c : list.Commands()) {
            if (c.object->Name() == name) {
                return c;
            }
        }
        ADD_FAILURE() << "no command for " << name;
        return list.Commands().front();
    }

    DrawList list;
};

TEST_F(DrawListBuild, CommandsComeInDrawOrderWithoutWhatCannotBeSeen) {
    // The expected order is the tree walked parent first, with siblings as the scene lists them.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Panel", "Dot", "Seen", "Coin"}));
    EXPECT_EQ(Command("Panel").kind, DrawKind::Shape);
    EXPECT_EQ(Command("Seen").kind, DrawKind::Text);
    EXPECT_EQ(Command("Coin").kind, DrawKind::Sprite);
    EXPECT_EQ(Command("Panel").image->Shape().kind, ShapeKind::RoundedRectangle);
}

TEST_F(DrawListBuild, GroupsMultiplyAlphaAndTintsApply) {
    EXPECT_FLOAT_EQ(Command("Panel").color.a, 0.5f);
    EXPECT_FLOAT_EQ(Command("Panel").color.r, 1.0f);
    // The image's own 0.8 is halved by Fade's group and again by Panel's, which leaves 0.2.
    EXPECT_FLOAT_EQ(Command("Dot").color.a, 0.8f * 0.5f * 0.5f);
    // A disabled button greys its graphic and halves its alpha.
    EXPECT_FLOAT_EQ(Command("Coin").color.r, Button::kDisabledTint.r);
    EXPECT_FLOAT_EQ(Command("Coin").color.a, Button::kDisabledTint.a);
}

TEST_F(DrawListBuild, MatricesPlaceElementsOnTheCanvas) {
    const DrawCommand& dot = Command("Dot");
    // The rect is in the element's own space and the matrix takes it to the canvas. Fade and Dot
    // have no offset of their own, so the centre lands on Panel's position.
    const Vec2 centre = dot.matrix.Apply(dot.rect.Center());
    EXPECT_FLOAT_EQ(centre.x, 10);
    EXPECT_FLOAT_EQ(centre.y, 20);
    EXPECT_FLOAT_EQ(dot.rect.width, 20);
}

TEST_F(DrawListBuild, NestedMasksClipToTheirOverlap) {
    const DrawCommand& seen = Command("Seen");
    // Asserted rather than expected, so that the clip is not read for a command that has none.
    ASSERT_TRUE(seen.clipped);
    // Strip spans x -100..100, y -50..50; Inner spans x -50..150, y -100..100.
    EXPECT_FLOAT_EQ(seen.clip.x, -50);
    // The overlap runs from Inner's left edge at -50 to Strip's right edge at 100, hence 150.
    // Vertically Strip is the smaller one, and its 100 decides.
    EXPECT_FLOAT_EQ(seen.clip.width, 150);
    EXPECT_FLOAT_EQ(seen.clip.y, -50);
    EXPECT_FLOAT_EQ(seen.clip.height, 100);
    EXPECT_FALSE(Command("Panel").clipped);
}

TEST_F(DrawListBuild, ChangesShowOnTheNextBuild) {
    At("Canvas/Panel").GetComponent<Image>()->SetColor({0, 0, 1, 1});
    At("Canvas/Strip").SetActive(false);
    // A filled image with nothing filled has nothing to show, so Coin drops out of the list.
    // Hiding Strip removes Seen as well, which leaves Panel and Dot.
    At("Canvas/Coin").GetComponent<Image>()->SetType(ImageType::Filled);
    At("Canvas/Coin").GetComponent<Image>()->SetFillAmount(0);
    list.Build(world);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Panel", "Dot"}));
    EXPECT_FLOAT_EQ(Command("Panel").color.b, 1);
}

TEST_F(DrawListBuild, RebuildingASteadySceneAllocatesNothing) {
    // The fixture has already built once, and this build also comes before the scope opens, so
    // buffers may grow here without being counted.
    list.Build(world);
    testing::AllocationScope allocations;
    for (int i = 0; i < 10; ++i) {
        list.Build(world);
    }
    EXPECT_EQ(allocations.Count(), 0u);
    // Still four commands after all these builds, which shows that a build replaces the old list
    // and does not add to it.
    EXPECT_EQ(list.Commands().size(), 4u);
}

TEST_F(DrawListBuild, TheFingerprintChangesWithAnythingVisibleAndOnlyThen) {
    // An unchanged scene comes first: after another frame and build the number must be the same,
    // or a difference would say nothing about what is visible.
    const std::uint64_t steady = DrawFingerprint(list);
    world.RunFrame(1.0 / 60);
    list.Build(world);
    EXPECT_EQ(DrawFingerprint(list), steady);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes pile up, each one compared with the state the previous one left, so their order
    // matters. The outline gets a width before its colour changes, and the shadow a visible colour
    // before its offset does. Hiding Strip comes last because it takes away the text that the
    // earlier entries change.
    const std::vector<Change> changes = {
        {"text", [&] { At("Canvas/Strip/Inner/Seen").GetComponent<Text>()->SetText("ho"); }},
        {"letter spacing", [&] { At("Canvas/Strip/Inner/Seen").GetComponent<Text>()->SetLetterSpacing(3); }},
        {"font size", [&] { At("Canvas/Strip/Inner/Seen").GetComponent<Text>()->SetFontSize(50); }},
        {"wrap", [&] { At("Canvas/Strip/Inner/Seen").GetComponent<Text>()->SetWordWrap(true); }},
        {"ellipsis",
         [&] { At("Canvas/Strip/Inner/Seen").GetComponent<Text>()->SetOverflow(TextOverflow::Ellipsis); }},
        {"tabular digits",
         [&] { At("Canvas/Strip/Inner/Seen").GetComponent<Text>()->SetTabularDigits(true); }},
        {"outline", [&] { At("Canvas/Strip/Inner/Seen").GetComponent<Text>()->SetOutlineWidth(2); }},
        {"outline colour",
         [&] {
             At("Canvas/Strip/Inner/Seen").GetComponent<Text>()->SetOutlineColor({1, 0, 0, 1});
         }},
        {"shadow",
         [&] {
             At("Canvas/Strip/Inner/Seen").GetComponent<Text>()->SetShadowColor({0, 0, 0, 1});
         }},
        {"shadow offset",
         [&] {
             At("Canvas/Strip/Inner/Seen").GetComponent<Text>()->SetShadowOffset({4, -4});
         }},
        {"colour",
         [&] {
             At("Canvas/Panel").GetComponent<Image>()->SetColor({0, 0, 1, 1});
         }},
        {"radius",
         [&] {
             // Shape is copied, edited and set again, so the radius is the one field that differs.
             ShapeDescription shape = At("Canvas/Panel").GetComponent<Image>()->Shape();
             shape.radius = 4;
             At("Canvas/Panel").GetComponent<Image>()->SetShape(shape);
         }},
        {"glyph",
         [&] {
             ShapeDescription shape = At("Canvas/Panel").GetComponent<Image>()->Shape();
             // Panel is a rounded rectangle, and the fingerprint has to take in the glyph of its
             // shape all the same.
             shape.glyph = "*";
             At("Canvas/Panel").GetComponent<Image>()->SetShape(shape);
         }},
        {"fill",
         [&] {
             At("Canvas/Coin").GetComponent<Image>()->SetType(ImageType::Filled);
             At("Canvas/Coin").GetComponent<Image>()->SetFillAmount(0.5f);
         }},
        {"sprite", [&] { At("Canvas/Coin").GetComponent<Image>()->SetSprite("sprites/gem"); }},
        {"position",
         [&] {
             // Moving and turning an element leave its size and colour alone, so this entry and
             // the next have to show through the command's matrix.
             At("Canvas/Panel/Fade/Dot")
                 .GetTransform()
                 .SetLocalPosition(At("Canvas/Panel/Fade/Dot").GetTransform().LocalPosition() +
                                   Vec3{1, 0, 0});
         }},
        {"rotation",
         [&] {
             At("Canvas/Coin")
                 .GetTransform()
                 .SetLocalEulerAngles(At("Canvas/Coin").GetTransform().LocalEulerAngles().WithZ(15));
         }},
        {"activity", [&] { At("Canvas/Strip").SetActive(false); }},
    };
    for (const Change& change : changes) {
        // Taken from the list as last built, before the change is applied; the build below is what
        // brings the change into the list.
        const std::uint64_t before = DrawFingerprint(list);
        change.apply();
        list.Build(world);
        EXPECT_NE(DrawFingerprint(list), before) << change.what;
    }
}

}  // namespace
}  // namespace engine
