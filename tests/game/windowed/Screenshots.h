#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/ui/UiGeometry.h"

// Reading back the windowed tests' screenshots.
namespace lumbra::testing {

// Runs only as the ctest entry "game_windowed_tests", under xvfb-run with LUMBRA_WINDOWED=1.
inline bool WindowedRunRequested() {
    const char* flag = std::getenv("LUMBRA_WINDOWED");
    return flag && std::string(flag) == "1";
}

struct Rgb {
    int r, g, b;
};

inline Rgb PixelAt(SDL_Surface& s, int x, int y) {
    const auto* row = static_cast<const Uint8*>(s.pixels) + y * s.pitch;
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(*reinterpret_cast<const Uint32*>(row + x * s.format->BytesPerPixel), s.format, &r, &g, &b);
    return {r, g, b};
}

// The mean of a screen rectangle's channels, 0 to 255: how bright it looks as a whole.
inline double MeanBrightness(SDL_Surface& s, SDL_Rect area) {
    double sum = 0;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            const Rgb p = PixelAt(s, x, y);
            sum += (p.r + p.g + p.b) / 3.0;
        }
    }
    return sum / (area.w * area.h);
}

// The share of a screen rectangle's pixels that are close to `colour`.
inline double ShareNear(SDL_Surface& s, SDL_Rect area, Rgb colour) {
    int near = 0;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            const Rgb p = PixelAt(s, x, y);
            near += std::abs(p.r - colour.r) <= 24 && std::abs(p.g - colour.g) <= 24 &&
                    std::abs(p.b - colour.b) <= 24;
        }
    }
    return static_cast<double>(near) / (area.w * area.h);
}

// The share of a screen rectangle's pixels in any shade of the trims' gold, from its light top
// (#ffe9a8) to its dark foot (#c98a1c): warm and bright, never the pink, the mint or white.
inline double ShareGold(SDL_Surface& s, SDL_Rect area) {
    int gold = 0;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            const Rgb p = PixelAt(s, x, y);
            gold += p.r > 150 && p.r - p.b > 85 && p.g - p.b > 40;
        }
    }
    return static_cast<double>(gold) / (area.w * area.h);
}

// The share of a screen rectangle's pixels darker than `level` in every channel.
inline double ShareDarkerThan(SDL_Surface& s, SDL_Rect area, int level) {
    int dark = 0;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            const Rgb p = PixelAt(s, x, y);
            dark += p.r < level && p.g < level && p.b < level;
        }
    }
    return static_cast<double>(dark) / (area.w * area.h);
}

inline engine::SurfaceHandle LoadPng(const std::filesystem::path& file) {
    engine::SurfaceHandle loaded(IMG_Load(file.string().c_str()));
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    return loaded ? engine::SurfaceHandle(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0))
                  : nullptr;
}

inline SDL_Rect ScreenArea(const engine::SdlApp& app, const engine::GameObject& object, float inset) {
    const engine::Rect bounds = engine::CanvasBounds(object.GetTransform());
    const engine::Vec2 topLeft =
        app.Scaling().CanvasToScreen({bounds.x + inset, bounds.y + bounds.height - inset});
    const engine::Vec2 bottomRight =
        app.Scaling().CanvasToScreen({bounds.x + bounds.width - inset, bounds.y + inset});
    return {static_cast<int>(topLeft.x), static_cast<int>(topLeft.y),
            static_cast<int>(bottomRight.x - topLeft.x), static_cast<int>(bottomRight.y - topLeft.y)};
}

}  // namespace lumbra::testing
