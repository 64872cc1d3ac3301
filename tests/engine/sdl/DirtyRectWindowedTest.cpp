#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/sdl/SdlAllocations.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/WindowedSupport.h"
#include "engine/support/AllocationCounter.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"

namespace engine {
namespace {

using testing::AllocationScope;
using testing::HiddenSoftwareWindow;
using testing::SdlAllocationScope;

using WindowedDirtyRects = testing::WindowedTest;

// Overlapping shapes, sprites (one large enough to be copied in opaque, blended and left-out
// parts), a label and a masked strip, as a screen has them.
constexpr const char* kScene = R"({
  "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
  "children": [
    { "name": "Panel", "transform": { "position": [0, 200], "size": [600, 500] },
      "components": [ { "type": "Image", "color": "#2a2250" } ] },
    { "name": "Card", "transform": { "position": [-150, 300], "size": [260, 160] },
      "components": [ { "type": "Image", "shape": "roundedRect", "radius": 30, "color": "#ff6b6b" } ] },
    { "name": "Disc", "transform": { "position": [-40, 260], "size": [180, 180] },
      "components": [ { "type": "Image", "shape": "circle", "color": "#3ee0b0" } ] },
    { "name": "Star", "transform": { "position": [150, 100], "size": [220, 220] },
      "components": [ { "type": "Image", "shape": "star", "points": 5, "color": "#ffc94a" } ] },
    { "name": "Glow", "transform": { "position": [100, -150], "size": [200, 200] },
      "components": [ { "type": "Image", "sprite": "sprites/glow", "color": "#ffffff" } ] },
    { "name": "Frame", "transform": { "position": [60, 180], "size": [420, 322] },
      "components": [ { "type": "Image", "sprite": "sprites/reel_frame" } ] },
    { "name": "Label", "transform": { "position": [0, -300], "size": [400, 80] },
      "components": [ { "type": "Text", "text": "Coins 120", "fontSize": 40, "color": "#f4f1ff" } ] },
    { "name": "Window", "transform": { "position": [-150, -150], "size": [200, 200] },
      "components": [ { "type": "Image", "color": "#101018" }, { "type": "RectMask" } ],
      "children": [
        { "name": "Strip", "transform": { "position": [0, 0], "size": [120, 120] },
          "components": [ { "type": "Image", "shape": "ring", "thickness": 20, "color": "#8a5cff" } ] }
      ] }
  ]
})";

std::vector<Uint32> ReadTarget(SDL_Renderer& renderer, SDL_Texture* target, int width, int height) {
    SDL_SetRenderTarget(&renderer, target);
    std::vector<Uint32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    EXPECT_EQ(SDL_RenderReadPixels(&renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4), 0)
        << SDL_GetError();
    SDL_SetRenderTarget(&renderer, nullptr);
    return pixels;
}

// Compares the window's frame with a full drawing of the same list. A still sprite is drawn as a
// mesh until its scaled copy is made, a frame or two later, and the two round a channel a level
// or two apart; the window, which redraws only what changed, may be a frame behind the full
// drawing there. Stale, missing or misplaced drawing differs by far more.
void ExpectSameAsFullRedraw(const PixelImage& shown, const std::vector<Uint32>& expected, int width,
                            int height, std::size_t step) {
    constexpr int kRounding = 2;
    int differing = 0;
    int largest = 0;
    int firstX = -1;
    int firstY = -1;
    for (int i = 0; i < width * height; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * PixelImage::kBytesPerPixel;
        const Uint32 e = expected[static_cast<std::size_t>(i)];
        bool same = true;
        for (int c = 0; c < 3; ++c) {
            const int difference =
                std::abs(static_cast<int>(shown.pixels[at + c]) - static_cast<int>((e >> (8 * c)) & 0xff));
            largest = std::max(largest, difference);
            same = same && difference <= kRounding;
        }
        if (!same && differing++ == 0) {
            firstX = i % width;
            firstY = i / width;
        }
    }
    EXPECT_EQ(differing, 0) << "after change " << step << ", largest " << largest << ", first at " << firstX
                            << "," << firstY;
}

// A second renderer that draws every frame whole into a texture the window's size: the reference
// the window's changed-rectangle drawing is held against.
class FullRedraw {
  public:
    FullRedraw(World& world, SdlApp& app, const WindowOptions& options)
        : mWorld(world), mApp(app), mFull(app.Renderer(), world.Get<Resources>(), options.fontFile) {
        SDL_GetRendererOutputSize(&app.Renderer(), &mWidth, &mHeight);
        mFull.SetBackground(options.background);
        mTarget.reset(SDL_CreateTexture(&app.Renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                        mWidth, mHeight));
    }
    bool Ready() const { return mTarget != nullptr; }

