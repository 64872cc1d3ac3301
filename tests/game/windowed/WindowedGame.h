#pragma once

#include <filesystem>
#include <string>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/sdl/SdlApp.h"
#include "engine/storage/KeyValueStore.h"
#include "game/GameBoot.h"
#include "game/data/GameData.h"
#include "game/reward/GameRewardManager.h"
#include "game/services/GameServices.h"
#include "game/support/ScriptedAdverts.h"
#include "game/ui/LoadingPanel.h"
#include "game/windowed/Screenshots.h"

namespace lumbra::testing {

// The game in a real window (under the virtual display of its ctest entry), on a fresh in-memory
// store, drawn with the software renderer. Frames run on the virtual clock and end drawn.
class WindowedGame {
  public:
    // 450 x 800 unless a test asks for another size (the canvas's own, 720 x 1280, draws 1:1).
    explicit WindowedGame(int width = 450, int height = 800) {
        GameData::ResetInstance();
        GameRewardManager::Instance() = GameRewardManager{};
        world.Get<engine::Resources>().SetRoot(LUMBRA_SOURCE_DIR "/assets");
        world.Get<GameServices>().SetStore(store);
        world.Get<GameServices>().SetAds(ads);
        engine::WindowOptions options;
        options.software = true;
        options.width = width;  // a fixed size, whatever the display
        options.height = height;
        app = std::make_unique<engine::SdlApp>(world, options);
        LoadGameScene(world);
    }
    ~WindowedGame() {
        app.reset();
        GameData::ResetInstance();
    }
    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            app->PumpEvents();
            world.RunFrame(1.0 / 60);
        }
        app->Render();
        app->Present();
    }
    // Runs until the loading screen has finished (bounded), then two more frames.
    bool RunPastLoading() {
        auto* loading =
            world.Find("Game/Canvas/UIManager/FirstLevelPanel/LoadingPanel")->GetComponent<LoadingPanel>();
        for (int i = 0; i < 3000 && !loading->Finished(); ++i) {
            Frames(1);
        }
        Frames(2);
        return loading->Finished();
    }
    // Saves what was last drawn under the build's screenshots folder and reads it back.
    engine::SurfaceHandle Shoot(const std::string& name) {
        const std::filesystem::path file = std::filesystem::path(LUMBRA_BINARY_DIR) / "screenshots" / name;
        EXPECT_TRUE(app->SaveScreenshot(file));
        return LoadPng(file);
    }

    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    // No advert ready until a test says so.
    ScriptedAdverts ads;
    engine::World world;
    std::unique_ptr<engine::SdlApp> app;
};

}  // namespace lumbra::testing
