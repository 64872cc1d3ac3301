#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UiGeometry.h"
#include "game/GameBoot.h"
#include "game/data/GameData.h"
#include "game/services/GameServices.h"
#include "game/ui/LoadingPanel.h"

namespace lumbra {
namespace {

// Runs only as the ctest entry "game_windowed_smoke", under xvfb-run with LUMBRA_WINDOWED=1.
bool WindowedRunRequested() {
    const char* flag = std::getenv("LUMBRA_WINDOWED");
    return flag && std::string(flag) == "1";
}

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(SDL_Surface& s, int x, int y) {
    const auto* row = static_cast<const Uint8*>(s.pixels) + y * s.pitch;
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(*reinterpret_cast<const Uint32*>(row + x * s.format->BytesPerPixel), s.format, &r, &g, &b);
    return {r, g, b};
}

// The share of a screen rectangle's pixels that are close to `colour`.
double ShareNear(SDL_Surface& s, SDL_Rect area, Rgb colour) {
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

engine::SurfaceHandle LoadPng(const std::filesystem::path& file) {
    engine::SurfaceHandle loaded(IMG_Load(file.string().c_str()));
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    return loaded ? engine::SurfaceHandle(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0))
                  : nullptr;
}

SDL_Rect ScreenArea(const engine::SdlApp& app, const engine::GameObject& object, float inset) {
    const engine::Rect bounds = engine::CanvasBounds(object.GetTransform());
    const engine::Vec2 topLeft =
        app.Scaling().CanvasToScreen({bounds.x + inset, bounds.y + bounds.height - inset});
    const engine::Vec2 bottomRight =
        app.Scaling().CanvasToScreen({bounds.x + bounds.width - inset, bounds.y + inset});
    return {static_cast<int>(topLeft.x), static_cast<int>(topLeft.y),
            static_cast<int>(bottomRight.x - topLeft.x), static_cast<int>(bottomRight.y - topLeft.y)};
}

TEST(GameWindowed, TheLoadingScreenThenTheMainScreen) {
    if (!WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_smoke";
    }
    const std::filesystem::path out = std::filesystem::path(LUMBRA_BINARY_DIR) / "screenshots";
    GameData::ResetInstance();
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::World world;
    world.Get<engine::Resources>().SetRoot(LUMBRA_SOURCE_DIR "/assets");
    world.Get<GameServices>().SetStore(store);
    engine::SdlAppOptions options;
    options.software = true;
    engine::SdlApp app(world, options);
    LoadGameScene(world);
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            app.PumpEvents();
            world.RunFrame(1.0 / 60);
        }
        app.Render();
        app.Present();
    };

    const Rgb gold{0xff, 0xc9, 0x4a};
    const Rgb reels{0xf4, 0xf1, 0xff};
    engine::GameObject& logo = *world.Find("Game/Canvas/UIManager/FirstLevelPanel/LoadingPanel/Board/Logo");
    engine::GameObject& reelArea = *world.Find("Game/Canvas/UIManager/BasePanel/MainPanel/SlotMachine/Reels");
    frames(30);
    ASSERT_TRUE(app.SaveScreenshot(out / "game-loading.png"));
    {
        auto shot = LoadPng(out / "game-loading.png");
        ASSERT_NE(shot, nullptr);
        EXPECT_GT(ShareNear(*shot, ScreenArea(app, logo, 110), gold), 0.9) << "the loading logo";
        EXPECT_LT(ShareNear(*shot, ScreenArea(app, reelArea, 20), reels), 0.05)
            << "the loading screen covers the game";
    }

    auto* loading =
        world.Find("Game/Canvas/UIManager/FirstLevelPanel/LoadingPanel")->GetComponent<LoadingPanel>();
    for (int i = 0; i < 3000 && !loading->Finished(); ++i) {
        frames(1);
    }
    ASSERT_TRUE(loading->Finished());
    frames(2);
    ASSERT_TRUE(app.SaveScreenshot(out / "game-main.png"));
    auto shot = LoadPng(out / "game-main.png");
    ASSERT_NE(shot, nullptr);
    EXPECT_GT(ShareNear(*shot, ScreenArea(app, reelArea, 20), reels), 0.9) << "the slot machine's place";
    EXPECT_LT(ShareNear(*shot, ScreenArea(app, logo, 110), gold), 0.05) << "the loading screen is gone";
    GameData::ResetInstance();
}

}  // namespace
}  // namespace lumbra
