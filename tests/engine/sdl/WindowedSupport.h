#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/sdl/SdlApp.h"
#include "engine/ui/UiComponents.h"
#include "engine/window/WindowOptions.h"

// What the engine's windowed tests share.
namespace engine::testing {

// They draw only as the ctest entry "engine_windowed_tests", under xvfb-run with LUMBRA_WINDOWED=1.
inline bool WindowedRun() {
    const char* flag = std::getenv("LUMBRA_WINDOWED");
    return flag && std::string(flag) == "1";
}

// A world that can build UI templates from the repository's assets.
inline void PrepareUiWorld(World& world) {
    world.Get<Resources>().SetRoot(LUMBRA_SOURCE_DIR "/assets");
    RegisterUiComponents(world.Components());
}

// A window drawn by the software renderer, the one these tests compare pixels from.
inline WindowOptions SoftwareWindow(int width, int height) {
    WindowOptions options;
    options.software = true;
    options.width = width;
    options.height = height;
    return options;
}

// The same, in a hidden window: most windowed tests read their pixels back and show nothing.
inline WindowOptions HiddenSoftwareWindow(int width, int height) {
    WindowOptions options = SoftwareWindow(width, height);
    options.hidden = true;
    return options;
}

// A UI world and the window it is drawn in, the test skipped unless it runs windowed. A test opens
// the window with the options it needs; they stay in `options` for whatever it compares the
// window against.
class WindowedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!WindowedRun()) {
            GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry engine_windowed_tests";
        }
        PrepareUiWorld(world);
    }

    SdlApp& Open(const WindowOptions& windowOptions) {
        window.reset();  // one window at a time: the old one closes before the next opens
        options = windowOptions;
        window = std::make_unique<SdlApp>(world, options);
        return *window;
    }

    // One frame of the world, drawn whole.
    void Frame() {
        world.RunFrame(1.0 / 60);
        window->Render();
    }

    World world;
    WindowOptions options;
    std::unique_ptr<SdlApp> window;  // after the world: the window closes before the world goes
};

// The frame the window shows, as RGBA pixels row by row.
inline std::vector<Uint32> ReadFrame(SdlApp& app) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(&app.Renderer(), &width, &height);
    std::vector<Uint32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    EXPECT_EQ(
        SDL_RenderReadPixels(&app.Renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4), 0)
        << SDL_GetError();
    return pixels;
}

// The largest difference of one colour channel (red, green or blue) between two RGBA pixels.
inline int ChannelDifference(Uint32 a, Uint32 b) {
    int largest = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        largest = std::max(
            largest, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
    }
    return largest;
}

}  // namespace engine::testing
