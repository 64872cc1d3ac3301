/*
 * Loads UI components from JSON templates and checks both sides of the reader: that good
 * properties arrive and that bad ones are refused with a useful message. The first test builds one
 * tree and reads its objects back by path, which also pins down some of the values taken when a
 * property is left out. The second wraps one faulty component at a time in a small object, expects
 * a TemplateError that names the place and the fault, and finally checks that no refused template
 * left an object in the world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/TemplateError.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"

namespace engine {
namespace {

// The fixture's Add, At and world are inherited, so the test bodies use them directly, and each
// test runs on a new scene because gtest builds a new fixture object for each.
class UiComponentsFromTemplates : public ::testing::Test, protected testing::UiScene {};

TEST_F(UiComponentsFromTemplates, EveryPropertyIsRead) {
    // Some values are there to be interpreted rather than copied: a fillAmount of 1.5 lies above
    // the range, Coin gives its fill origin as a number where Bar uses a word, and Counter and
    // Plain each give only half of an effect.
    Add(R"({ "name": "Root", "components": [ { "type": "CanvasGroup", "alpha": 0.25, "interactable": false,
                                               "blocksRaycasts": false, "ignoreParentGroups": true } ],
      "children": [
        { "name": "Timer", "components": [ { "type": "Image", "color": [0.1, 0.2, 0.3], "alpha": 0.5,
            "shape": "ring", "thickness": 6, "fillMethod": "radial360", "fillClockwise": false, "fillAmount": 1.5,
            "raycastTarget": false, "preserveAspect": true } ] },
        { "name": "Bar", "components": [ { "type": "Image", "fillMethod": "horizontal", "fillOrigin": "right",
            "fillAmount": 0.3 } ] },
        { "name": "Star", "components": [ { "type": "Image", "shape": "star", "points": 6, "innerRatio": 0.5 } ] },
        { "name": "Kite", "components": [ { "type": "Image", "shape": "polygon", "vertices": [[0.5, 0], [1, 0.5], [0.5, 1]] } ] },
        { "name": "Sign", "components": [ { "type": "Image", "shape": "glyph", "glyph": "\u2648", "color": "orange" } ] },
        { "name": "Coin", "components": [ { "type": "Image", "sprite": "sprites/coin", "imageType": "filled",
            "fillMethod": "vertical", "fillOrigin": 1 } ] },
        { "name": "Label", "components": [ { "type": "Text", "text": "x <color=red>y</color>", "fontSize": 40, "font": "display",
            "alignment": "lowerRight", "color": "#102030", "richText": false } ] },
        { "name": "Counter", "components": [ { "type": "Text", "text": "12", "wrap": true, "overflow": "ellipsis",
            "tabularDigits": true, "outlineColor": "#ff0000", "shadowOffset": [3, -4] } ] },
        { "name": "Plain", "components": [ { "type": "Text", "text": "12", "outlineWidth": 1.5,
            "shadowColor": "#00000080" } ] },
        { "name": "Go", "components": [ { "type": "Button", "interactable": false } ] },
        { "name": "List", "components": [ { "type": "ScrollRect", "content": "Content", "horizontal": true,
            "vertical": false, "inertia": false, "decelerationRate": 0.5 }, { "type": "RectMask" } ],
          "children": [ { "name": "Content" } ] }
      ] })");

    const CanvasGroup& group = *At("Root").GetComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(group.Alpha(), 0.25f);
    EXPECT_FALSE(group.Interactable());
    EXPECT_FALSE(group.BlocksRaycasts());
    EXPECT_TRUE(group.IgnoreParentGroups());

    const Image& timer = *At("Root/Timer").GetComponent<Image>();
    // Three numbers leave the colour's alpha open, and the separate "alpha" property fills it with
    // 0.5.
    EXPECT_EQ(timer.GetColor(), (Color{0.1f, 0.2f, 0.3f, 0.5f}));
    EXPECT_EQ(timer.Shape().kind, ShapeKind::Ring);
    EXPECT_FLOAT_EQ(timer.Shape().thickness, 6);
    // Timer gives no imageType; a fillMethod alone makes the image a filled one.
    EXPECT_EQ(timer.Type(), ImageType::Filled);
    EXPECT_EQ(timer.GetFillMethod(), FillMethod::Radial360);
    EXPECT_EQ(timer.FillOrigin(), 2);  // radial fills start at the top unless told otherwise
    EXPECT_FALSE(timer.FillClockwise());
    EXPECT_FLOAT_EQ(timer.FillAmount(), 1);  // clamped
    EXPECT_FALSE(timer.RaycastTarget());
    EXPECT_TRUE(timer.PreserveAspect());

    const Image& bar = *At("Root/Bar").GetComponent<Image>();
    EXPECT_EQ(bar.GetFillMethod(), FillMethod::Horizontal);
    EXPECT_EQ(bar.FillOrigin(), 1);
    EXPECT_FLOAT_EQ(bar.FillAmount(), 0.3f);
    EXPECT_EQ(At("Root/Star").GetComponent<Image>()->Shape().points, 6);
    EXPECT_FLOAT_EQ(At("Root/Star").GetComponent<Image>()->Shape().innerRatio, 0.5f);
    EXPECT_EQ(At("Root/Kite").GetComponent<Image>()->Shape().vertices.size(), 3u);
    EXPECT_EQ(At("Root/Sign").GetComponent<Image>()->Shape().glyph, "\u2648");
    const Image& coin = *At("Root/Coin").GetComponent<Image>();
    EXPECT_EQ(coin.Sprite(), "sprites/coin");
    EXPECT_EQ(coin.GetFillMethod(), FillMethod::Vertical);
    EXPECT_EQ(coin.FillOrigin(), 1);

    const Text& label = *At("Root/Label").GetComponent<Text>();
    EXPECT_EQ(label.FontSize(), 40);
    EXPECT_EQ(label.Alignment(), TextAnchor::LowerRight);
    EXPECT_EQ(label.Font(), TextFont::Display);
    EXPECT_FALSE(label.RichText());
    EXPECT_FLOAT_EQ(label.GetColor().g, 0x20 / 255.0f);
    // Label sets none of the properties checked from here on, so these are the values of a plain
    // Text: no wrap, no cut, no effect, proportional digits.
    EXPECT_FALSE(label.WordWrap());
    EXPECT_EQ(label.Overflow(), TextOverflow::Overflow);
    EXPECT_FALSE(label.HasOutline() || label.HasShadow() || label.TabularDigits());

    // A colour alone turns an effect on at its usual size; a size alone draws it in black.
    const Text& counter = *At("Root/Counter").GetComponent<Text>();
    EXPECT_TRUE(counter.WordWrap());
    EXPECT_EQ(counter.Overflow(), TextOverflow::Ellipsis);
    EXPECT_TRUE(counter.TabularDigits());
    EXPECT_TRUE(counter.HasOutline());
    // Counter gives an outline colour but no width, which makes 2 the default width.
    EXPECT_FLOAT_EQ(counter.OutlineWidth(), 2);
    EXPECT_EQ(counter.OutlineColor(), (Color{1, 0, 0, 1}));
    EXPECT_TRUE(counter.HasShadow());
    EXPECT_EQ(counter.ShadowOffset(), (Vec2{3, -4}));
    // Counter names no shadow colour; the test asks only that the shadow be visible and leaves the
    // exact shade open.
    EXPECT_GT(counter.ShadowColor().a, 0);
    const Text& plain = *At("Root/Plain").GetComponent<Text>();
    EXPECT_FLOAT_EQ(plain.OutlineWidth(), 1.5f);
    EXPECT_EQ(plain.OutlineColor(), (Color{0, 0, 0, 1}));
    EXPECT_TRUE(plain.HasShadow());
    EXPECT_EQ(plain.ShadowOffset(), (Vec2{2, -2}));

    EXPECT_FALSE(At("Root/Go").GetComponent<Button>()->Interactable());
    const ScrollRect& list = *At("Root/List").GetComponent<ScrollRect>();
    // The name in the template is resolved to the child object itself, hence the comparison of
    // addresses.
    EXPECT_EQ(list.Content(), &At("Root/List/Content"));
    EXPECT_TRUE(list.horizontal);
    EXPECT_FALSE(list.vertical);
    EXPECT_FALSE(list.inertia);
    EXPECT_FLOAT_EQ(list.decelerationRate, 0.5f);
    EXPECT_NE(At("Root/List").GetComponent<RectMask>(), nullptr);
}

TEST_F(UiComponentsFromTemplates, BadPropertiesNameThePlaceAndWhatIsWrong) {
    struct Case {
        const char* component;
        // Only a part of the message, so the lists of allowed names may grow at their end: for
        // "hexagon" the first two shapes are compared.
        const char* expected;
    };
    // The cases cover unknown names, wrong types, values out of range and values that clash with
    // another property, such as a "left" origin on a vertical fill.
    const std::vector<Case> cases = {
        {R"({ "type": "Image", "colour": "red" })", "(Image): unknown property \"colour\""},
        {R"({ "type": "Image", "color": "reddish" })", "not a colour: \"reddish\""},
        {R"({ "type": "Image", "color": [1, "x", 0] })", "\"color\" must hold numbers"},
        {R"({ "type": "Image", "shape": "hexagon" })", "\"hexagon\" is not one of rect, roundedRect"},
        {R"({ "type": "Image", "shape": "star", "points": 2 })", "\"points\" must be at least 3"},
        {R"({ "type": "Image", "shape": "glyph" })", "a glyph shape needs a \"glyph\""},
        {R"({ "type": "Image", "fillMethod": "vertical", "fillOrigin": "left" })",
         "does not suit this fill method"},
        {R"({ "type": "Image", "fillOrigin": 9 })", "\"fillOrigin\" must be 0..3"},
        {R"({ "type": "Image", "vertices": [[0, 1, 2]] })", "\"vertices\" must be a list of [x, y]"},
        {R"({ "type": "Text", "fontSize": "big" })", "\"fontSize\" has the wrong type"},
        {R"({ "type": "Text", "alignment": "centre" })", "\"centre\" is not one of"},
        {R"({ "type": "Text", "font": "Comfortaa" })", "\"Comfortaa\" is not one of"},
        {R"({ "type": "Text", "overflow": "clip" })", "\"clip\" is not one of overflow, ellipsis"},
        {R"({ "type": "Text", "outlineWidth": -1 })", "\"outlineWidth\" must not be negative"},
        {R"({ "type": "Text", "shadowOffset": [1] })", "shadowOffset"},
        {R"({ "type": "Text", "wrap": "yes" })", "\"wrap\" has the wrong type"},
        {R"({ "type": "Button", "onClick": "Spin" })", "unknown property \"onClick\""},
        {R"({ "type": "RectMask", "soft": true })", "unknown property \"soft\""},
    };
    for (const Case& c : cases) {
        // The faulty component is the first and only one, which is why the message has to point to
        // /components/0.
        const std::string json = std::string(R"({ "name": "A", "components": [ )") + c.component + " ] }";
        try {
            Add(json);
            // Reached only if Add returns. It records a failure without leaving the loop, so the
            // remaining cases still run; an exception of another type would end the test.
            ADD_FAILURE() << "accepted: " << c.component;
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find("test.json: /components/0"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    // A template refused half-way must leave nothing behind, so the world is still empty after all
    // the cases.
    EXPECT_EQ(world.Roots().size(), 0u);
}

}  // namespace
}  // namespace engine
