/*
 * Opens the sample scene in a software-rendered window, clicks its button through SDL's own event
 * queue and judges the result from two saved screenshots. The helpers turn objects' canvas bounds
 * into pixel rectangles and count the pixels near an expected colour, so the checks tolerate small
 * drawing differences. The order matters: the first picture is saved before the click is queued,
 * and both are measured after the panel has moved.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/sample/SampleDirector.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlAudioDevice.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/WindowedSupport.h"
#include "engine/ui/UiGeometry.h"

namespace engine {
namespace {

using testing::SoftwareWindow;

using WindowedSmoke = testing::WindowedTest;

struct Rgb {
    int r, g, b;
};

// Reads a whole Uint32, so the surface must have four bytes per pixel, which LoadPng ensures by
// converting. Rows are stepped by pitch, in bytes, because a row may be padded. The caller keeps x
// and y inside the surface.
Rgb PixelAt(SDL_Surface& s, int x, int y) {
    const auto* row = static_cast<const Uint8*>(s.pixels) + y * s.pitch;
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(*reinterpret_cast<const Uint32*>(row + x * s.format->BytesPerPixel), s.format, &r, &g, &b);
    return {r, g, b};
}

// The tolerance is inclusive and applies to each channel separately. Coral and gold differ by 94
// in green (107 against 201), so no pixel can count as both.
bool Near(Rgb a, Rgb b, int tolerance = 24) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Counts pixels in a screen rectangle that are close to `colour`.
int CountNear(SDL_Surface& s, SDL_Rect area, Rgb colour) {
    int count = 0;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            count += Near(PixelAt(s, x, y), colour) ? 1 : 0;
        }
    }
    return count;
}

// A failed load is recorded here but does not stop the test; the caller must check for null before
// using the surface.
SurfaceHandle LoadPng(const std::filesystem::path& file) {
    SurfaceHandle loaded(IMG_Load(file.string().c_str()));
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    return loaded ? SurfaceHandle(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0))
                  : nullptr;
}

// Events are pumped before the world steps, so queued input is there for that same frame. The step
// is a fixed 1/60, so 60 frames make one simulated second however long they really take.
void RunFrames(SdlApp& app, World& world, int frames) {
    for (int i = 0; i < frames; ++i) {
        app.PumpEvents();
        world.RunFrame(1.0 / 60);
        app.Render();
        app.Present();
    }
}

// Canvas y grows upwards and screen y downwards, so the top edge is y plus height. The inset is in
// canvas units: 40 at scale 0.625 trims 25 pixels from each side.
SDL_Rect ScreenArea(const SdlApp& app, const GameObject& object, float inset) {
    const Rect bounds = CanvasBounds(object.GetTransform());
    const Vec2 topLeft = app.Scaling().CanvasToScreen({bounds.x + inset, bounds.y + bounds.height - inset});
    const Vec2 bottomRight =
        app.Scaling().CanvasToScreen({bounds.x + bounds.width - inset, bounds.y + inset});
    return {static_cast<int>(topLeft.x), static_cast<int>(topLeft.y),
            static_cast<int>(bottomRight.x - topLeft.x), static_cast<int>(bottomRight.y - topLeft.y)};
}

// Only queues the event; nothing reacts until RunFrames pumps it. The position is in window
// pixels, cut to whole numbers.
void PushMouse(Uint32 type, Vec2 at) {
    SDL_Event event{};
    event.type = type;
    event.button.which = 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = static_cast<Sint32>(at.x);
    event.button.y = static_cast<Sint32>(at.y);
    SDL_PushEvent(&event);
}

TEST_F(WindowedSmoke, TheSampleSceneDrawsAndItsButtonMovesThePanel) {
    const std::filesystem::path out = std::filesystem::path(LUMBRA_BINARY_DIR) / "screenshots";
    ScopedLogCapture log;
    SdlApp& app = Open(SoftwareWindow(450, 800));
    auto device = std::make_unique<SdlAudioDevice>();
    // Never SDL's dummy driver: it plays nothing, and its mixing thread takes ~50 ms to stop.
    EXPECT_EQ(device->Silent(), std::string(device->DriverName()) == "silent") << device->DriverName();
    EXPECT_STRNE(device->DriverName(), "dummy");
    world.Get<AudioSystem>().SetDevice(std::move(device));
    LoadSampleScene(world);
    // 450 / 720 gives 0.625 screen pixels per canvas unit.
    EXPECT_FLOAT_EQ(app.Scaling().scale, 450.0f / 720.0f);

    RunFrames(app, world, 10);
    // An assertion, since the pixel checks below need this file.
    ASSERT_TRUE(app.SaveScreenshot(out / "sample-before.png"));
    GameObject& panel = *world.Find("Canvas/Panel");
    GameObject& toggle = *world.Find("Canvas/Toggle");
    const Rgb coral{0xff, 0x6b, 0x6b};
    const Rgb gold{0xff, 0xc9, 0x4a};
    const Rgb night{0x12, 0x10, 0x2a};

    // A real click: SDL mouse events at the button's centre in window pixels.
    const Vec2 button = app.Scaling().CanvasToScreen(CanvasCenter(toggle.GetTransform()));
    PushMouse(SDL_MOUSEBUTTONDOWN, button);
    PushMouse(SDL_MOUSEBUTTONUP, button);
    // One simulated second, within which the panel must reach its shown position.
    RunFrames(app, world, 60);
    ASSERT_TRUE(app.SaveScreenshot(out / "sample-after.png"));
    EXPECT_NEAR(panel.GetTransform().LocalPosition().x, SampleDirector::kPanelShownX, 1e-3);

    SurfaceHandle before = LoadPng(out / "sample-before.png");
    SurfaceHandle after = LoadPng(out / "sample-after.png");
    ASSERT_TRUE(before && after);
    ASSERT_EQ(after->w, 450);
    // Taken from the panel's position after the move and used on both pictures, so the same pixels
    // are compared before and after.
    const SDL_Rect panelArea = ScreenArea(app, panel, 40);
    const int area = panelArea.w * panelArea.h;
    // Under 5% coral counts as absent and over a third as arrived; the gap leaves room for
    // whatever is drawn on top of the card.
    EXPECT_LT(CountNear(*before, panelArea, coral), area / 20) << "the panel was on screen before the click";
    EXPECT_GT(CountNear(*after, panelArea, coral), area / 3) << "the panel did not arrive";
    // Text drawn: dark letters of the heading inside the coral card, gold letters in the title.
    const SDL_Rect heading = ScreenArea(app, *world.Find("Canvas/Panel/Heading"), 0);
    EXPECT_GT(CountNear(*after, heading, night), 40);
    EXPECT_GT(CountNear(*before, ScreenArea(app, *world.Find("Canvas/Title"), 0), gold), 40);
    EXPECT_FALSE(log.Contains("sprite \"")) << "a sprite did not load";
    // The button's label is dark text on the gold button.
    EXPECT_GT(CountNear(*after, ScreenArea(app, toggle, 10), night), 40);
}

}  // namespace
}  // namespace engine
