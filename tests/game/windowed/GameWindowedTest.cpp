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
#include "game/windowed/Screenshots.h"

namespace lumbra {
namespace {

using testing::LoadPng;
using testing::Rgb;
using testing::ScreenArea;
using testing::ShareNear;
using testing::WindowedRunRequested;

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
    engine::GameObject& reelArea = *world.Find("Game/Canvas/UIManager/BasePanel/SlotsPanel/Reels");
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
    EXPECT_GT(ShareNear(*shot, ScreenArea(app, reelArea, 20), reels), 0.5)
        << "the reels, between their symbols";
    // The reels' small coins share the logo's gold, so "gone" is: no longer mostly gold.
    EXPECT_LT(ShareNear(*shot, ScreenArea(app, logo, 110), gold), 0.5) << "the loading screen is gone";
    GameData::ResetInstance();
}

}  // namespace
}  // namespace lumbra
