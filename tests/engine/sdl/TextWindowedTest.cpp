#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/sdl/SdlAllocations.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/WindowedSupport.h"
#include "engine/support/AllocationCounter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"

namespace engine {
namespace {

using testing::AllocationScope;
using testing::ChannelDifference;
using testing::HiddenSoftwareWindow;
using testing::ReadFrame;
using testing::SdlAllocationScope;

using WindowedText = testing::WindowedTest;

// A 720 x 1280 window: one canvas unit is one pixel, and the canvas centre is (360, 640).
WindowOptions TextWindow() {
    return HiddenSoftwareWindow(720, 1280);
}

int Channel(Uint32 pixel, int index) {
    return static_cast<int>((pixel >> (8 * index)) & 0xff);  // RGBA32: red is the lowest byte
}

struct Extent {
    int left = 720;
    int right = -1;
    int top = 1280;
    int bottom = -1;
    int count = 0;
};

template <class Predicate>
Extent Find(const std::vector<Uint32>& pixels, Predicate lit) {
    Extent extent;
    for (int y = 0; y < 1280; ++y) {
        for (int x = 0; x < 720; ++x) {
            if (lit(pixels[static_cast<std::size_t>(y) * 720 + static_cast<std::size_t>(x)])) {
                extent.left = std::min(extent.left, x);
                extent.right = std::max(extent.right, x);
                extent.top = std::min(extent.top, y);
                extent.bottom = std::max(extent.bottom, y);
                ++extent.count;
            }
        }
    }
    return extent;
}

bool White(Uint32 pixel) {
    return Channel(pixel, 0) > 128 && Channel(pixel, 1) > 128 && Channel(pixel, 2) > 128;
}

constexpr const char* kParagraph = R"({
  "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
  "children": [
    { "name": "Body", "transform": { "size": [300, 600] },
      "components": [ { "type": "Text", "fontSize": 28, "color": "#ffffff", "alignment": "upperLeft", "wrap": true,
        "text": "Spins come back over time, one every few minutes, also while the game is closed." } ] }
  ]
})";

// The rectangle spans x 210..510 and y 340..940 on screen.
TEST_F(WindowedText, WrappedTextStaysInsideItsWidthOnSeveralLines) {
    SdlApp& app = Open(TextWindow());
    GameObject& body = world.Instantiate(Template::Parse(kParagraph, "paragraph.json"));
    Frame();
    const Extent wrapped = Find(ReadFrame(app), White);
    EXPECT_GE(wrapped.left, 210);
    EXPECT_LE(wrapped.right, 510);
    EXPECT_GE(wrapped.top, 340);
    // 28-pixel DejaVu lines are about 33 apart: the sentence takes at least four of them.
    EXPECT_GT(wrapped.bottom - wrapped.top, 3 * 30);

    // Unwrapped, the same sentence runs far past the right edge on one line.
    Text& text = *body.Find("Body")->GetComponent<Text>();
    text.SetWordWrap(false);
    Frame();
    const Extent single = Find(ReadFrame(app), White);
    EXPECT_GT(single.right, 600);
    EXPECT_LT(single.bottom - single.top, 40);

    // With an ellipsis it ends at the edge instead.
    text.SetOverflow(TextOverflow::Ellipsis);
    Frame();
    const Extent cut = Find(ReadFrame(app), White);
    EXPECT_LE(cut.right, 510);
    EXPECT_GT(cut.right, 450);
}

constexpr const char* kEffects = R"({
  "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
  "children": [
    { "name": "Plain", "transform": { "position": [0, 300], "size": [600, 120] },
      "components": [ { "type": "Text", "text": "WIN 1000", "fontSize": 80, "color": "#ffffff" } ] },
    { "name": "Outlined", "transform": { "position": [0, 0], "size": [600, 120] },
      "components": [ { "type": "Text", "text": "WIN 1000", "fontSize": 80, "color": "#ffffff",
        "outlineColor": "#ff0000", "outlineWidth": 4 } ] },
    { "name": "Shadowed", "transform": { "position": [0, -300], "size": [600, 120] },
      "components": [ { "type": "Text", "text": "WIN 1000", "fontSize": 80, "color": "#ffffff",
        "shadowColor": "#00ff00", "shadowOffset": [8, -8] } ] }
  ]
})";

TEST_F(WindowedText, OutlinesSurroundAndShadowsFollowTheirText) {
    SdlApp& app = Open(TextWindow());
    world.Instantiate(Template::Parse(kEffects, "effects.json"));
    Frame();
    EXPECT_TRUE(app.SaveScreenshot(LUMBRA_BINARY_DIR "/screenshots/text-effects.png"));
    const std::vector<Uint32> pixels = ReadFrame(app);
    const auto band = [&](int top, int bottom, auto lit) {
        std::vector<Uint32> part(pixels.size(), 0);
        for (std::size_t i = static_cast<std::size_t>(top) * 720; i < static_cast<std::size_t>(bottom) * 720;
             ++i) {
            part[i] = pixels[i];
        }
        return Find(part, lit);
    };
    const auto red = [](Uint32 p) { return Channel(p, 0) > 200 && Channel(p, 1) < 60 && Channel(p, 2) < 60; };
    const auto green = [](Uint32 p) {
        return Channel(p, 1) > 200 && Channel(p, 0) < 60 && Channel(p, 2) < 60;
    };

    const Extent plain = band(240, 400, White);  // the plain label is centred on y 340
    const Extent outlinedText = band(540, 740, White);
    const Extent outline = band(540, 740, red);
    const Extent shadowText = band(840, 1040, White);
    const Extent shadow = band(840, 1040, green);
    ASSERT_GT(plain.count, 1000);
    EXPECT_EQ(band(240, 400, red).count + band(240, 400, green).count, 0) << "a plain label has no effects";

    // The outline rings the letters: it reaches past them on every side by about its width.
    ASSERT_GT(outline.count, 1000);
    EXPECT_NEAR(outline.left, outlinedText.left - 4, 2);
    EXPECT_NEAR(outline.right, outlinedText.right + 4, 2);
    EXPECT_NEAR(outline.top, outlinedText.top - 4, 2);
    // The letters themselves are where an unoutlined label puts them.
    EXPECT_NEAR(outlinedText.left, plain.left, 1);
    EXPECT_NEAR(outlinedText.top - 300, plain.top, 1);

    // The shadow is the text moved 8 right and 8 down (y up on the canvas).
    ASSERT_GT(shadow.count, 1000);
    EXPECT_NEAR(shadow.right, shadowText.right + 8, 1);
    EXPECT_NEAR(shadow.bottom, shadowText.bottom + 8, 1);
    EXPECT_NEAR(shadowText.left, plain.left, 1);
}

TEST_F(WindowedText, UnchangedTextIsNotRenderedAgainAndRollingDigitsReuseTheirTextures) {
    SdlApp& app = Open(TextWindow());
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.GetTransform().SetAnchorMin({0, 0});
    canvas.GetTransform().SetAnchorMax({1, 1});
    GameObject& label = world.CreateObject("Counter", &canvas);
    label.GetTransform().SetSizeDelta({300, 60});
    Text& counter = label.AddComponent<Text>();
    counter.SetTabularDigits(true);
    counter.SetOutlineWidth(2);
    counter.SetText("coins 1000");
    Frame();
    const std::size_t first = app.Drawer().TextRenders();
    // The ten digits of the filled face and of the outlined one, made once for every text with
    // tabular digits in them, and "coins " in each.
    EXPECT_EQ(first, 2u * (10u + 1u));
    for (int frame = 0; frame < 5; ++frame) {
        Frame();
    }
    EXPECT_EQ(app.Drawer().TextRenders(), first) << "an unchanged label was rendered again";

    // A rolling number renders nothing, in either face: its digits are the face's, a second "1"
    // as much as the first, and the label keeps its "coins ".
    for (const char* rolled : {"coins 1001", "coins 1002", "coins 1001", "coins 11111"}) {
        counter.SetText(rolled);
        Frame();
        EXPECT_EQ(app.Drawer().TextRenders(), first) << rolled;
    }

    // A size change renders everything afresh: the old textures are the wrong size.
    counter.SetFontSize(40);
    Frame();
    EXPECT_EQ(app.Drawer().TextRenders(), 2 * first);
}

// A counter's digits stay ready however long a place goes unchanged: past a minute (the pool's
// grace for other runs) a roll-over that needs three zeros at once renders nothing and
// allocates nothing, SDL's own allocations included, and shows the new number.
TEST_F(WindowedText, ACountersDigitsStayReadyPastAMinute) {
    SdlApp& app = Open(HiddenSoftwareWindow(240, 200));
    world.Instantiate(Template::Parse(R"({
      "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
      "children": [
        { "name": "Counter", "transform": { "position": [0, 200], "size": [600, 200] },
          "components": [ { "type": "Text", "text": "999", "fontSize": 120, "color": "#ffffff",
                            "tabularDigits": true } ] },
        { "name": "Dot", "transform": { "position": [0, -400], "size": [100, 100] },
          "components": [ { "type": "Image", "shape": "circle", "color": "#3ee0b0" } ] }
      ]
    })",
                                      "counter.json"));
    Text& counter = *world.Find("Canvas/Counter")->GetComponent<Text>();
    Image& dot = *world.Find("Canvas/Dot")->GetComponent<Image>();
    int frame = 0;
    const auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i, ++frame) {
            // Something is drawn every frame.
            dot.GetGameObject().GetTransform().SetLocalPosition({frame % 2 == 0 ? 0.0f : 30.0f, -400, 0});
            world.RunFrame(1.0 / 60);
            app.PresentIfChanged();
        }
    };
    // Each number shown twice, so that the text's two layouts and their spare pieces have room
    // for the longer one.
    counter.SetText("1000");
    run(5);
    const std::vector<Uint32> rolledOver = ReadFrame(app);
    counter.SetText("999");
    run(5);
    counter.SetText("1000");
    run(5);
    counter.SetText("999");
    run(65 * 60 + 1);  // the dot ends where it was
    const std::size_t renders = app.Drawer().TextRenders();
    {
        AllocationScope allocations;
        const SdlAllocationScope sdlAllocations;
        counter.SetText("1000");
        run(5);
        EXPECT_EQ(allocations.Count(), 0u) << "operator new as the counter rolled over";
        EXPECT_EQ(sdlAllocations.Count(), 0) << "SDL allocated as the counter rolled over";
    }
    EXPECT_EQ(app.Drawer().TextRenders(), renders) << "digits rendered again after a minute";
    const std::vector<Uint32> shown = ReadFrame(app);
    int differing = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        differing += ChannelDifference(shown[i], rolledOver[i]) > 2 ? 1 : 0;
    }
    // The dot is in the same place in both frames: the number is drawn as it was the first time.
    EXPECT_EQ(differing, 0);
}

