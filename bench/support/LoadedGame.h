#pragma once

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "engine/core/World.h"
#include "engine/sdl/SdlApp.h"
#include "engine/storage/KeyValueStore.h"
#include "game/GameBoot.h"
#include "game/data/GameData.h"
#include "game/reward/GameRewardManager.h"
#include "game/services/GameServices.h"
#include "game/ui/LoadingPanel.h"

namespace lumbra::bench {

// The game scene past its loading screen, headless or drawn by the software renderer into a hidden
// window (by default of the canvas's own size, 720 x 1280), whatever the display; the benchmarks of
// a running game start from here.
struct LoadedGame {
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    std::unique_ptr<engine::SdlApp> app;

    explicit LoadedGame(bool drawn, int width = 720, int height = 1280) {
        GameData::ResetInstance();
        GameRewardManager::Instance() = GameRewardManager{};
        world->Get<GameServices>().SetStore(store);
        if (drawn) {
            if (!std::getenv("DISPLAY")) {
                SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            }
            engine::WindowOptions options;
            options.software = true;
            options.width = width;
            options.height = height;
            options.hidden = true;
            options.background = {0x1b / 255.0f, 0x16 / 255.0f, 0x40 / 255.0f, 1};
            app = std::make_unique<engine::SdlApp>(*world, options);
        }
        LoadGameScene(*world);
        auto* loading =
            world->Find("Game/Canvas/UIManager/FirstLevelPanel/LoadingPanel")->GetComponent<LoadingPanel>();
        while (!loading->Finished()) {
            world->RunFrame(1.0 / 60);
        }
    }
    ~LoadedGame() {
        app.reset();
        world.reset();
        GameData::ResetInstance();
    }
    LoadedGame(const LoadedGame&) = delete;
    LoadedGame& operator=(const LoadedGame&) = delete;
};

}  // namespace lumbra::bench
