#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/DrawList.h"
#include "game/GameBoot.h"
#include "game/data/GameData.h"
#include "game/services/GameServices.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/UIManager.h"

// The game's first scene, headless or in a hidden software-rendered window (the slower of SDL's
// renderers, so the figures are an upper bound). Assets come from the nearest "assets" folder
// above the program. The windowed cases need a display (run under xvfb-run).

namespace {

using namespace lumbra;

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Game {
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    std::unique_ptr<engine::SdlApp> app;

    explicit Game(bool windowed) {
        GameData::ResetInstance();
        world->Get<GameServices>().SetStore(store);
        if (windowed) {
            engine::WindowOptions options;
            options.software = true;
            options.width = 720;  // the canvas's own size, whatever the display
            options.height = 1280;
            options.hidden = true;
            options.background = {0x1b / 255.0f, 0x16 / 255.0f, 0x40 / 255.0f, 1};
            app = std::make_unique<engine::SdlApp>(*world, options);
        }
        LoadGameScene(*world);
    }
    ~Game() {
        app.reset();
        world.reset();
        GameData::ResetInstance();
    }
    // A frame as the program runs it: drawn and shown only when it would look different.
    bool Frame() {
        world->RunFrame(1.0 / 60);
        return app && app->PresentIfChanged();
    }
    // A frame drawn whatever happened: the cost of every frame while something moves.
    void ForcedFrame() {
        world->RunFrame(1.0 / 60);
        if (app) {
            // Presenting also flushes SDL's queue of drawing commands, which grows until then.
            app->Render();
            app->Present();
        }
    }
    void RunToMainScreen() {
        auto* loading =
            world->Find("Game/Canvas/UIManager/FirstLevelPanel/LoadingPanel")->GetComponent<LoadingPanel>();
        while (!loading->Finished()) {
            Frame();
        }
        for (int i = 0; i < 60; ++i) {
            Frame();
        }
    }
    // Every hint hand hidden, or shown alone with `shown` (a child of the main panel's "Guides").
    void ShowOnlyHint(const char* shown) {
        engine::GameObject* guides = world->Find("Game/Canvas/UIManager/BasePanel/MainPanel/Guides");
        for (const auto& hint : guides->Children()) {
            hint->SetActive(shown != nullptr && hint->Name() == shown);
        }
        for (int i = 0; i < 60; ++i) {
            Frame();
        }
    }
};

// From nothing to the first drawn frame: window, renderer, font, the scene and its start-up
// (session, tables, player state), one frame and its drawing. Target: at most 150 ms.
void BM_StartToFirstDrawnFrame(benchmark::State& state) {
    for (auto _ : state) {
        Game game(true);
        game.world->RunFrame(1.0 / 60);
        game.app->Render();
        game.app->Present();
    }
}
BENCHMARK(BM_StartToFirstDrawnFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// One frame of the main screen at rest (no hint shown), drawing included: nothing changed, so
// the world's visual version stands still and the window neither walks the scene nor draws.
// Target: at most 20 us. The counter is the resident memory of the process once the main screen
// shows (target at most 60 MB).
void BM_MainScreenFrameDrawn(benchmark::State& state) {
    Game game(true);
    game.RunToMainScreen();
    game.ShowOnlyHint(nullptr);
    long long drawn = 0;
    for (auto _ : state) {
        drawn += game.Frame() ? 1 : 0;
    }
    state.counters["resident_MB"] = ResidentMegabytes();
    // Frames that drew anything at all: none, on a screen at rest.
    state.counters["drawn_frames"] = static_cast<double>(drawn);
}
BENCHMARK(BM_MainScreenFrameDrawn)->Unit(benchmark::kMicrosecond);

// The same screen with the spin hint's hand tapping on its button: every frame changes, and only
// the hand's rectangle (where it was and where it is) is redrawn.
void BM_MainScreenHintPulsingDrawn(benchmark::State& state) {
    Game game(true);
    game.RunToMainScreen();
    game.ShowOnlyHint("spinFinger");
    long long drawn = 0;
    long long redrawnPixels = 0;
    for (auto _ : state) {
        if (game.Frame()) {
            ++drawn;
            redrawnPixels += game.app->Drawer().RedrawnPixels();
        }
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["drawn_frames_%"] = 100.0 * static_cast<double>(drawn) / frames;
    // Of the 921,600 pixels of the 720 x 1280 window.
    state.counters["redrawn_px/frame"] = static_cast<double>(redrawnPixels) / frames;
}
BENCHMARK(BM_MainScreenHintPulsingDrawn)->Unit(benchmark::kMicrosecond);

// The same screen redrawn in full every frame. Target: at most 0.5 ms.
void BM_MainScreenFrameRedrawn(benchmark::State& state) {
    Game game(true);
    game.RunToMainScreen();
    const engine::SdlRenderer& drawer = game.app->Drawer();
    const long long opaqueBefore = drawer.SpriteOpaquePixels();
    const long long blendedBefore = drawer.SpriteBlendedPixels();
    for (auto _ : state) {
        game.ForcedFrame();
    }
    // Of the sprites' pixels, those copied as plain rows and those blended.
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["sprite_opaque_kpx/frame"] =
        static_cast<double>(drawer.SpriteOpaquePixels() - opaqueBefore) / frames / 1000.0;
    state.counters["sprite_blended_kpx/frame"] =
        static_cast<double>(drawer.SpriteBlendedPixels() - blendedBefore) / frames / 1000.0;
    // Of the frame's draw commands, those the still layer holds, copied in one piece.
    state.counters["layered_commands"] = static_cast<double>(drawer.LayeredCommands());
    engine::DrawList list;
    list.Build(*game.world);
    state.counters["commands"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BM_MainScreenFrameRedrawn)->Unit(benchmark::kMicrosecond);

// The same frame without drawing: what the game's own per-frame work costs.
void BM_MainScreenFrameHeadless(benchmark::State& state) {
    Game game(false);
    game.RunToMainScreen();
    for (auto _ : state) {
        game.Frame();
    }
}
BENCHMARK(BM_MainScreenFrameHeadless)->Unit(benchmark::kMicrosecond);

// Start-up without a window: the scene, the session stand-in, the six tables and a new player.
void BM_HeadlessStartUp(benchmark::State& state) {
    for (auto _ : state) {
        Game game(false);
        game.world->RunFrame(1.0 / 60);
    }
}
BENCHMARK(BM_HeadlessStartUp)->Unit(benchmark::kMillisecond);

}  // namespace