    // Runs a frame, lets the window draw what changed, draws the same world whole and expects the
    // two to match; true when the window drew only part of the screen.
    bool StepAndCompare(std::size_t step) {
        mWorld.RunFrame(1.0 / 60);
        mApp.PresentIfChanged();
        const bool partial = mApp.Drawer().RedrawnPixels() < static_cast<long long>(mWidth) * mHeight;
        const std::optional<PixelImage> shown = mApp.ReadFrame();
        EXPECT_TRUE(shown.has_value());
        mList.Build(mWorld);
        SDL_SetRenderTarget(&mApp.Renderer(), mTarget.get());
        mFull.Draw(mList, mApp.Scaling());
        const std::vector<Uint32> expected = ReadTarget(mApp.Renderer(), mTarget.get(), mWidth, mHeight);
        if (shown) {
            ExpectSameAsFullRedraw(*shown, expected, mWidth, mHeight, step);
        }
        return partial;
    }

    // The same with the window's frame drawn whole (as when something covers most of the screen).
    void RedrawAndCompare(std::size_t step) {
        mWorld.RunFrame(1.0 / 60);
        mApp.Render();
        const std::optional<PixelImage> shown = mApp.ReadFrame();
        EXPECT_TRUE(shown.has_value());
        mApp.Present();
        mList.Build(mWorld);
        SDL_SetRenderTarget(&mApp.Renderer(), mTarget.get());
        mFull.Draw(mList, mApp.Scaling());
        const std::vector<Uint32> expected = ReadTarget(mApp.Renderer(), mTarget.get(), mWidth, mHeight);
        if (shown) {
            ExpectSameAsFullRedraw(*shown, expected, mWidth, mHeight, step);
        }
    }

  private:
    World& mWorld;
    SdlApp& mApp;
    SdlRenderer mFull;
    TextureHandle mTarget;
    DrawList mList;
    int mWidth = 0;
    int mHeight = 0;
};

