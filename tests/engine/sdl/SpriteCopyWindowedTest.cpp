#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/WindowedSupport.h"
#include "engine/ui/UiComponents.h"

namespace engine {
namespace {

using testing::ChannelDifference;
using testing::PrepareUiWorld;
using testing::ReadFrame;
using testing::SoftwareWindow;
using testing::WindowedRun;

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
TEST(WindowedSmoke, StillSpritesAreCopiedAtTheirSizeAndLookAsBefore) {
    if (!WindowedRun()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry engine_windowed_tests";
    }
    World world;
    PrepareUiWorld(world);
    WindowOptions options = SoftwareWindow(450, 800);
    SdlApp app(world, options);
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

}  // namespace
}  // namespace engine
