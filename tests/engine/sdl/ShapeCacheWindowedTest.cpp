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
#include "engine/ui/Image.h"
#include "engine/ui/UiComponents.h"

namespace engine {
namespace {

using testing::ChannelDifference;
using testing::SoftwareWindow;

using WindowedSmoke = testing::WindowedTest;

constexpr const char* kShapes = R"({
  "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
  "children": [
    { "name": "Card", "transform": { "position": [-150, 300], "size": [260, 160] },
      "components": [ { "type": "Image", "shape": "roundedRect", "radius": 30, "color": "#ff6b6b" } ] },
    { "name": "Disc", "transform": { "position": [150, 300], "size": [180, 180] },
      "components": [ { "type": "Image", "shape": "circle", "color": "#3ee0b0" } ] },
    { "name": "Star", "transform": { "position": [-150, -100], "size": [220, 220] },
      "components": [ { "type": "Image", "shape": "star", "points": 5, "color": "#ffc94a" } ] },
    { "name": "Ring", "transform": { "position": [150, -100], "size": [200, 200] },
      "components": [ { "type": "Image", "shape": "ring", "thickness": 24, "color": "#f4f1ff" } ] }
  ]
})";

std::vector<Uint32> ReadFrame(SdlApp& app, int& width, int& height) {
    SDL_GetRendererOutputSize(&app.Renderer(), &width, &height);
    std::vector<Uint32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    EXPECT_EQ(
        SDL_RenderReadPixels(&app.Renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4), 0)
        << SDL_GetError();
    return pixels;
}

// Shapes that hold still are blitted from cached textures after their first frames: the blit must
// look like the mesh it replaces, and a change to the shape must reach the screen at once.
TEST_F(WindowedSmoke, CachedShapesLookLikeTheirMeshesAndFollowChanges) {
    SdlApp& app = Open(SoftwareWindow(450, 800));
    world.Instantiate(Template::Parse(kShapes, "shapes.json"));

    int width = 0;
    int height = 0;
    world.RunFrame(1.0 / 60);
    app.Render();  // first sight of every shape: drawn from its mesh
    const std::vector<Uint32> meshFrame = ReadFrame(app, width, height);
    for (int frame = 0; frame < 3; ++frame) {
        app.Present();
        world.RunFrame(1.0 / 60);
        app.Render();
    }
    const std::vector<Uint32> cachedFrame = ReadFrame(app, width, height);
    EXPECT_GE(app.Drawer().ShapeBlits(), 4u) << "the steady shapes were not drawn from the cache";
    int strong = 0;
    for (std::size_t i = 0; i < meshFrame.size(); ++i) {
        strong += ChannelDifference(meshFrame[i], cachedFrame[i]) > 64 ? 1 : 0;
    }
    // Edge pixels may round differently; anything beyond a thin scatter is a misplaced shape.
    EXPECT_LT(strong, static_cast<int>(meshFrame.size() / 500)) << strong << " pixels differ strongly";

    // A disc that becomes a square covers its corners at once, though its texture was cached.
    Image& disc = *world.Find("Canvas/Disc")->GetComponent<Image>();
    disc.SetShape({.kind = ShapeKind::Rectangle});
    app.Present();
    world.RunFrame(1.0 / 60);
    app.Render();
    const std::vector<Uint32> squareFrame = ReadFrame(app, width, height);
    int changed = 0;
    for (std::size_t i = 0; i < cachedFrame.size(); ++i) {
        changed += ChannelDifference(cachedFrame[i], squareFrame[i]) > 64 ? 1 : 0;
    }
    // The four corners of a 180-unit square outside its disc, at 450/720 of a unit per pixel.
    const double cornerPixels = (180.0 * 180.0 - 3.14159 * 90.0 * 90.0) * (450.0 / 720.0) * (450.0 / 720.0);
    EXPECT_GT(changed, static_cast<int>(cornerPixels * 0.8));
}

}  // namespace
}  // namespace engine