// The window's frame, drawn by changed rectangles over many presents, must match a fresh full
// drawing of the same list pixel for pixel after every change: moves by fractions of a pixel,
// hiding and re-showing, colour and alpha changes, a shape covering another, new text, a text's
// colour and fade, a large sprite moving over a shape, a strip moving out of its mask, frames
// where shapes settle with nothing changed, and a picture dimmed, lit, dimmed again and faded.
TEST_F(WindowedDirtyRects, ChangedRectanglesDrawWhatAFullRedrawDraws) {
    SdlApp& app = Open(HiddenSoftwareWindow(450, 800));  // 0.625 pixels a unit: shapes fall between pixels
    world.Instantiate(Template::Parse(kScene, "scene.json"));

    FullRedraw reference(world, app, options);
    ASSERT_TRUE(reference.Ready()) << SDL_GetError();

    const auto find = [&](const char* path) -> GameObject& {
        return *world.Find(std::string("Canvas/") + path);
    };
    const auto image = [&](const char* path) -> Image& { return *find(path).GetComponent<Image>(); };
    const std::vector<std::function<void()>> changes = {
        [] {},
        [] {},
        [&] {
            find("Card").GetTransform().SetLocalPosition(find("Card").GetTransform().LocalPosition() +
                                                         Vec3{7.3f, 0, 0});
        },
        [&] {
            find("Card").GetTransform().SetLocalPosition(find("Card").GetTransform().LocalPosition() +
                                                         Vec3{7.3f, 0, 0});
        },
        [] {},
        [] {},
        [&] { find("Disc").SetActive(false); },
        [&] {
            image("Star").SetColor({0.2f, 0.6f, 1, 1});
        },
        [] {},
        [&] { find("Disc").SetActive(true); },
        [&] {
            find("Disc").GetTransform().SetLocalPosition({-150.4f, 300.2f, 0});
        },                                         // over the card
        [&] { find("Card").SetSiblingIndex(3); },  // now over the disc
        [&] { find("Label").GetComponent<Text>()->SetText("Coins 1,000,000 and more"); },
        [&] {
            find("Window/Strip")
                .GetTransform()
                .SetLocalPosition(find("Window/Strip").GetTransform().LocalPosition() + Vec3{0, 63.7f, 0});
        },
        [&] {
            find("Window/Strip")
                .GetTransform()
                .SetLocalPosition(find("Window/Strip").GetTransform().LocalPosition() + Vec3{0, 63.7f, 0});
        },
        [&] { image("Glow").SetAlpha(0.5f); },
        [&] {
            find("Glow").GetTransform().SetLocalPosition(find("Glow").GetTransform().LocalPosition() -
                                                         Vec3{31.1f, 0, 0});
        },
        [&] { image("Star").SetAlpha(0.4f); },
        [&] { image("Disc").SetShape({.kind = ShapeKind::Rectangle}); },
        [&] {
            find("Disc").GetTransform().SetLocalPosition({40.3f, 180.6f, 0});
        },  // under the frame's hole
        [&] {
            find("Frame").GetTransform().SetLocalPosition(find("Frame").GetTransform().LocalPosition() -
                                                          Vec3{0, 11.3f, 0});
        },
        [] {},
        [&] {
            find("Label").GetComponent<Text>()->SetColor({1, 0.3f, 0.3f, 1});
        },  // baked again
        [&] { find("Label").GetComponent<Text>()->SetAlpha(0.5f); },
        [&] {
            find("Label").GetTransform().SetLocalPosition(find("Label").GetTransform().LocalPosition() +
                                                          Vec3{3.4f, 0, 0});
        },
        [] {},
        [] {},
        [&] {
            find("Star").GetTransform().SetLocalScale({1.2f, 1.2f, 1});
        },
        [] {},
        [] {},
        [&] {
            image("Frame").SetColor({0.5f, 0.5f, 0.6f, 1});
        },  // dimmed: baked at once
        [&] {
            image("Frame").SetColor({1, 1, 1, 1});
        },
        [&] {
            image("Frame").SetColor({0.5f, 0.5f, 0.6f, 1});
        },                                       // the baked look again
        [&] { image("Frame").SetAlpha(0.8f); },  // a fade: tinted while copying until it holds
        [&] { image("Frame").SetAlpha(0.6f); },
        [&] { image("Frame").SetAlpha(0.4f); },
        [] {},
        [] {},
    };
    bool partial = false;
    for (std::size_t step = 0; step < changes.size(); ++step) {
        changes[step]();
        partial = reference.StepAndCompare(step) || partial;
    }
    EXPECT_TRUE(partial) << "every frame was drawn in full: the changed rectangles were never used";
}