// A half-faded shadow darkens a white card by half wherever the glyphs cover it wholly:
// drawn first, drawn again from its baked run, once the label is still and layered, while the
// label fades (the fade changing draw by draw) and when the fade holds. A fade baked in and
// applied again, or dropped, darkens by a quarter or by all.
TEST_F(WindowedText, AFadedShadowDarkensByItsFadeHoweverItIsDrawn) {
    WindowOptions white = TextWindow();
    white.background = {1, 1, 1, 1};
    SdlApp& app = Open(white);
    world.Instantiate(Template::Parse(R"({
      "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
      "children": [
        { "name": "Card", "transform": { "size": [700, 400] },
          "components": [ { "type": "Image", "shape": "roundedRect", "radius": 30, "color": "#ffffff" } ] },
        { "name": "Label", "transform": { "size": [600, 200] },
          "components": [ { "type": "Text", "text": "HH", "fontSize": 120, "color": "#ffffff" } ] }
      ]
    })",
                                      "shadow.json"));
    Text& label = *world.Find("Canvas/Label")->GetComponent<Text>();
    label.SetShadowColor({0, 0, 0, 0.5f});
    label.SetShadowOffset({30, -30});
    const auto darkest = [&] {
        int least = 255;
        for (const Uint32 pixel : ReadFrame(app)) {
            least = std::min(least, Channel(pixel, 0));
        }
        return least;
    };
    const auto expectDarkest = [&](float shadowAlpha, const char* when) {
        EXPECT_NEAR(darkest(), 255.0f * (1 - shadowAlpha), 3.0f) << when;
    };

    Frame();
    expectDarkest(0.5f, "first drawn");
    Frame();
    expectDarkest(0.5f, "drawn again");
    for (int i = 0; i < 40; ++i) {
        Frame();
    }
    EXPECT_GT(app.Drawer().LayeredCommands(), 0u);
    expectDarkest(0.5f, "still, from the layer");
    const float fades[] = {0.9f, 0.7f, 0.5f, 0.5f, 0.5f};
    for (const float fade : fades) {
        label.SetAlpha(fade);
        Frame();
        expectDarkest(0.5f * fade, "fading");
    }
}

// A label that fades out and back in over and over (a prompt, a pop): once each look has been
// drawn, whole cycles allocate nothing, SDL's own allocations included (a texture whose copy
// switched between faded and plain would have SDL set that copy up again each time), and it
// still shows as it did the first time, in full and halfway.
TEST_F(WindowedText, AFadeOutAndBackAllocatesNothingOnceSeen) {
    WindowOptions black = TextWindow();
    black.background = {0, 0, 0, 1};
    SdlApp& app = Open(black);
    world.Instantiate(Template::Parse(R"({
      "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
      "children": [
        { "name": "Label", "transform": { "size": [600, 200] },
          "components": [ { "type": "Text", "text": "TAP", "fontSize": 120, "color": "#ffffff" } ] }
      ]
    })",
                                      "pulse.json"));
    Text& label = *world.Find("Canvas/Label")->GetComponent<Text>();
    const float fades[] = {1.0f, 0.75f, 0.5f, 0.25f, 0.5f, 0.75f, 1.0f};
    // Reading the frame back is left out of the count: only the drawing is counted.
    const auto cycle = [&](std::vector<int>* shown) {
        for (const float fade : fades) {
            label.SetAlpha(fade);
            world.RunFrame(1.0 / 60);
            app.PresentIfChanged();
            if (shown != nullptr) {
                int most = 0;
                for (const Uint32 pixel : ReadFrame(app)) {
                    most = std::max(most, Channel(pixel, 0));
                }
                shown->push_back(most);
            }
        }
    };
    std::vector<int> first;
    cycle(&first);
    {
        AllocationScope allocations;
        const SdlAllocationScope sdlAllocations;
        for (int i = 0; i < 3; ++i) {
            cycle(nullptr);
        }
        EXPECT_EQ(allocations.Count(), 0u) << "operator new while the label faded";
        EXPECT_EQ(sdlAllocations.Count(), 0) << "SDL allocated while the label faded";
    }
    std::vector<int> last;
    cycle(&last);
    EXPECT_EQ(last, first);
    ASSERT_GT(first[0], 200) << "the label is drawn";
    EXPECT_NEAR(first[2], first[0] / 2, 4) << "halfway faded";
}

}  // namespace
}  // namespace engine
