/*
 * Steps a world by hand and checks which animation is current, how far its time has run and which
 * completions were reported. All but the last test share a fixture whose listener appends each
 * completed name to a list, so the order and number of completions can be compared exactly. Steps
 * near an animation's end stop a little short of it or past it, so rounding in the summed time
 * cannot decide a result. The last test builds its own world, because it destroys the object whose
 * completion is being reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

using Names = std::vector<std::string>;

struct AnimationFixture : ::testing::Test {
    World world;
    // Members are initialised in declaration order, so the world must stay above the object and
    // the object above its component.
    GameObject& object = world.CreateObject("Wow");
    SkeletonAnimation& skeleton = object.AddComponent<SkeletonAnimation>();
    Names completed;

    void SetUp() override {
        skeleton.DefineAnimation("start", 1.0);
        skeleton.DefineAnimation("breath", 0.5);
        skeleton.AddCompleteListener([this](const std::string& name) { completed.push_back(name); });
    }
};

using Animations = AnimationFixture;

TEST_F(Animations, AOnceAnimationCompletesOnceAndHoldsItsLastFrame) {
    EXPECT_TRUE(skeleton.SetAnimation("start", false));
    world.Step(0.95);
    EXPECT_TRUE(completed.empty());
    // The total is now 1.05, just past the length of 1.0.
    world.Step(0.1);
    EXPECT_EQ(completed, (Names{"start"}));
    world.Step(3.0);
    EXPECT_EQ(completed, (Names{"start"}));
    EXPECT_EQ(skeleton.CurrentAnimation(), "start");
    EXPECT_TRUE(skeleton.IsComplete());
}

TEST_F(Animations, ALoopingAnimationCompletesAtEveryLoopEnd) {
    skeleton.SetAnimation("breath", true);
    // A single step of 1.6 passes the loop ends at 0.5, 1.0 and 1.5, which gives three completions
    // and leaves 0.1 on the track.
    world.Step(1.6);
    EXPECT_EQ(completed, (Names{"breath", "breath", "breath"}));
    EXPECT_NEAR(skeleton.TrackTime(), 0.1, 1e-6);
    EXPECT_FALSE(skeleton.IsComplete());
}

TEST_F(Animations, AQueuedAnimationFollowsTheCurrentOne) {
    // "start" once, then "breath" in a loop, as the result screens play them.
    skeleton.SetAnimation("start", false);
    skeleton.AddAnimation("breath", true);
    world.Step(0.9);
    EXPECT_EQ(skeleton.CurrentAnimation(), "start");
    world.Step(0.2);
    EXPECT_EQ(skeleton.CurrentAnimation(), "breath");
    EXPECT_NEAR(skeleton.TrackTime(), 0.1, 1e-6) << "the leftover time carries over";
    // Takes "breath" from 0.1 to 0.6, past its loop end at 0.5, so it now stands 0.1 into its
    // second loop.
    world.Step(0.5);
    EXPECT_EQ(completed, (Names{"start", "breath"}));

    // Queued behind a looping one, it starts when the current loop ends.
    skeleton.AddAnimation("start", false);
    // 0.1 plus 0.45 passes the loop end at 0.5, which is where the queued animation takes over.
    world.Step(0.45);
    EXPECT_EQ(skeleton.CurrentAnimation(), "start");
    // And with nothing playing, adding starts at once.
    skeleton.ClearAnimation();
    EXPECT_EQ(skeleton.CurrentAnimation(), "");
    skeleton.AddAnimation("breath", false);
    EXPECT_EQ(skeleton.CurrentAnimation(), "breath");
}

TEST_F(Animations, AnUnknownNameChangesNothingAndIsLogged) {
    ScopedLogCapture log;
    skeleton.SetAnimation("breath", true);
    EXPECT_FALSE(skeleton.SetAnimation("luckystar", false));
    EXPECT_FALSE(skeleton.AddAnimation("nope", false));
    EXPECT_EQ(skeleton.CurrentAnimation(), "breath");
    EXPECT_TRUE(log.Contains("no animation named \"luckystar\""));
    EXPECT_TRUE(log.Contains("\"Wow\""));
}

TEST_F(Animations, ListenersMayChangeTheAnimationAndRemoveThemselves) {
    SkeletonAnimation::ListenerId once = 0;
    // The id is known only after this call returns, so the listener captures the variable by
    // reference and reads it when it runs.
    once = skeleton.AddCompleteListener([&](const std::string&) {
        skeleton.SetAnimation("breath", true);
        skeleton.RemoveCompleteListener(once);
    });
    skeleton.SetAnimation("start", false);
    // "start" ends at 1.0 and the listener switches to "breath", whose loop ends at 1.5 and 2.0
    // fall within the same step of 2.05.
    world.Step(1.0 + 0.5 + 0.5 + 0.05);
    EXPECT_EQ(completed, (Names{"start", "breath", "breath"}));
    EXPECT_EQ(skeleton.CurrentAnimation(), "breath");
}

TEST_F(Animations, TimeStopsWhileTheObjectIsInactiveAndFollowsTheTimeScale) {
    skeleton.SetAnimation("start", false);
    object.SetActive(false);
    world.Step(2.0);
    EXPECT_TRUE(completed.empty());
    object.SetActive(true);
    world.GetClock().SetTimeScale(0.5);
    // At half speed this advances the animation by 0.75, and the later 0.55 adds 0.275 to reach
    // 1.025. The 2.0 stepped while inactive must count for nothing, or "start" would already have
    // ended.
    world.Step(1.5);
    EXPECT_TRUE(completed.empty());
    world.Step(0.55);
    EXPECT_EQ(completed, (Names{"start"}));
}

TEST(AnimationLifetime, DestroyingAnObjectFromACompletionIsSafe) {
    World world;
    GameObject& screen = world.CreateObject("ChangeScenePanel");
    GameObject& other = world.CreateObject("Other");
    auto& translation = screen.AddComponent<SkeletonAnimation>();
    auto& second = other.AddComponent<SkeletonAnimation>();
    translation.DefineAnimation("wheel", 0.5);
    second.DefineAnimation("light", 0.5);
    translation.SetAnimation("wheel", false);
    second.SetAnimation("light", true);
    int lights = 0;
    second.AddCompleteListener([&](const std::string&) { ++lights; });
    translation.AddCompleteListener([&](const std::string&) {
        // Removes the object whose component is reporting, then adds a component to a new one, all
        // while the world is partway through its step. The step must still reach the other object,
        // whose loop ends at 0.5 and 1.0 give the two lights.
        world.DestroyImmediate(screen);
        world.CreateObject("New").AddComponent<SkeletonAnimation>();
    });
    world.Step(1.05);
    EXPECT_EQ(world.Find("ChangeScenePanel"), nullptr);
    EXPECT_EQ(lights, 2);
}

}  // namespace
}  // namespace engine