// A game screen over another: a full-screen opaque sky over a panel that keeps changing beneath
// it, and sprites with outlined, shadowed labels moving along three lanes over the sky, their
// labels changing value, alignment and overflowing their rectangles. What is under the sky must
// never show, each label must be redrawn wherever its runs were and are, and the many small
// changes must still be drawn as parts of the screen.
TEST_F(WindowedDirtyRects, MovingSpritesAndLabelsOverAFullScreenCoverDrawWhatAFullRedrawDraws) {
    SdlApp& app = Open(HiddenSoftwareWindow(360, 640));
    world.Instantiate(Template::Parse(R"({
      "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
      "children": [
        { "name": "Under", "transform": { "position": [0, 0], "size": [500, 500] },
          "components": [ { "type": "Image", "shape": "circle", "color": "#ff0000" } ] },
        { "name": "Sky", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
          "components": [ { "type": "Image", "sprite": "sprites/cannon/sky" } ] },
        { "name": "Lanes", "transform": { "size": [0, 0] } },
        { "name": "Sign", "transform": { "position": [0, 560], "size": [60, 40] },
          "components": [ { "type": "Text", "text": "SKY", "fontSize": 30, "color": "#ffffff",
                            "outlineColor": "#000000", "outlineWidth": 2 } ] }
      ]
    })",
                                      "cover.json"));
    GameObject& lanes = *world.Find("Canvas/Lanes");
    std::vector<GameObject*> planes;
    std::vector<Text*> labels;
    for (int n = 0; n < 18; ++n) {
        GameObject& plane = world.CreateObject("Plane", &lanes);
        plane.GetTransform().SetSizeDelta({104, 54});
        plane.GetTransform().SetLocalPosition(
            {-400.0f + 70.3f * static_cast<float>(n / 3), 380.0f - 350.0f * static_cast<float>(n % 3), 0});
        plane.AddComponent<Image>().SetSprite("sprites/cannon/plane_small");
        GameObject& value = world.CreateObject("Value", &plane);
        value.GetTransform().SetSizeDelta({60, 34});
        value.GetTransform().SetLocalPosition({0, -45, 0});
        Text& label = value.AddComponent<Text>();
        label.SetFontSize(24);
        label.SetOutlineWidth(2);
        label.SetOutlineColor({0.4f, 0.3f, 0, 1});
        label.SetShadowColor({0, 0, 0, 0.6f});
        label.SetText(std::to_string(100 + n));
        planes.push_back(&plane);
        labels.push_back(&label);
    }

    FullRedraw reference(world, app, options);
    ASSERT_TRUE(reference.Ready()) << SDL_GetError();
    Image& under = *world.Find("Canvas/Under")->GetComponent<Image>();
    Text& sign = *world.Find("Canvas/Sign")->GetComponent<Text>();
    sign.SetShadowColor({0, 0, 0, 0.6f});

    int partial = 0;
    for (std::size_t step = 0; step < 24; ++step) {
        for (GameObject* plane : planes) {
            plane->GetTransform().SetLocalPosition(plane->GetTransform().LocalPosition() + Vec3{9.7f, 0, 0});
        }
        under.SetColor({static_cast<float>(step % 2), 0, 1, 1});  // never shows
        under.GetTransform().SetLocalScale({1.0f + 0.01f * static_cast<float>(step), 1, 1});
        if (step % 5 == 0) {
            labels[step % labels.size()]->SetText(std::to_string(7 * step));
        }
        // A still label alone on the sky: nothing moving nearby redraws where its runs went.
        if (step == 6) {
            sign.SetText("1,000,000 and more");  // runs past its rectangle
        }
        if (step == 9) {
            sign.SetAlignment(TextAnchor::MiddleLeft);  // the same runs, placed elsewhere
        }
        if (step == 12) {
            sign.SetShadowOffset({6, -6});
        }
        if (step == 15) {
            sign.SetText("7");
        }
        partial += reference.StepAndCompare(step) ? 1 : 0;
    }
    // The first frames draw in full while the copies are made; the moving ones after are parts.
    EXPECT_GE(partial, 16) << "the moving sprites over the sky were drawn in full";

    // The sky, opaque all over, is copied without a blended texture of its own until a tint or a
    // fade (through which the circle under it shows) needs one.
    Image& sky = *world.Find("Canvas/Sky")->GetComponent<Image>();
    const std::vector<std::function<void()>> looks = {
        [&] {
            sky.SetColor({0.6f, 0.6f, 0.8f, 1});
        },
        [] {},
        [&] {
            sky.SetColor({1, 1, 1, 1});
        },
        [&] { sky.SetAlpha(0.9f); },
        [&] { sky.SetAlpha(0.7f); },
        [] {},
        [] {},
    };
    for (std::size_t step = 0; step < looks.size(); ++step) {
        looks[step]();
        reference.StepAndCompare(24 + step);
    }
}

// What holds still for half a second is drawn once into the still layer and copied from it: the
// picture over the whole screen, a panel, a frame and a label, while a coin moves across the frame
// (so the frame, drawn after the coin and overlapping it, stays out) and a dot blinks. The window
// must still draw what a full redraw draws, frame by frame, as the layer is made, as a layered
// label changes (the layer is drawn again without it), and when the window redraws whole.
TEST_F(WindowedDirtyRects, TheStillLayerDrawsWhatAFullRedrawDraws) {
    SdlApp& app = Open(HiddenSoftwareWindow(450, 800));
    world.Instantiate(Template::Parse(R"({
      "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
      "children": [
        { "name": "Back", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
          "components": [ { "type": "Image", "sprite": "sprites/backdrop" } ] },
        { "name": "Panel", "transform": { "position": [0, 300], "size": [560, 300] },
          "components": [ { "type": "Image", "shape": "roundedRect", "radius": 40, "color": "#2a2250" } ] },
        { "name": "Coin", "transform": { "position": [-300, -100], "size": [120, 120] },
          "components": [ { "type": "Image", "sprite": "sprites/coin_small", "preserveAspect": true } ] },
        { "name": "Frame", "transform": { "position": [0, -100], "size": [420, 322] },
          "components": [ { "type": "Image", "sprite": "sprites/reel_frame" } ] },
        { "name": "Label", "transform": { "position": [0, 300], "size": [400, 80] },
          "components": [ { "type": "Text", "text": "Coins 120", "fontSize": 40, "color": "#f4f1ff",
                            "outlineColor": "#000000", "outlineWidth": 2 } ] },
        { "name": "Dot", "transform": { "position": [250, -500], "size": [60, 60] },
          "components": [ { "type": "Image", "shape": "circle", "color": "#3ee0b0" } ] }
      ]
    })",
                                      "still.json"));
    FullRedraw reference(world, app, options);
    ASSERT_TRUE(reference.Ready()) << SDL_GetError();
    GameObject& coin = *world.Find("Canvas/Coin");
    Image& dot = *world.Find("Canvas/Dot")->GetComponent<Image>();
    Text& label = *world.Find("Canvas/Label")->GetComponent<Text>();

    std::size_t mostLayered = 0;
    int partial = 0;
    for (std::size_t step = 0; step < 150; ++step) {
        coin.GetTransform().SetLocalPosition(coin.GetTransform().LocalPosition() + Vec3{4.3f, 0, 0});
        dot.SetAlpha(step % 40 < 20 ? 1.0f : 0.5f);
        if (step == 80) {
            label.SetText("Coins 1,000");
        }
        partial += reference.StepAndCompare(step) ? 1 : 0;
        if (step == 79) {
            mostLayered = app.Drawer().LayeredCommands();
        }
        if (step == 80) {
            EXPECT_EQ(app.Drawer().LayeredCommands(), 2u) << "drawn again at once without the label";
        }
    }
    // The picture, the panel and the label: the frame overlaps the coin, the dot blinks.
    EXPECT_EQ(mostLayered, 3u);
    EXPECT_EQ(app.Drawer().LayeredCommands(), 2u) << "a label that changed waits far longer to join";
    EXPECT_GE(partial, 100);
    reference.RedrawAndCompare(150);
    reference.RedrawAndCompare(151);
}

