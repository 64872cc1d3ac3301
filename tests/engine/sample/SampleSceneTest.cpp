/*
 * Plays the sample scene from the source tree's assets and checks what a user would see and hear.
 * The fixture loads the scene and steps 0.1 seconds, so each test begins with that much game time
 * already spent. Input is simulated through the UI test driver, time advances by RunFrame or Step,
 * and results are read from components looked up by their path.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/sample/SampleDirector.h"
#include "engine/support/Pointer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"

namespace engine {
namespace {

class SampleScene : public ::testing::Test {
  protected:
    SampleScene() {
        world.Get<Resources>().SetRoot(LUMBRA_SOURCE_DIR "/assets");
        LoadSampleScene(world);
        world.Step(0.1);
    }
    GameObject& At(const char* path) {
        GameObject* found = world.Find(path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    float PanelX() { return At("Canvas/Panel").GetTransform().LocalPosition().x; }

    World world;
};

TEST_F(SampleScene, TheButtonSlidesThePanelInWithOvershootAndClicks) {
    EXPECT_FLOAT_EQ(PanelX(), SampleDirector::kPanelHiddenX);
    testing::ClickOrFail(world, "Canvas/Toggle");
    // The overshoot is gone once the panel settles, so the lowest x is sampled on each of the 60
    // frames, one second in all. The panel slides towards smaller x, which makes the minimum its
    // furthest point.
    float lowest = PanelX();
    for (int frame = 0; frame < 60; ++frame) {
        world.RunFrame(1.0 / 60);
        lowest = std::min(lowest, PanelX());
    }
    EXPECT_NEAR(PanelX(), SampleDirector::kPanelShownX, 1e-3);
    EXPECT_LT(lowest, SampleDirector::kPanelShownX - 5);  // OutBack runs past the mark and comes back
    EXPECT_FLOAT_EQ(At("Canvas/Panel").GetComponent<CanvasGroup>()->Alpha(), 1);
    EXPECT_EQ(At("Canvas/Toggle/Label").GetComponent<Text>()->GetText(), "Hide panel");

    const AudioSource* click = At("Canvas/Toggle").GetComponent<AudioSource>();
    ASSERT_NE(click, nullptr);
    ASSERT_NE(click->Clip(), nullptr);
    EXPECT_GT(click->Clip()->Length(), 0.05);
    // The cast is unchecked and holds only while this world's audio device is a SilentAudioDevice.
    auto& device = static_cast<SilentAudioDevice&>(world.Get<AudioSystem>().Device());
    ASSERT_NE(device.Find(click->Voice()), nullptr);
    EXPECT_EQ(device.Find(click->Voice())->plays, 1);

    testing::ClickOrFail(world, "Canvas/Toggle");
    world.Step(1);
    EXPECT_NEAR(PanelX(), SampleDirector::kPanelHiddenX, 1e-3);
    EXPECT_EQ(device.Find(click->Voice())->plays, 2);
}

TEST_F(SampleScene, TheTimerFillsRadiallyAndTheListScrolls) {
    const Image& fill = *At("Canvas/Timer/Fill").GetComponent<Image>();
    world.Step(0.9);
    // The fixture's 0.1 seconds plus 0.9 here make one second, hence one part in kTimerSeconds.
    EXPECT_NEAR(fill.FillAmount(), 1.0 / SampleDirector::kTimerSeconds, 0.02);
    EXPECT_EQ(At("Canvas/Timer/Seconds").GetComponent<Text>()->GetText(), "3");

    GameObject& content = At("Canvas/List/Viewport/Content");
    EXPECT_EQ(content.ChildCount(), 24u);
    const ScrollRect& list = *At("Canvas/List").GetComponent<ScrollRect>();
    // 1 is the top of the list. Dragging up by 200 units must carry the content more than 150
    // units and bring the position below 1.
    EXPECT_NEAR(list.VerticalNormalizedPosition(), 1, 1e-4);
    Drag(world, {0, -400}, {0, -200}, 8);
    EXPECT_GT(content.GetTransform().LocalPosition().y, 150);
    EXPECT_LT(list.VerticalNormalizedPosition(), 1);
}

}  // namespace
}  // namespace engine
