#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/core/World.h"
#include "engine/sdl/SdlAllocations.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/support/AllocationCounter.h"
#include "game/GameBoot.h"
#include "game/data/GameData.h"
#include "game/reward/GameRewardManager.h"
#include "game/services/GameServices.h"
#include "game/slots/SlotsManager.h"
#include "game/ui/LoadingPanel.h"
#include "support/LoadedGame.h"

// Frames of the main screen while the reels run: the game's own work alone, and with the software
// renderer drawing at the canvas's own size and at the default window's, 450 x 800, where every
// picture is scaled (the slower of SDL's renderers, so an upper bound).
// Without a display SDL's offscreen driver gives the renderer a surface. Targets: at most 0.5 ms a
// frame, drawing included, and no allocation per frame, SDL's own included ("allocs/frame" counts
// operator new and SDL_malloc/calloc/realloc over the timed frames).

namespace {

using namespace lumbra;

struct SpinningGame : bench::LoadedGame {
    SlotsManager* machine = nullptr;

    explicit SpinningGame(bool drawn, int width = 720, int height = 1280) : LoadedGame(drawn, width, height) {
        machine = world->Find("Game/Canvas/UIManager/BasePanel/SlotsPanel")->GetComponent<SlotsManager>();
        // Enough spins that the machine never runs dry, and the line a plain no-win so that no
        // bonus screen opens over the reels.
        GameData::Instance().SpinTimes.Value = 1'000'000;
        GameRewardManager::Instance().OriginalSlots.clear();
        for (auto& row : GameRewardManager::Instance().SlotsWeights) {
            row = {0, 0, 0, 0, 0, 0, 1};
        }
    }
    void Frame() {
        if (!SlotsManager::IsRunning) {
            machine->StartSpin();
        }
        world->RunFrame(1.0 / 60);
        if (app) {
            app->PresentIfChanged();  // as the program draws: only what changed
        }
    }
};

void BM_ReelFrameHeadless(benchmark::State& state) {
    SpinningGame game(false);
    for (int i = 0; i < 120; ++i) {
        game.Frame();
    }
    engine::testing::AllocationScope scope;
    for (auto _ : state) {
        game.Frame();
    }
    state.counters["allocs/frame"] =
        static_cast<double>(scope.Count()) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_ReelFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_ReelFrameSoftwareDrawn(benchmark::State& state) {
    SpinningGame game(true, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (int i = 0; i < 1200; ++i) {
        game.Frame();  // twenty seconds of spins: every symbol of every cell seen, its texture made
    }
    std::size_t allocations = 0;
    long long allocatingFrames = 0;
    const engine::SdlRenderer& drawer = game.app->Drawer();
    const long long opaqueBefore = drawer.SpriteOpaquePixels();
    const long long blendedBefore = drawer.SpriteBlendedPixels();
    long long redrawn = 0;
    {
        engine::testing::AllocationScope scope;
        const engine::testing::SdlAllocationScope sdlScope;
        for (auto _ : state) {
            game.Frame();
            redrawn += drawer.RedrawnPixels();
            const std::size_t now = scope.Count() + static_cast<std::size_t>(sdlScope.Count());
            allocatingFrames += now != allocations ? 1 : 0;
            allocations = now;
        }
    }
    // Frames that allocated at all: the game's own timers (the news fetch), a shape or a picture
    // at a new size seen for the first time, and SDL setting up a texture's copy again when its
    // colour or fade modulation switches on or off.
    state.counters["allocating_frames_%"] =
        100.0 * static_cast<double>(allocatingFrames) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    // Where the time goes: the screen area redrawn, and of the sprites' pixels in it those copied
    // as plain rows and those blended.
    state.counters["redrawn_kpx/frame"] = static_cast<double>(redrawn) / frames / 1000.0;
    state.counters["sprite_opaque_kpx/frame"] =
        static_cast<double>(drawer.SpriteOpaquePixels() - opaqueBefore) / frames / 1000.0;
    state.counters["sprite_blended_kpx/frame"] =
        static_cast<double>(drawer.SpriteBlendedPixels() - blendedBefore) / frames / 1000.0;
}
BENCHMARK(BM_ReelFrameSoftwareDrawn)
    ->ArgNames({"width", "height"})
    ->Args({720, 1280})
    ->Args({450, 800})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