// The still layer is drawn again each time a coin comes to rest (it joins) and moves off (the
// layer goes and is drawn again without it), as the reels' cells do. Once every picture has been
// drawn, a layer drawn again allocates nothing, SDL's own set-up of its copies included, and the
// window still shows what a full redraw draws.
TEST_F(WindowedDirtyRects, TheStillLayerDrawnAgainAllocatesNothing) {
    SdlApp& app = Open(HiddenSoftwareWindow(450, 800));
    world.Instantiate(Template::Parse(R"({
      "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
      "children": [
        { "name": "Back", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
          "components": [ { "type": "Image", "sprite": "sprites/backdrop" } ] },
        { "name": "Panel", "transform": { "position": [0, 300], "size": [560, 300] },
          "components": [ { "type": "Image", "shape": "roundedRect", "radius": 40, "color": "#2a2250" } ] },
        { "name": "Frame", "transform": { "position": [0, -100], "size": [420, 322] },
          "components": [ { "type": "Image", "sprite": "sprites/reel_frame" } ] },
        { "name": "Label", "transform": { "position": [0, 300], "size": [400, 80] },
          "components": [ { "type": "Text", "text": "Coins 120", "fontSize": 40, "color": "#f4f1ff",
                            "outlineColor": "#000000", "outlineWidth": 2 } ] },
        { "name": "CoinA", "transform": { "position": [-250, -450], "size": [120, 120] },
          "components": [ { "type": "Image", "sprite": "sprites/coin_small", "preserveAspect": true } ] },
        { "name": "CoinB", "transform": { "position": [150, -450], "size": [120, 120] },
          "components": [ { "type": "Image", "sprite": "sprites/coin_small", "preserveAspect": true } ] }
      ]
    })",
                                      "still-again.json"));
    FullRedraw reference(world, app, options);
    ASSERT_TRUE(reference.Ready()) << SDL_GetError();
    Transform& coinA = world.Find("Canvas/CoinA")->GetTransform();
    Transform& coinB = world.Find("Canvas/CoinB")->GetTransform();
    std::size_t frame = 0;
    const auto jiggle = [&](Transform& coin) {
        coin.SetLocalPosition(coin.LocalPosition() + Vec3{frame % 2 == 0 ? 3.0f : -3.0f, 0, 0});
    };
    // Runs frames with the coins moving or resting; the most commands the layer held meanwhile.
    const auto run = [&](std::size_t frames, bool aMoves, bool bMoves, bool compare) {
        std::size_t most = 0;
        for (std::size_t i = 0; i < frames; ++i, ++frame) {
            if (aMoves) {
                jiggle(coinA);
            }
            if (bMoves) {
                jiggle(coinB);
            }
            if (compare) {
                reference.StepAndCompare(frame);
            } else {
                world.RunFrame(1.0 / 60);
                app.PresentIfChanged();
            }
            most = std::max(most, app.Drawer().LayeredCommands());
        }
        return most;
    };

    // Both move while the rest settles into a layer; the first coin rests, joins, and moves off.
    const std::size_t settled = run(50, true, true, true);
    ASSERT_GE(settled, 4u) << "the backdrop, panel, frame and label hold still";
    EXPECT_EQ(run(45, false, true, true), settled + 1) << "the resting coin joins the layer";
    run(10, true, true, true);
    EXPECT_EQ(app.Drawer().LayeredCommands(), settled) << "drawn again without the coin that moved";
    {
        AllocationScope allocations;
        const SdlAllocationScope sdlAllocations;
        // The second coin, the same picture at the same size, does the same.
        const std::size_t joined = run(45, true, false, false);
        run(10, true, true, false);
        const std::size_t after = app.Drawer().LayeredCommands();
        EXPECT_EQ(allocations.Count(), 0u) << "operator new while the layer was drawn again";
        EXPECT_EQ(sdlAllocations.Count(), 0) << "SDL allocated while the layer was drawn again";
        EXPECT_EQ(joined, settled + 1);
        EXPECT_EQ(after, settled);
    }
    run(5, true, true, true);
    reference.RedrawAndCompare(frame);
}

