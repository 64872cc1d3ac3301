/*
 * Checks the version number World keeps for its picture against the draw list built from the same
 * scene. The first test applies a table of edits and compares a hash of the list and the version
 * before and after each one; the second applies edits that change nothing and expects the version
 * to stand still. Rows of the first table share one world and run in order, so many rely on what
 * earlier rows left behind, and moving one can break those after it. Each test gets its own
 * fixture, so the second starts again from the values in kScene.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/tween/ComponentTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/DrawFingerprint.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"

namespace engine {
namespace {

// Something of every kind that draws: shapes and a sprite, a text, nested canvas groups, a mask
// that cuts its child, a scroll view and siblings that overlap (so their order shows).
constexpr const char* kScene = R"({
  "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
  "children": [
    { "name": "Panel", "transform": { "position": [10, 20], "size": [400, 300] },
      "components": [ { "type": "CanvasGroup", "alpha": 0.5 }, { "type": "Image", "color": "#ff0000", "shape": "roundedRect", "radius": 12 } ],
      "children": [
        { "name": "Fade", "components": [ { "type": "CanvasGroup", "alpha": 0.5 } ],
          "children": [ { "name": "Dot", "transform": { "size": [20, 20] },
                          "components": [ { "type": "Image", "shape": "circle", "alpha": 0.8 } ] } ] },
        { "name": "Under", "transform": { "size": [30, 30] }, "components": [ { "type": "Image", "color": "#00ff00" } ] },
        { "name": "Over", "transform": { "size": [30, 30] }, "components": [ { "type": "Image", "color": "#0000ff" } ] }
      ] },
    { "name": "Strip", "transform": { "size": [200, 100] }, "components": [ { "type": "RectMask" } ],
      "children": [ { "name": "Label", "transform": { "position": [80, 0], "size": [100, 40] },
                      "components": [ { "type": "Text", "text": "hi", "color": "white" } ] } ] },
    { "name": "Coin", "transform": { "position": [0, -400], "size": [64, 64] },
      "components": [ { "type": "Image", "sprite": "sprites/coin" } ] },
    { "name": "Bar", "transform": { "position": [0, 400], "size": [300, 20] },
      "components": [ { "type": "Image", "fillMethod": "horizontal", "fillAmount": 0.5 } ] },
    { "name": "Scroll", "transform": { "position": [0, -200], "size": [300, 200] },
      "components": [ { "type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport" } ],
      "children": [ { "name": "Viewport", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
                      "components": [ { "type": "RectMask" } ],
                      "children": [ { "name": "Content", "transform": { "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 1400] },
                                      "components": [ { "type": "Image" } ] } ] } ] }
  ]
})";

// One table row: a name for the failure message and the edit itself. The edits capture the test's
// locals by reference, so they can run only while that test is running.
struct Change {
    std::string what;
    std::function<void()> apply;
};

// Inheriting UiScene lets the tests use world, Add and At directly. The leading colons on the
// gtest base are needed because a plain testing inside this namespace means engine::testing.
class VisualVersion : public ::testing::Test, protected testing::UiScene {
  protected:
    // The scene runs for a moment before a test reads its first version, so what the first frames
    // do to a newly added tree is not counted as a change.
    VisualVersion() {
        Add(kScene);
        world.Step(0.1);
    }
    // The object must carry an Image, since the result of GetComponent is dereferenced unchecked.
    // Label() likewise needs its Text.
    Image& ImageAt(const char* path) { return *At(path).GetComponent<Image>(); }
    Text& Label() { return *At("Canvas/Strip/Label").GetComponent<Text>(); }
    // Builds the list anew on every call and never asks for the version, so the hash is
    // independent evidence of whether the picture changed.
    std::uint64_t Fingerprint() {
        list.Build(world);
        return DrawFingerprint(list);
    }
    // Edits a copy and sets the whole description back, the way a single field of a shape is
    // changed here. With an edit that does nothing it hands the setter an equal shape, which the
    // second test uses.
    template <class Edit>
    void EditShape(Edit edit) {
        ShapeDescription shape = ImageAt("Canvas/Panel").Shape();
        edit(shape);
        ImageAt("Canvas/Panel").SetShape(shape);
    }

    DrawList list;
};

// The version is what lets a backend skip a frame without looking at the scene, so anything that
// changes the drawn list without moving it leaves a stale picture on screen. Each row changes
// one property through the path the game uses and must both change the list (or the row proves
// nothing) and move the version.
TEST_F(VisualVersion, EveryChangeToThePictureMovesTheVersion) {
    // No row destroys Dot or Under, so these references can be held for the whole table.
    Transform& dot = At("Canvas/Panel/Fade/Dot").GetTransform();
    Transform& under = At("Canvas/Panel/Under").GetTransform();
    const std::vector<Change> changes = {
        {"position",
         [&] {
             dot.SetLocalPosition(dot.LocalPosition() + Vec3{1, 0, 0});
         }},
        {"world position",
         [&] {
             // Takes its own route to the position: the value is given in world space although Dot
             // sits below Panel and Fade.
             dot.SetWorldPosition({100, 100, 0});
         }},
        {"rotation",
         [&] {
             dot.SetLocalEulerAngles({0, 0, 30});
         }},
        {"scale",
         [&] {
             dot.SetLocalScale({2, 2, 1});
         }},
        {"size",
         [&] {
             dot.SetSizeDelta({40, 10});
         }},
        {"anchor min",
         [&] {
             // Moves only the lower anchor. The next row moves the upper one, so each setter is
             // tested by itself.
             under.SetAnchorMin({0, 0});
         }},
        {"anchor max",
         [&] {
             // With the lower anchor already at 0,0 this spreads Under across Panel. It then
             // follows Panel's size in a later row and lies under or over its sibling Over when
             // their order is swapped.
             under.SetAnchorMax({1, 1});
         }},
        {"pivot",
         [&] {
             // Dot is rotated and scaled by now, and its position stays the same while its
             // rectangle shifts around the new pivot.
             dot.SetPivot({0, 0});
         }},
        {"parent's size",
         [&] {
             // Dot and Under are not touched here, but Under is anchored to both corners of Panel
             // and has to be resized with it.
             At("Canvas/Panel").GetTransform().SetSizeDelta({380, 300});
         }},
        {"deactivated", [&] { At("Canvas/Strip").SetActive(false); }},
        {"activated", [&] { At("Canvas/Strip").SetActive(true); }},
        {"sibling order", [&] { At("Canvas/Panel/Over").SetAsFirstSibling(); }},
        {"new parent", [&] { At("Canvas/Coin").SetParent(&At("Canvas/Panel")); }},
        {"back again", [&] { At("Canvas/Panel/Coin").SetParent(&At("Canvas")); }},
        {"to the roots", [&] { At("Canvas/Panel/Under").SetParent(nullptr); }},
        {"created",
         [&] {
             // Size and Image belong to the same row because an object without a graphic would add
             // nothing to the list. Extra stays in the scene until the "destroyed now" row looks
             // it up by path.
             GameObject& extra = world.CreateObject("Extra", &At("Canvas"));
             extra.GetTransform().SetSizeDelta({10, 10});
             extra.AddComponent<Image>();
         }},
        {"instantiated",
         [&] {
             // Copy stays as well, for the row that destroys it at the end of a frame.
             Add(R"({ "name": "Copy", "transform": { "size": [10, 10] }, "components": [ { "type": "Image" } ] })",
                 &At("Canvas"));
         }},
        {"destroyed now", [&] { world.DestroyImmediate(At("Canvas/Extra")); }},
        {"destroyed at the frame's end",
         [&] {
             // Destroy only marks the object, so the row has to run one frame before the object is
             // gone and the list changes. DestroyImmediate in the row above needs no frame.
             world.Destroy(At("Canvas/Copy"));
             world.RunFrame(1.0 / 60);
         }},
        {"graphic added", [&] { At("Canvas/Strip").AddComponent<Image>(); }},
        {"graphic removed",
         [&] { At("Canvas/Strip").DestroyComponentImmediate(*At("Canvas/Strip").GetComponent<Image>()); }},
        {"graphic disabled", [&] { ImageAt("Canvas/Coin").SetEnabled(false); }},
        {"graphic enabled", [&] { ImageAt("Canvas/Coin").SetEnabled(true); }},
        {"colour",
         [&] {
             ImageAt("Canvas/Panel").SetColor({0, 0, 1, 1});
         }},
        {"alpha", [&] { ImageAt("Canvas/Panel").SetAlpha(0.3f); }},
        {"tint",
         [&] {
             ImageAt("Canvas/Panel").SetTint({0.5f, 0.5f, 0.5f, 1});
         }},
        {"sprite", [&] { ImageAt("Canvas/Coin").SetSprite("sprites/gem"); }},
        {"shape", [&] { EditShape([](ShapeDescription& s) { s.kind = ShapeKind::Star; }); }},
        {"shape points", [&] { EditShape([](ShapeDescription& s) { s.points = 7; }); }},
        {"shape vertices",
         [&] { EditShape([](ShapeDescription& s) {
                   // The kind is still Star from two rows earlier, so this row changes nothing but
                   // the vertex list.
                   s.vertices = {{0, 0}, {1, 0}, {0, 1}};
               }); }},
        {"image type", [&] { ImageAt("Canvas/Bar").SetType(ImageType::Simple); }},
        {"fill amount",
         [&] {
             // The row before left Bar as Simple. It has to be Filled again for the amount to
             // show, and it stays Filled for the method, origin and direction rows below.
             ImageAt("Canvas/Bar").SetType(ImageType::Filled);
             ImageAt("Canvas/Bar").SetFillAmount(0.25f);
         }},
        {"fill method", [&] { ImageAt("Canvas/Bar").SetFillMethod(FillMethod::Vertical); }},
        {"fill origin", [&] { ImageAt("Canvas/Bar").SetFillOrigin(1); }},
        {"fill direction",
         [&] {
             // Direction has a meaning only for a radial fill, so the method is switched from
             // Vertical first.
             ImageAt("Canvas/Bar").SetFillMethod(FillMethod::Radial360);
             ImageAt("Canvas/Bar").SetFillClockwise(false);
         }},
        {"preserve aspect", [&] { ImageAt("Canvas/Coin").SetPreserveAspect(true); }},
        {"text", [&] { Label().SetText("ho"); }},
        {"font size", [&] { Label().SetFontSize(50); }},
        {"font", [&] { Label().SetFont(TextFont::Display); }},
        {"alignment", [&] { Label().SetAlignment(TextAnchor::UpperLeft); }},
        {"rich text", [&] { Label().SetRichText(false); }},
        {"letter spacing", [&] { Label().SetLetterSpacing(3); }},
        {"wrap", [&] { Label().SetWordWrap(true); }},
        {"overflow", [&] { Label().SetOverflow(TextOverflow::Ellipsis); }},
        {"tabular digits", [&] { Label().SetTabularDigits(true); }},
        {"outline width", [&] { Label().SetOutlineWidth(2); }},
        {"outline colour",
         [&] {
             // The row above gave the outline a width of 2, so there is an outline for the colour
             // to show on.
             Label().SetOutlineColor({1, 0, 0, 1});
         }},
        {"shadow colour",
         [&] {
             Label().SetShadowColor({0, 0, 0, 1});
         }},
        {"shadow offset",
         [&] {
             // The shadow was made opaque in the row above; a transparent one could move without
             // being seen.
             Label().SetShadowOffset({4, -4});
         }},
        {"group alpha", [&] { At("Canvas/Panel/Fade").GetComponent<CanvasGroup>()->SetAlpha(0.9f); }},
        {"group ignores its parents",
         [&] { At("Canvas/Panel/Fade").GetComponent<CanvasGroup>()->SetIgnoreParentGroups(true); }},
        {"group disabled", [&] { At("Canvas/Panel/Fade").GetComponent<CanvasGroup>()->SetEnabled(false); }},
        {"mask disabled", [&] { At("Canvas/Strip").GetComponent<RectMask>()->SetEnabled(false); }},
        {"mask added", [&] { At("Canvas/Strip").AddComponent<RectMask>(); }},
        {"canvas size",
         [&] {
             // Canvas is anchored to both corners, so it takes the new size and its children are
             // laid out again.
             world.SetCanvasSize({800, 1280});
         }},
        {"screen size",
         [&] {
             world.Get<CanvasScaler>().SetScreen({1024, 768});
         }},
        {"scaling mode", [&] { world.Get<CanvasScaler>().SetMatchWidthOrHeight(0); }},
        {"tween",
         [&] {
             // The tween lasts 0.5 s and the world steps 0.1 s, so the picture is taken in
             // mid-movement. This covers changes made by a system during a frame and not by a
             // direct call.
             world.Get<TweenSystem>().LocalMove(At("Canvas/Coin"), {50, -400, 0}, 0.5);
             world.Step(0.1);
         }},
        {"fade tween",
         [&] {
             // Fades Panel's group from 0.5 towards 0, which reaches the graphics below it through
             // their parent group.
             Fade(world.Get<TweenSystem>(), *At("Canvas/Panel").GetComponent<CanvasGroup>(), 0, 0.5);
             world.Step(0.1);
         }},
        {"scroll",
         [&] { At("Canvas/Scroll").GetComponent<ScrollRect>()->SetVerticalNormalizedPosition(0.5f); }},
    };
    for (const Change& change : changes) {
        // Both values are taken again for every row, because the edits add up and are never
        // undone.
        const std::uint64_t picture = Fingerprint();
        const std::uint64_t version = world.VisualVersion();
        change.apply();
        // Expectations and not assertions, so one failing row is reported by name and the rest of
        // the table still runs.
        EXPECT_NE(Fingerprint(), picture)
            << change.what << " does not change the picture: the row proves nothing";
        EXPECT_NE(world.VisualVersion(), version)
            << change.what << " changes the picture but not the version";
    }
}

// The other half of the bargain: a screen at rest must keep its version, or every frame is
// drawn again. Frames where nothing happens, and setters given the value already there (as
// behaviours do every frame with a label or a colour), leave it alone.
TEST_F(VisualVersion, FramesAtRestAndSettingTheSameValueKeepTheVersion) {
    const std::uint64_t version = world.VisualVersion();
    // Nothing in kScene moves by itself, so these frames run every system with no work to show.
    world.Step(1);
    EXPECT_EQ(world.VisualVersion(), version) << "a second of frames with nothing moving";

    Transform& dot = At("Canvas/Panel/Fade/Dot").GetTransform();
    // These rows either read a value back from the object or repeat the one written in kScene,
    // such as 0.5 for Bar's fill, "hi" for Label and 0.5 for Panel's group. If kScene changes, the
    // repeated values must change with it.
    const std::vector<Change> unchanged = {
        {"position", [&] { dot.SetLocalPosition(dot.LocalPosition()); }},
        {"world position", [&] { dot.SetWorldPosition(dot.WorldPosition()); }},
        {"size", [&] { dot.SetSizeDelta(dot.SizeDelta()); }},
        {"scale", [&] { dot.SetLocalScale(dot.LocalScale()); }},
        {"active", [&] { At("Canvas/Strip").SetActive(true); }},
        {"enabled", [&] { ImageAt("Canvas/Coin").SetEnabled(true); }},
        {"last sibling already", [&] { At("Canvas/Panel/Over").SetAsLastSibling(); }},
        {"colour", [&] { ImageAt("Canvas/Panel").SetColor(ImageAt("Canvas/Panel").GetColor()); }},
        {"shape", [&] { EditShape([](ShapeDescription&) {}); }},
        {"fill", [&] { ImageAt("Canvas/Bar").SetFillAmount(0.5f); }},
        {"text", [&] { Label().SetText("hi"); }},
        {"group alpha", [&] { At("Canvas/Panel").GetComponent<CanvasGroup>()->SetAlpha(0.5f); }},
        {"canvas size", [&] { world.SetCanvasSize(world.CanvasSize()); }},
        {"screen size",
         [&] {
             // This is the size the scaler starts with, so nothing is rescaled.
             world.Get<CanvasScaler>().SetScreen({720, 1280});
         }},
        {"finished tween",
         [&] {
             // Coin already stands at this position. The step of 0.5 s outlasts the 0.2 s tween,
             // so both its running frames and its end write the same place.
             world.Get<TweenSystem>().LocalMove(At("Canvas/Coin"), {0, -400, 0}, 0.2);
             world.Step(0.5);
         }},
    };
    for (const Change& change : unchanged) {
        // Read again for each row, so one setter that wrongly moves the version does not make the
        // following rows fail too.
        const std::uint64_t before = world.VisualVersion();
        change.apply();
        EXPECT_EQ(world.VisualVersion(), before) << change.what;
    }

    // Setters that correct their input compare what they would store, so a tween overshooting
    // a full bar every frame, or a size clamped to one, is no change either.
    ImageAt("Canvas/Bar").SetFillAmount(1);
    Label().SetFontSize(1);
    // Read only after the two setters above, which are real changes: Bar goes from 0.5 to 1 and
    // Label's font size becomes 1.
    const std::uint64_t corrected = world.VisualVersion();
    // 3 is stored as 1 and the font size of -5 as 1, both already there. Comparing the raw 3 with
    // the stored 1 would count as a change on every call.
    ImageAt("Canvas/Bar").SetFillAmount(3);
    Label().SetFontSize(-5);
    // Nothing has given Label an outline in this test, so a negative width must end up as the
    // width it already has.
    Label().SetOutlineWidth(-1);
    EXPECT_EQ(world.VisualVersion(), corrected);
}

}  // namespace
}  // namespace engine
