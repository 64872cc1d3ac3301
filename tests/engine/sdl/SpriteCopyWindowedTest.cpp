#include <SDL.h>
#include <gtest/gtest.h>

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
using testing::SoftwareWindow;

using WindowedSmoke = testing::WindowedTest;

constexpr const char* kSprites = R"({
  "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
  "children": [
    { "name": "Coin", "transform": { "position": [-150, 200], "size": [240, 240] },
      "components": [ { "type": "Image", "sprite": "sprites/coin_small", "preserveAspect": true } ] },
    { "name": "Turned", "transform": { "position": [150, -200], "size": [200, 200], "rotation": [0, 0, 30] },
      "components": [ { "type": "Image", "sprite": "sprites/box" } ] }
  ]
})";

int StronglyDifferent(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    int count = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        count += ChannelDifference(a[i], b[i]) > 96 ? 1 : 0;
    }
    return count;
}

// A sprite that holds still is copied from a copy scaled to its size after its first frames: the
// copy must look like the textured mesh it replaces, a new size must show at once, and a turned
// sprite keeps the mesh.
TEST_F(WindowedSmoke, StillSpritesAreCopiedAtTheirSizeAndLookAsBefore) {
    SdlApp& app = Open(SoftwareWindow(450, 800));
    world.Instantiate(Template::Parse(kSprites, "sprites.json"));
    const auto frame = [&] {
        app.Present();
        world.RunFrame(1.0 / 60);
        app.Render();
        return ReadFrame(app);
    };

    const std::vector<Uint32> meshFrame = frame();
    EXPECT_EQ(app.Drawer().SpriteBlits(), 0u) << "first sight: drawn as a textured mesh";
    frame();
    const std::size_t blitsBefore = app.Drawer().SpriteBlits();
    const std::vector<Uint32> copiedFrame = frame();
    EXPECT_EQ(app.Drawer().SpriteBlits() - blitsBefore, 1u)
        << "only the upright coin is copied, the turned box is not";
    // The copy is smoothed where the mesh samples single pixels: edges may differ, the picture not.
    const int differ = StronglyDifferent(meshFrame, copiedFrame);
    EXPECT_LT(differ, 150 * 150 / 20) << differ << " pixels differ strongly";

    // Half the size: the next frame shows the smaller coin, the corners of the old one cleared.
    world.Find("Canvas/Coin")->GetTransform().SetSizeDelta({120, 120});
    const std::vector<Uint32> smallFrame = frame();
    EXPECT_GT(StronglyDifferent(copiedFrame, smallFrame), 150 * 150 / 4);
}

constexpr const char* kButton = R"({
  "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
  "children": [
    { "name": "Spin", "transform": { "position": [0, -200], "size": [400, 160] },
      "components": [ { "type": "Image", "sprite": "sprites/button_spin" } ],
      "children": [
        { "name": "Label", "transform": { "size": [300, 80] },
          "components": [ { "type": "Text", "text": "SPIN", "fontSize": 48, "color": "#f4f1ff" } ] }
      ] }
  ]
})";

// A button that dims while the reels run and lights again, its label with it: each look is baked
// into a texture of its own the first time it shows, so from then on the frames that switch looks
// allocate nothing (SDL's own allocations included), and each look draws the same pixels every
// time. The dimmed look is the picture times the tint, as SDL's tinted copy would draw it.
TEST_F(WindowedSmoke, ASpriteThatDimsAndLightsAgainBakesEachLookOnce) {
    SdlApp& app = Open(HiddenSoftwareWindow(450, 800));
    world.Instantiate(Template::Parse(kButton, "button.json"));
    Image& button = *world.Find("Canvas/Spin")->GetComponent<Image>();
    Text& label = *world.Find("Canvas/Spin/Label")->GetComponent<Text>();
    const Color lit{1, 1, 1, 1};
    const Color dimmed{0.5f, 0.5f, 0.6f, 1};
    const Color labelLit = label.GetColor();
    const Color labelDimmed{0.55f, 0.53f, 0.65f, 1};
    const auto show = [&](const Color& look, const Color& labelLook) {
        button.SetColor(look);
        label.SetColor(labelLook);
        for (int i = 0; i < 2; ++i) {
            world.RunFrame(1.0 / 60);
            app.PresentIfChanged();
        }
    };

    show(lit, labelLit);
    const std::vector<Uint32> litFrame = ReadFrame(app);
    show(dimmed, labelDimmed);
    const std::vector<Uint32> dimmedFrame = ReadFrame(app);
    show(lit, labelLit);
    {
        AllocationScope allocations;
        const SdlAllocationScope sdlAllocations;
        for (int round = 0; round < 3; ++round) {
            show(dimmed, labelDimmed);
            show(lit, labelLit);
        }
        EXPECT_EQ(allocations.Count(), 0u) << "operator new while switching looks already seen";
        EXPECT_EQ(sdlAllocations.Count(), 0) << "SDL allocated while switching looks already seen";
    }
    EXPECT_EQ(ReadFrame(app), litFrame);
    show(dimmed, labelDimmed);
    EXPECT_EQ(ReadFrame(app), dimmedFrame);

    // Left of the label, inside the button's opaque middle: the dimmed pixel is the lit one tinted.
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(&app.Renderer(), &width, &height);
    const std::size_t at = static_cast<std::size_t>(height / 2 + 125) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(width / 2 - 70);
    const float tint[3] = {dimmed.r, dimmed.g, dimmed.b};
    for (int channel = 0; channel < 3; ++channel) {
        const int was = static_cast<int>((litFrame[at] >> (8 * channel)) & 0xff);
        const int is = static_cast<int>((dimmedFrame[at] >> (8 * channel)) & 0xff);
        EXPECT_NEAR(is, was * tint[channel], 2.0) << "channel " << channel;
    }
}

constexpr const char* kReelCell = R"({
  "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
  "children": [
    { "name": "Cell", "transform": { "position": [-185, 170], "size": [116, 116] },
      "components": [ { "type": "Image", "sprite": "sprites/box" } ] }
  ]
})";

// A sprite scaled to a fraction of a pixel (116 units is 72.5 pixels in the default window) that
// slides down as a reel's cell does, landing between pixels: it keeps one size, so every frame is
// a copy, none drawn as triangles (which SDL allocates for), and its picture is not squeezed.
TEST_F(WindowedSmoke, ASpriteMovingBetweenPixelsIsCopiedAtOneSize) {
    SdlApp& app = Open(HiddenSoftwareWindow(450, 800));
    world.Instantiate(Template::Parse(kReelCell, "cell.json"));
    Transform& cell = world.Find("Canvas/Cell")->GetTransform();
    float y = 170;
    const auto step = [&] {
        y -= 0.7f;  // a little over a pixel's worth of units every second frame
        cell.SetLocalPosition(cell.LocalPosition().WithY(y));
        world.RunFrame(1.0 / 60);
        app.PresentIfChanged();
    };
    for (int i = 0; i < 30; ++i) {
        step();
    }
    const std::size_t blitsBefore = app.Drawer().SpriteBlits();
    const SdlAllocationScope sdlAllocations;
    constexpr int kFrames = 60;
    for (int i = 0; i < kFrames; ++i) {
        step();
    }
    EXPECT_EQ(app.Drawer().SpriteBlits() - blitsBefore, static_cast<std::size_t>(kFrames))
        << "each frame of the moving cell is a copy";
    EXPECT_EQ(sdlAllocations.Count(), 0) << "SDL allocated while the cell moved";
}

}  // namespace
}  // namespace engine
