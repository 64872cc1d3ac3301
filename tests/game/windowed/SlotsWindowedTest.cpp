#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UiTestDriver.h"
#include "game/GameBoot.h"
#include "game/data/GameData.h"
#include "game/reward/GameRewardManager.h"
#include "game/services/GameServices.h"
#include "game/slots/Cell.h"
#include "game/slots/Reel.h"
#include "game/slots/SlotsManager.h"
#include "game/slots/SlotsPanel.h"
#include "game/ui/LoadingPanel.h"
#include "game/windowed/Screenshots.h"

namespace lumbra {
namespace {

using testing::LoadPng;
using testing::Rgb;
using testing::ScreenArea;
using testing::ShareNear;

// One spin in a real window: the machine before, the reels in motion with "Stop" up, and the
// landed line with "Spin" back, each read from a screenshot.
TEST(GameWindowed, OneSpinBeforeDuringAndAfter) {
    if (!testing::WindowedRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry game_windowed_smoke";
    }
    const std::filesystem::path out = std::filesystem::path(LUMBRA_BINARY_DIR) / "screenshots";
    GameData::ResetInstance();
    GameRewardManager::Instance() = GameRewardManager{};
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
    auto shoot = [&](const char* name) {
        EXPECT_TRUE(app.SaveScreenshot(out / name));
        return LoadPng(out / name);
    };

    auto* loading =
        world.Find("Game/Canvas/UIManager/FirstLevelPanel/LoadingPanel")->GetComponent<LoadingPanel>();
    for (int i = 0; i < 3000 && !loading->Finished(); ++i) {
        frames(1);
    }
    ASSERT_TRUE(loading->Finished());
    frames(2);

    const Rgb cannonBall{0x2b, 0x2b, 0x44};
    const Rgb middleCoin{0xff, 0xb0, 0x20};
    const Rgb spinPink{0xff, 0x6f, 0xae};
    const Rgb stopGold{0xff, 0xc9, 0x4a};
    engine::GameObject& panel = *world.Find("Game/Canvas/UIManager/BasePanel/SlotsPanel");
    engine::GameObject& spin = *panel.Find("Spin");
    engine::GameObject& stop = *panel.Find("Stop");
    auto& slots = *panel.GetComponent<SlotsPanel>();
    engine::GameObject& payCell = slots.Reels()[1]->PayLineCell().GetGameObject();

    {
        auto before = shoot("slots-before.png");
        ASSERT_NE(before, nullptr);
        EXPECT_GT(ShareNear(*before, ScreenArea(app, spin, 20), spinPink), 0.8) << "Spin waits";
        EXPECT_GT(ShareNear(*before, ScreenArea(app, payCell, 55), cannonBall), 0.8)
            << "cannons on the pay line";
    }

    ASSERT_TRUE(engine::ClickAt(world, spin));
    frames(72);  // 1.2 s: every reel runs at full speed
    {
        auto during = shoot("slots-during.png");
        ASSERT_NE(during, nullptr);
        EXPECT_TRUE(SlotsManager::IsRunning);
        EXPECT_GT(ShareNear(*during, ScreenArea(app, stop, 20), stopGold), 0.8) << "Stop has replaced Spin";
        EXPECT_LT(ShareNear(*during, ScreenArea(app, stop, 20), spinPink), 0.05);
    }

    for (int i = 0; i < 600 && SlotsManager::IsRunning; ++i) {
        frames(1);
    }
    ASSERT_FALSE(SlotsManager::IsRunning);
    frames(30);
    {
        auto after = shoot("slots-after.png");
        ASSERT_NE(after, nullptr);
        EXPECT_GT(ShareNear(*after, ScreenArea(app, spin, 20), spinPink), 0.8) << "Spin is back";
        EXPECT_GT(ShareNear(*after, ScreenArea(app, payCell, 40), middleCoin), 0.2)
            << "the scripted first line of middle coins has landed";
    }
    GameData::ResetInstance();
}

}  // namespace
}  // namespace lumbra
