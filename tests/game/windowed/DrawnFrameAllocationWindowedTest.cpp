#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/sdl/SdlAllocations.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/support/AllocationCounter.h"
#include "game/GameManager.h"
#include "game/cannon/Cannon.h"
#include "game/cannon/CannonPanel.h"
#include "game/cannon/Plane.h"
#include "game/data/GameData.h"
#include "game/reward/GameRewardManager.h"
#include "game/slots/SlotsManager.h"
#include "game/ui/UIManager.h"
#include "game/windowed/WindowedGame.h"

namespace lumbra {
namespace {

using engine::testing::AllocationScope;
using engine::testing::SdlAllocationScope;

// What a stretch of drawn frames allocated: operator new and SDL's own, counted apart.
struct Allocated {
    std::size_t ours = 0;
    std::string oursFirst;  // where the first of ours was made
    long long sdl = 0;
};

// Pictures first drawn in the warm-up are decoded on workers in real time, and taking one in
// allocates: on a slow machine one could land inside the counted stretch. Frames run until none is
// outstanding (a generous real-time bound), then a second more, before counting.
template <typename Frame>
Allocated CountOver(testing::WindowedGame& game, int frames, Frame&& frame) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (game.app->Drawer().PicturesOutstanding() > 0 && std::chrono::steady_clock::now() < deadline) {
        frame();
        std::this_thread::yield();
    }
    EXPECT_EQ(game.app->Drawer().PicturesOutstanding(), 0u) << "pictures still being decoded";
    for (int i = 0; i < 60; ++i) {
        frame();
    }
    AllocationScope ours;
    const SdlAllocationScope sdl;
    for (int i = 0; i < frames; ++i) {
        frame();
    }
    return {ours.Count(), ours.FirstStack(), sdl.Count()};
}

struct WindowSize {
    int width = 0;
    int height = 0;
};

class DrawnReelAllocations : public ::testing::TestWithParam<WindowSize> {};

// The reels spinning back to back as the program draws them (only what changed), at the canvas's
// own size and at the default window's (where every picture is scaled and the moving cells land
// between pixels), a plain no-win line every time so that no bonus screen opens: after twenty
// seconds in which every symbol of every cell and every digit of the spin counter has been seen,
// a further minute allocates nothing, SDL's own allocations included (a digit's texture first
// copied, a frame with more draw commands than any before).
TEST_P(DrawnReelAllocations, AMinuteOfDrawnSpinningReelsAllocatesNothing) {
    if (!testing::WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    testing::WindowedGame game(GetParam().width, GetParam().height);
    ASSERT_TRUE(game.RunPastLoading());
    GameData::Instance().SpinTimes.Value = 1'000'000;
    GameRewardManager::Instance().OriginalSlots.clear();
    for (auto& row : GameRewardManager::Instance().SlotsWeights) {
        row = {0, 0, 0, 0, 0, 0, 1};
    }
    auto* machine =
        game.world.Find("Game/Canvas/UIManager/BasePanel/SlotsPanel")->GetComponent<SlotsManager>();
    ASSERT_NE(machine, nullptr);
    int spins = 0;
    int drawn = 0;
    const auto frame = [&] {
        if (!SlotsManager::IsRunning) {
            machine->StartSpin();
            ++spins;
        }
        game.world.RunFrame(1.0 / 60);
        drawn += game.app->PresentIfChanged() ? 1 : 0;
    };
    for (int i = 0; i < 1200; ++i) {
        frame();
    }
    const int spinsBefore = spins;
    drawn = 0;
    const Allocated allocated = CountOver(game, 3600, frame);
    EXPECT_EQ(allocated.ours, 0u) << "operator new while the reels ran; " << allocated.oursFirst;
    EXPECT_EQ(allocated.sdl, 0) << "SDL allocated while the reels ran";
    EXPECT_GT(spins - spinsBefore, 10) << "the reels kept spinning";
    EXPECT_GT(drawn, 2000) << "the frames were drawn";
}

INSTANTIATE_TEST_SUITE_P(CanvasAndDefaultWindow, DrawnReelAllocations,
                         ::testing::Values(WindowSize{720, 1280}, WindowSize{450, 800}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// The cannon game under its heaviest load (every pooled plane in the air, four balls flying beside
// the lanes so that the load holds), planes sent again with new values as they leave, at the
// canvas's own size: after ten seconds, laying out and drawing a further thirty allocates nothing,
// SDL's own allocations included (a plane's new value drawn from its face's shared digits, a
// label's third value parsed into the runs its second left room for).
TEST(DrawnFrameAllocations, TheDrawnCannonGameAllocatesNothing) {
    if (!testing::WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_tests";
    }
    testing::WindowedGame game(720, 1280);
    ASSERT_TRUE(game.RunPastLoading());
    GameManager::Instance()->StartCannoGame();
    auto* panel = UIManager::Instance()->GetPanel<CannonPanel>(GamePanel::CannonPanel);
    ASSERT_NE(panel, nullptr);
    for (int i = 0; i < 600 && !panel->IsVisible(); ++i) {
        game.Frames(1);
    }
    ASSERT_TRUE(panel->IsVisible());
    panel->CancelInvoke();  // the test keeps the sky full itself
    panel->GetGameObject().Find("Finger")->SetActive(false);
    panel->shootTimes = 1'000'000;
    for (const char* part : {"Balls", "AimPos"}) {
        engine::Transform& transform = panel->GetGameObject().Find(part)->GetTransform();
        transform.SetLocalPosition(transform.LocalPosition().WithX(-640));
    }
    constexpr CannonPanel::Size kSizes[] = {CannonPanel::Size::Small, CannonPanel::Size::Middle,
                                            CannonPanel::Size::Big};
    const auto flyingIn = [&](CannonPanel::Size size) {
        int flying = 0;
        for (const auto& child : panel->Lane(size)->Children()) {
            flying += child->GetComponent<Plane>()->Flying() ? 1 : 0;
        }
        return flying;
    };
    for (CannonPanel::Size size : kSizes) {
        for (int n = flyingIn(size); n < CannonPanel::PlaneCountBase; ++n) {
            panel->SpawnPlane(size);
        }
    }
    int sent = 0;
    const auto frame = [&] {
        int balls = 0;
        for (const auto& child : panel->GetGameObject().Find("Balls")->Children()) {
            balls += child->GetComponent<Cannon>()->Flying() ? 1 : 0;
        }
        for (; balls < 4; ++balls) {
            panel->LaunchCannonball();
        }
        game.world.RunFrame(1.0 / 60);
        for (CannonPanel::Size size : kSizes) {
            for (const auto& child : panel->Lane(size)->Children()) {
                if (!child->GetComponent<Plane>()->Flying()) {
                    panel->SpawnPlane(size);
                    ++sent;
                }
            }
        }
        game.app->PresentIfChanged();
    };
    for (int i = 0; i < 600; ++i) {
        frame();
    }
    const int sentBefore = sent;
    const Allocated allocated = CountOver(game, 1800, frame);
    EXPECT_EQ(allocated.ours, 0u) << "operator new while the cannon game ran; " << allocated.oursFirst;
    EXPECT_EQ(allocated.sdl, 0) << "SDL allocated while the cannon game ran";
    EXPECT_GT(sent - sentBefore, 20) << "planes were sent again, with new values to lay out";
    EXPECT_EQ(flyingIn(kSizes[0]) + flyingIn(kSizes[1]) + flyingIn(kSizes[2]),
              3 * CannonPanel::PlaneCountBase);
}

}  // namespace
}  // namespace lumbra
