#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/core/World.h"
#include "engine/sdl/SdlApp.h"
#include "engine/storage/KeyValueStore.h"
#include "game/GameBoot.h"
#include "game/data/GameData.h"
#include "game/reward/GameRewardManager.h"
#include "game/services/GameServices.h"
#include "game/slots/SlotsManager.h"
#include "game/ui/LoadingPanel.h"

// Frames of the main screen while the reels run: the game's own work alone, and with the software
// renderer drawing (the slower of SDL's renderers, so an upper bound). Without a display SDL's
// offscreen driver gives the renderer a surface. Target: at most 1 ms a frame, drawing included.

namespace {

using namespace lumbra;

struct SpinningGame {
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    std::unique_ptr<engine::SdlApp> app;
    SlotsManager* machine = nullptr;

    explicit SpinningGame(bool drawn) {
        GameData::ResetInstance();
        GameRewardManager::Instance() = GameRewardManager{};
        world->Get<GameServices>().SetStore(store);
        if (drawn) {
            if (!std::getenv("DISPLAY")) {
                SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            }
            engine::SdlAppOptions options;
            options.software = true;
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
        machine = world->Find("Game/Canvas/UIManager/BasePanel/SlotsPanel")->GetComponent<SlotsManager>();
        // Enough spins that the machine never runs dry, and the line a plain no-win so that no
        // bonus screen opens over the reels.
        GameData::Instance().SpinTimes.Value = 1'000'000;
        GameRewardManager::Instance().OriginalSlots.clear();
        for (auto& row : GameRewardManager::Instance().SlotsWeights) {
            row = {0, 0, 0, 0, 0, 0, 1};
        }
    }
    ~SpinningGame() {
        app.reset();
        world.reset();
        GameData::ResetInstance();
    }
    void Frame() {
        if (!SlotsManager::IsRunning) {
            machine->StartSpin();
        }
        world->RunFrame(1.0 / 60);
        if (app) {
            app->Render();
            app->Present();
        }
    }
};

void BM_ReelFrameHeadless(benchmark::State& state) {
    SpinningGame game(false);
    for (auto _ : state) {
        game.Frame();
    }
}
BENCHMARK(BM_ReelFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_ReelFrameSoftwareDrawn(benchmark::State& state) {
    SpinningGame game(true);
    for (auto _ : state) {
        game.Frame();
    }
}
BENCHMARK(BM_ReelFrameSoftwareDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace
