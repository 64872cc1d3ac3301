#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/sdl/SdlAllocations.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/support/AllocationCounter.h"
#include "game/GameBoot.h"
#include "game/GameManager.h"
#include "game/cannon/Cannon.h"
#include "game/cannon/CannonPanel.h"
#include "game/cannon/Plane.h"
#include "game/data/GameData.h"
#include "game/reward/GameRewardManager.h"
#include "game/services/GameServices.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/UIManager.h"
#include "support/LoadedGame.h"

// Frames of the cannon game under its heaviest load: every pooled plane (45) in the air, spread
// along the three lanes, and four cannonballs in flight, with the trigger contacts tested every
// fixed step. The balls fly beside the lanes, so the load stays the same from frame to frame (a hit
// would end a ball and park a plane); a plane that leaves the screen is sent again at once. The
// game's own work alone (target: at most 50 us a frame), and with the software renderer drawing at
// 720 x 1280 (target: at most 2 ms). "allocs/frame" counts operator new and
// SDL_malloc/calloc/realloc over the timed frames.
// Drawn, most of the time goes to redrawing what lies under the moving planes in the regions that
// changed: the sky, and the slot machine and the mask beneath the cannon screen.

namespace {

using namespace lumbra;

constexpr int kBalls = 4;
constexpr CannonPanel::Size kSizes[] = {CannonPanel::Size::Small, CannonPanel::Size::Middle,
                                        CannonPanel::Size::Big};

struct CannonGame : bench::LoadedGame {
    CannonPanel* panel = nullptr;

    explicit CannonGame(bool drawn) : LoadedGame(drawn) {
        GameManager::Instance()->StartCannoGame();
        panel = UIManager::Instance()->GetPanel<CannonPanel>(GamePanel::CannonPanel);
        while (!panel->IsVisible()) {
            world->RunFrame(1.0 / 60);
        }
        // The bench keeps the sky full itself (below), in place of the spawn timers.
        panel->CancelInvoke();
        // The balls are launched directly, not through a tap: hide the hint finger as the first
        // shot does, since a game with balls in flight has no pulsing hint.
        panel->GetGameObject().Find("Finger")->SetActive(false);
        // Bullets enough for the whole run, and the balls' path beside the lanes.
        panel->shootTimes = 1'000'000;
        for (const char* part : {"Balls", "AimPos"}) {
            engine::Transform& transform = panel->GetGameObject().Find(part)->GetTransform();
            transform.SetLocalPosition(transform.LocalPosition().WithX(-640));
        }
        for (CannonPanel::Size size : kSizes) {
            for (int n = FlyingIn(size); n < CannonPanel::PlaneCountBase; ++n) {
                panel->SpawnPlane(size);
            }
        }
        for (CannonPanel::Size size : kSizes) {
            int n = 0;
            for (const auto& child : panel->Lane(size)->Children()) {
                auto* plane = child->GetComponent<Plane>();
                // Spread along the crossing, as planes sent every couple of seconds would be.
                plane->distance = 58.0f * static_cast<float>(n++);
                child->GetTransform().SetLocalPosition(child->GetTransform().LocalPosition().WithX(
                    plane->distance * static_cast<float>(plane->direction)));
            }
        }
    }
    void Frame() {
        int balls = 0;
        for (const auto& child : panel->GetGameObject().Find("Balls")->Children()) {
            balls += child->GetComponent<Cannon>()->Flying() ? 1 : 0;
        }
        for (; balls < kBalls; ++balls) {
            panel->LaunchCannonball();
        }
        world->RunFrame(1.0 / 60);
        for (CannonPanel::Size size : kSizes) {
            for (const auto& child : panel->Lane(size)->Children()) {
                if (!child->GetComponent<Plane>()->Flying()) {
                    panel->SpawnPlane(size);
                }
            }
        }
        if (app) {
            app->PresentIfChanged();
        }
    }
    int FlyingIn(CannonPanel::Size size) const {
        int flying = 0;
        for (const auto& child : panel->Lane(size)->Children()) {
            flying += child->GetComponent<Plane>()->Flying() ? 1 : 0;
        }
        return flying;
    }
    int PlanesFlying() const { return FlyingIn(kSizes[0]) + FlyingIn(kSizes[1]) + FlyingIn(kSizes[2]); }
};

void Run(benchmark::State& state, bool drawn) {
    CannonGame game(drawn);
    for (int i = 0; i < 600; ++i) {
        game.Frame();  // ten seconds: every plane has crossed and come back, every picture drawn
    }
    long long planes = 0;
    long long redrawn = 0;
    std::size_t allocations = 0;
    const long long opaqueBefore = drawn ? game.app->Drawer().SpriteOpaquePixels() : 0;
    const long long blendedBefore = drawn ? game.app->Drawer().SpriteBlendedPixels() : 0;
    {
        engine::testing::AllocationScope scope;
        const engine::testing::SdlAllocationScope sdlScope;
        for (auto _ : state) {
            game.Frame();
            planes += game.PlanesFlying();
            redrawn += drawn ? game.app->Drawer().RedrawnPixels() : 0;
        }
        allocations = scope.Count() + static_cast<std::size_t>(sdlScope.Count());
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    if (drawn) {
        // Where the time goes: the screen area redrawn, and of the sprites' pixels in it those
        // copied as plain rows and those blended.
        const engine::SdlRenderer& drawer = game.app->Drawer();
        state.counters["redrawn_kpx/frame"] = static_cast<double>(redrawn) / frames / 1000.0;
        state.counters["sprite_opaque_kpx/frame"] =
            static_cast<double>(drawer.SpriteOpaquePixels() - opaqueBefore) / frames / 1000.0;
        state.counters["sprite_blended_kpx/frame"] =
            static_cast<double>(drawer.SpriteBlendedPixels() - blendedBefore) / frames / 1000.0;
    }
    state.counters["planes"] = static_cast<double>(planes) / frames;
    state.counters["planes_made"] = game.panel->PlanesMade();
}

void BM_CannonFrameHeadless(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_CannonFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_CannonFrameSoftwareDrawn(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_CannonFrameSoftwareDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace
