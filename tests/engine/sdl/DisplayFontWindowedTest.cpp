#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/WindowedSupport.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiGeometry.h"

namespace engine {
namespace {

using testing::SoftwareWindow;

using WindowedSmoke = testing::WindowedTest;

// The same words twice, one in each face, each in a strip of its own.
constexpr const char* kTwoFaces = R"({
  "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
  "children": [
    { "name": "Body", "transform": { "position": [0, 200], "size": [700, 120] },
      "components": [ { "type": "Text", "text": "LUMBRA 2048", "fontSize": 72, "color": "#ffffff" } ] },
    { "name": "Display", "transform": { "position": [0, -200], "size": [700, 120] },
      "components": [ { "type": "Text", "text": "LUMBRA 2048", "font": "display", "fontSize": 72,
                        "color": "#ffffff" } ] }
  ]
})";

// Where a text's ink is on screen: how many pixels are lit and how wide the lit columns spread.
struct Ink {
    int pixels = 0;
    int width = 0;
};

Ink InkOf(SdlApp& app, const GameObject& object) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(&app.Renderer(), &width, &height);
    std::vector<Uint32> frame(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    EXPECT_EQ(SDL_RenderReadPixels(&app.Renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, frame.data(), width * 4),
              0);
    const Rect bounds = CanvasBounds(object.GetTransform());
    const Vec2 topLeft = app.Scaling().CanvasToScreen({bounds.x, bounds.y + bounds.height});
    const Vec2 bottomRight = app.Scaling().CanvasToScreen({bounds.x + bounds.width, bounds.y});
    Ink ink;
    int left = width;
    int right = -1;
    for (int y = std::max(0, static_cast<int>(topLeft.y));
         y < std::min(height, static_cast<int>(bottomRight.y)); ++y) {
        for (int x = std::max(0, static_cast<int>(topLeft.x));
             x < std::min(width, static_cast<int>(bottomRight.x)); ++x) {
            const Uint32 p = frame[static_cast<std::size_t>(y * width + x)];
            if ((p & 0xff) > 160 && ((p >> 8) & 0xff) > 160 && ((p >> 16) & 0xff) > 160) {
                ++ink.pixels;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ink.width = right >= left ? right - left + 1 : 0;
    return ink;
}

struct Drawn {
    Ink body;
    Ink display;
};

Drawn DrawBothFaces(const std::filesystem::path& displayFont) {
    World world;
    RegisterUiComponents(world.Components());
    WindowOptions options = SoftwareWindow(450, 800);
    options.displayFontFile = displayFont;
    SdlApp app(world, options);
    world.Instantiate(Template::Parse(kTwoFaces, "faces.json"));
    world.RunFrame(1.0 / 60);
    app.Render();
    return {InkOf(app, *world.Find("Canvas/Body")), InkOf(app, *world.Find("Canvas/Display"))};
}

// A text asks for the display face by name and gets a face of its own; when that face cannot be
// opened its texts are drawn in the body face (not dropped) and the log says so once. Each face
// is drawn in a world and window of its own, so the suite's window stays closed.
TEST_F(WindowedSmoke, DisplayTextsUseTheirOwnFaceAndFallBackToTheBodyFace) {
    const Drawn twoFaces = DrawBothFaces(WindowOptions{}.displayFontFile);
    ASSERT_GT(twoFaces.body.pixels, 500);
    ASSERT_GT(twoFaces.display.pixels, 500);
    // Same words, other strokes: the two faces light clearly different numbers of pixels.
    EXPECT_GT(std::abs(twoFaces.display.pixels - twoFaces.body.pixels), twoFaces.body.pixels / 10)
        << twoFaces.display.pixels << " vs " << twoFaces.body.pixels << ": the display face is not in use";

    ScopedLogCapture log;
    const Drawn fallback = DrawBothFaces("/nonexistent/rounded.ttf");
    EXPECT_EQ(fallback.display.width, fallback.body.width);
    EXPECT_EQ(fallback.display.pixels, fallback.body.pixels);
    EXPECT_TRUE(log.Contains("cannot open the display font /nonexistent/rounded.ttf"));
    const auto lines = log.Lines();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const auto& line) { return line.text.find("display font") != std::string::npos; }),
        1);
}

}  // namespace
}  // namespace engine