// A reel's cell shows a symbol again after far longer than its entry is kept, while another cell
// shows the same symbol at the same size all along (not redrawn: it holds still). The copy is
// kept while it shows, the cell is drawn from it on the frame it shows, and nothing is allocated
// for it, SDL's own allocations included; the window shows what a full redraw shows.
TEST_F(WindowedDirtyRects, ASymbolShownAgainIsCopiedAtOnceWithoutAllocating) {
    SdlApp& app = Open(HiddenSoftwareWindow(225, 400));
    world.Instantiate(Template::Parse(R"({
      "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
      "children": [
        { "name": "Held", "transform": { "position": [-150, 200], "size": [200, 200] },
          "components": [ { "type": "Image", "sprite": "sprites/wheel", "preserveAspect": true } ] },
        { "name": "Cell", "transform": { "position": [150, 200], "size": [200, 200] },
          "components": [ { "type": "Image", "sprite": "sprites/wheel", "preserveAspect": true } ] },
        { "name": "Dot", "transform": { "position": [0, -400], "size": [100, 100] },
          "components": [ { "type": "Image", "shape": "circle", "color": "#3ee0b0" } ] }
      ]
    })",
                                      "cells.json"));
    FullRedraw reference(world, app, options);
    ASSERT_TRUE(reference.Ready()) << SDL_GetError();
    GameObject& cell = *world.Find("Canvas/Cell");
    Image& dot = *world.Find("Canvas/Dot")->GetComponent<Image>();
    std::size_t frame = 0;
    const auto run = [&](std::size_t frames) {
        for (std::size_t i = 0; i < frames; ++i, ++frame) {
            // Something is drawn every frame.
            dot.GetGameObject().GetTransform().SetLocalPosition({frame % 2 == 0 ? 0.0f : 32.0f, -400, 0});
            world.RunFrame(1.0 / 60);
            app.PresentIfChanged();
        }
    };
    for (int i = 0; i < 5; ++i, ++frame) {
        reference.StepAndCompare(frame);
    }
    // Hidden longer than the ten seconds an image's entry outlives its last drawing.
    cell.SetActive(false);
    run(12 * 60);
    const std::size_t blits = app.Drawer().SpriteBlits();
    {
        AllocationScope allocations;
        const SdlAllocationScope sdlAllocations;
        cell.SetActive(true);
        run(1);
        EXPECT_EQ(allocations.Count(), 0u) << "operator new for a symbol shown again";
        EXPECT_EQ(sdlAllocations.Count(), 0) << "SDL allocated for a symbol shown again";
    }
    EXPECT_EQ(app.Drawer().SpriteBlits(), blits + 1) << "the cell is copied, on its first frame";
    // The dot, at rest now, settles where it is; the cell is not drawn again meanwhile.
    for (int i = 0; i < 5; ++i) {
        world.RunFrame(1.0 / 60);
        app.PresentIfChanged();
    }
    EXPECT_EQ(app.Drawer().SpriteBlits(), blits + 1);
    for (int i = 0; i < 3; ++i, ++frame) {
        reference.StepAndCompare(frame);
    }
    reference.RedrawAndCompare(frame);
}

}  // namespace
}  // namespace engine
