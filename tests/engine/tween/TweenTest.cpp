/*
 * Exercises the tween system through a world whose time the tests step by hand. A test asks the
 * system for a tween, shapes it through the returned handle with an ease, delay, loops or
 * callback, steps the world, and compares the transform or a captured variable with the value due
 * at that time. The basic tests cover timing and targets. The control tests cover ending early,
 * stale handles, destroyed objects and callbacks that change the system while it runs, and the
 * last test counts heap allocations once the pool has grown.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/support/AllocationCounter.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
namespace {

// The members are initialised in this order and lean on the ones above: the system and the object
// come from the world, the transform from the object. Reordering them would read a member before
// it exists.
struct TweenFixture : ::testing::Test {
    World world;
    TweenSystem& tweens = world.Get<TweenSystem>();
    GameObject& object = world.CreateObject("Object");
    Transform& transform = object.GetTransform();
};

using TweenBasics = TweenFixture;

TEST_F(TweenBasics, AbsoluteMoveFollowsItsEaseAndLandsExactlyOnTheTarget) {
    transform.SetLocalPosition({10, 0, 0});
    // 0.1 is not a sum of frames, so the last frame overshoots the duration and must clamp.
    tweens.LocalMove(object, {0.1f, 333.3f, 0}, 1.0).SetEase(Ease::OutBack, 0.9);
    world.Step(0.5);
    // With overshoot 0.9 OutBack is 0.9875 at half time, so x should be 10 - 9.9 * 0.9875, about
    // 0.224.
    const float expectedHalf = 10 + (0.1f - 10) * static_cast<float>(Evaluate(Ease::OutBack, 0.5, 0.9));
    EXPECT_NEAR(transform.LocalPosition().x, expectedHalf, 1e-3);
    world.Step(0.6);
    // Compared exactly, so the last frame has to give the target itself; adding a scaled change to
    // the start could round to a neighbouring float.
    EXPECT_EQ(transform.LocalPosition(), (Vec3{0.1f, 333.3f, 0}));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenBasics, RelativeTargetIsAddedToWhereTheObjectIsWhenTheDelayEnds) {
    GameObject& absolute = world.CreateObject("Absolute");
    transform.SetLocalPosition({0, 0, 0});
    absolute.GetTransform().SetLocalPosition({0, 0, 0});
    tweens.LocalMove(object, {0, 20, 0}, 0.8).SetRelative().SetDelay(0.5);
    tweens.LocalMove(absolute, {0, 20, 0}, 0.8).SetDelay(0.5);
    world.Step(0.25);
    EXPECT_EQ(transform.LocalPosition(), (Vec3{0, 0, 0})) << "nothing moves during the delay";
    // Both objects are moved with 0.25 s of the delay left, which shows when the start is read.
    // The relative tween ends at 100 + 20 and keeps x at 5, while the absolute one goes to its
    // target whatever the start.
    transform.SetLocalPosition({5, 100, 0});
    absolute.GetTransform().SetLocalPosition({5, 100, 0});
    world.Step(1.2);
    EXPECT_EQ(transform.LocalPosition(), (Vec3{5, 120, 0}));
    EXPECT_EQ(absolute.GetTransform().LocalPosition(), (Vec3{0, 20, 0}));
}

TEST_F(TweenBasics, DelayHoldsTheStartAndTheTweenThenRunsItsFullDuration) {
    bool done = false;
    tweens.Scale(object, 0.0f, 0.5).SetDelay(1.0).OnComplete([&] { done = true; });
    // Short frames stop this just before the 1 s delay is over. The next 0.25 s then takes the 0.5
    // s tween to about its middle, where the scale is near 0.5.
    world.Step(0.99, 0.01);
    EXPECT_EQ(transform.LocalScale(), (Vec3{1, 1, 1}));
    world.Step(0.25, 0.01);
    EXPECT_NEAR(transform.LocalScale().x, 0.5f, 0.03f);
    EXPECT_FALSE(done);
    world.Step(0.27, 0.01);
    EXPECT_TRUE(done);
    EXPECT_EQ(transform.LocalScale(), (Vec3{0, 0, 0}));
}

TEST_F(TweenBasics, WorldMoveUnderATransformedParentReachesTheWorldPoint) {
    GameObject& child = world.CreateObject("Child", &object);
    transform.SetLocalPosition({100, 50, 0});
    transform.SetLocalScale({2, 2, 1});
    tweens.Move(child, {300, -40, 0}, 0.3);
    world.Step(0.4);
    EXPECT_NEAR(child.GetTransform().WorldPosition().x, 300, 1e-3);
    EXPECT_NEAR(child.GetTransform().WorldPosition().y, -40, 1e-3);
    // The parent sits at x 100 with scale 2, so world x 300 is local (300 - 100) / 2 = 100.
    EXPECT_NEAR(child.GetTransform().LocalPosition().x, 100, 1e-3);
}

TEST_F(TweenBasics, RotationsTurnThroughEveryDegreeAndRotateZLeavesTheOtherAxes) {
    // A wheel spin: relative turns chained one after another, far past 360 degrees.
    transform.SetLocalEulerAngles({0, 30, 0});
    // Each callback starts the next turn from where the last one ended, so the relative targets
    // add up: 360, then 1440, then 1890 degrees.
    tweens.RotateZ(object, 360, 1.2).SetRelative().SetEase(Ease::InCubic).OnComplete([&] {
        tweens.RotateZ(object, 1080, 1.6).SetRelative().OnComplete([&] {
            tweens.RotateZ(object, 360 + 90, 2.4).SetRelative().SetEase(Ease::OutBack, 0.9);
        });
    });
    world.Step(1.2 + 0.8);
    // After 2.0 s the second turn is 0.8 s into its 1.6 s, so half of 1080 is added to 360. It
    // turns 675 degrees a second, which makes the tolerance worth about 0.02 s.
    EXPECT_NEAR(transform.LocalEulerAngles().z, 360 + 540, 15);
    world.Step(0.8 + 2.4 + 0.1);
    // The angles are kept as they add up; wrapped into one turn, 1890 would read as 90.
    EXPECT_EQ(transform.LocalEulerAngles(), (Vec3{0, 30, 360 + 1080 + 450}));
    EXPECT_EQ(tweens.ActiveCount(), 0u);

    tweens.Rotate(object, {0, 90, 0}, 0.5).SetRelative();
    world.Step(0.6);
    EXPECT_EQ(transform.LocalEulerAngles(), (Vec3{0, 120, 1890}));
}

TEST_F(TweenBasics, LongDurationsAreNotCapped) {
    tweens.LocalMove(object, {1000, 0, 0}, 200.0);
    // Frames of 0.25 s add up in binary without rounding, so 800 of them make exactly 200 s and
    // the tween ends on the last one.
    world.Step(100.0, 0.25);
    EXPECT_NEAR(transform.LocalPosition().x, 500, 1);
    world.Step(100.0, 0.25);
    EXPECT_EQ(transform.LocalPosition().x, 1000);
}

TEST_F(TweenBasics, ScaledTweensFollowTheTimeScaleAndUnscaledOnesIgnoreIt) {
    GameObject& other = world.CreateObject("Other");
    tweens.LocalMove(object, {10, 0, 0}, 1.0);
    tweens.LocalMove(other, {10, 0, 0}, 1.0).SetUnscaled();
    // At scale 0 the first tween gets no time at all. At scale 2 the later 0.5 s counts as 1 s,
    // which is its whole duration.
    world.GetClock().SetTimeScale(0);
    world.Step(0.5);
    EXPECT_EQ(transform.LocalPosition().x, 0);
    EXPECT_NEAR(other.GetTransform().LocalPosition().x, 5, 0.2);
    world.GetClock().SetTimeScale(2);
    world.Step(0.5);
    EXPECT_EQ(transform.LocalPosition().x, 10);
}

TEST_F(TweenBasics, GenericFloatAndVectorTweensDriveTheirSetters) {
    float alpha = 0;
    Vec3 colour{1, 1, 1};
    // The getter supplies the start and the setter receives the values. Both capture locals by
    // reference, so those locals must outlive the steps that run the tween.
    tweens.Float([&] { return alpha; }, [&](float a) { alpha = a; }, 0.9f, 1.0).SetEase(Ease::OutBack);
    tweens.Vector([&] { return colour; }, [&](Vec3 c) { colour = c; }, {0, 0.5f, 1}, 0.5);
    world.Step(0.5);
    EXPECT_GT(alpha, 0.9f) << "OutBack passes its target before settling";
    EXPECT_EQ(colour, (Vec3{0, 0.5f, 1}));
    world.Step(0.6);
    EXPECT_EQ(alpha, 0.9f);
}

TEST_F(TweenBasics, LoopsRestartOrYoyoAndCompleteAfterTheLastOne) {
    GameObject& yoyo = world.CreateObject("Yoyo");
    int restartDone = 0;
    int yoyoDone = 0;
    tweens.LocalMove(object, {10, 0, 0}, 0.5).SetLoops(3).OnComplete([&] { ++restartDone; });
    // A ring light's pop: up by 0.2 and back down.
    tweens.Scale(yoyo, 1.2f, 0.2).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++yoyoDone; });
    world.Step(0.3);
    // The 0.2 s rise is over and half of the 0.2 s return is done, so the scale is 1.2 - 0.1.
    EXPECT_NEAR(yoyo.GetTransform().LocalScale().x, 1.1f, 0.02f) << "on its way back";
    EXPECT_NEAR(transform.LocalPosition().x, 6, 0.2) << "first loop, 0.3 of 0.5 s";
    world.Step(0.5);
    EXPECT_NEAR(transform.LocalPosition().x, 6, 0.2) << "second loop restarted from the start";
    EXPECT_EQ(yoyo.GetTransform().LocalScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(yoyoDone, 1);
    EXPECT_EQ(restartDone, 0);
    // The callback belongs to the whole tween and not to a loop: it runs once, after 3 * 0.5 = 1.5
    // s, and this step brings the total to 1.6 s.
    world.Step(0.8);
    EXPECT_EQ(transform.LocalPosition().x, 10);
    EXPECT_EQ(restartDone, 1);

    // A loop count of -1 does not run out: 10 s is enough for 100 loops of 0.1 s, and the tween is
    // still active until it is killed.
    Tween endless = tweens.LocalMove(object, {0, 0, 0}, 0.1).SetLoops(-1, LoopType::Yoyo);
    world.Step(10.0);
    EXPECT_TRUE(endless.IsActive());
    endless.Kill();
    EXPECT_FALSE(endless.IsActive());
}

using TweenControl = TweenFixture;

TEST_F(TweenControl, KillStopsInPlaceWithoutCompletingAndCompleteJumpsToTheEnd) {
    GameObject& completed = world.CreateObject("Completed");
    int killedCalls = 0;
    int completedCalls = 0;
    Tween killed = tweens.LocalMove(object, {100, 0, 0}, 1.0).OnComplete([&] { ++killedCalls; });
    Tween finished =
        tweens.LocalMove(completed, {0, 40, 0}, 1.0).SetRelative().OnComplete([&] { ++completedCalls; });
    world.Step(0.5);
    const float stoppedAt = transform.LocalPosition().x;
    // Both tweens are at half time. Killing leaves the object where the last frame put it and
    // skips the callback; completing goes straight to the end and runs the callback, which the
    // later step must not run again.
    killed.Kill();
    finished.Complete();
    world.Step(1.0);
    EXPECT_EQ(transform.LocalPosition().x, stoppedAt);
    EXPECT_EQ(killedCalls, 0);
    EXPECT_EQ(completed.GetTransform().LocalPosition(), (Vec3{0, 40, 0}));
    EXPECT_EQ(completedCalls, 1);
}

TEST_F(TweenControl, CompletingBeforeTheDelayEndsCapturesTheStartThenFinishes) {
    transform.SetLocalPosition({3, 0, 0});
    int calls = 0;
    Tween tween =
        tweens.LocalMove(object, {0, 7, 0}, 1.0).SetRelative().SetDelay(5).OnComplete([&] { ++calls; });
    // Passing true completes the tween instead of dropping it. No time has passed, so the delay is
    // still running and the start has to be captured at this moment for the relative target to
    // give 0 + 7 with x left at 3.
    tween.Kill(true);
    EXPECT_EQ(transform.LocalPosition(), (Vec3{3, 7, 0}));
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenControl, AStaleHandleNeverTouchesTheTweenThatReusedItsRecord) {
    Tween first = tweens.LocalMove(object, {1, 0, 0}, 0.1);
    world.Step(0.2);
    EXPECT_FALSE(first.IsActive());
    int secondCalls = 0;
    Tween second = tweens.LocalMove(object, {50, 0, 0}, 1.0).OnComplete([&] { ++secondCalls; });
    first.Kill();
    first.Complete();
    // Setters on a finished handle do nothing but can still be chained. Had the 100 s delay
    // reached the second tween, it could not finish in the 1.1 s below.
    first.SetDelay(100).SetRelative().OnComplete([] { FAIL() << "a stale handle set a callback"; });
    EXPECT_TRUE(second.IsActive());
    world.Step(1.1);
    EXPECT_EQ(transform.LocalPosition().x, 50);
    EXPECT_EQ(secondCalls, 1);
    // A default handle refers to no tween, and killing it has no effect.
    Tween none;
    none.Kill(true);
    EXPECT_FALSE(none.IsActive());
}

TEST_F(TweenControl, ATweenWhoseObjectIsDestroyedEndsSilently) {
    GameObject& child = world.CreateObject("Child", &object);
    float linked = 0;
    int calls = 0;
    Tween move = tweens.LocalMove(child, {10, 0, 0}, 1.0).OnComplete([&] { ++calls; });
    // A float tween knows only its two functions, so the last argument ties it to the child.
    // Without that link it would run on to 1 after the object is gone.
    tweens.Float([&] { return linked; }, [&](float v) { linked = v; }, 1, 1.0, &child).OnComplete([&] {
        ++calls;
    });
    world.Step(0.5);
    // Destroying the parent takes the child along, and with it both tweens at half time, so
    // neither callback may run.
    world.Destroy(object);
    world.Step(1.0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    EXPECT_EQ(calls, 0);
    EXPECT_LT(linked, 1.0f);
}

TEST_F(TweenControl, CallbacksMayKillTheirOwnTweenOrStartAndKillOthers) {
    GameObject& other = world.CreateObject("Other");
    // Declared ahead of the tween so that the setter can capture the handle and kill its own tween
    // on the third call. A count that stays at 3 shows the setter is not called again.
    Tween self;
    int frames = 0;
    self = tweens.Float([] { return 0.0f; },
                        [&](float) {
                            if (++frames == 3) {
                                self.Kill();
                            }
                        },
                        1, 1.0);
    Tween started;
    // This callback starts one tween and kills another while the system is in the middle of an
    // update. The new tween still reaches x 2 within the same half second, and the killed one
    // stops short of its target.
    tweens.LocalMove(other, {1, 0, 0}, 0.1).OnComplete([&] {
        started = tweens.LocalMove(other, {2, 0, 0}, 0.1);
        tweens.KillAll(object);
    });
    tweens.LocalMove(object, {9, 9, 9}, 5.0);
    world.Step(0.5);
    EXPECT_EQ(frames, 3);
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(other.GetTransform().LocalPosition().x, 2);
    EXPECT_FALSE(started.IsActive());
    EXPECT_NE(transform.LocalPosition(), (Vec3{9, 9, 9}));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(TweenAllocation, RunningAndRestartingTweensOnAWarmPoolAllocatesNothing) {
    World world;
    TweenSystem& tweens = world.Get<TweenSystem>();
    std::vector<GameObject*> objects;
    for (int i = 0; i < 300; ++i) {
        objects.push_back(&world.CreateObject("T"));
    }
    int completions = 0;
    auto startAll = [&] {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            GameObject* object = objects[i];
            // Durations run from 0.5 to 0.799 s, so the moves end on different frames and their
            // records come free a few at a time.
            tweens.LocalMove(*object, {1, 2, 0}, 0.5 + 0.001 * static_cast<double>(i))
                .SetRelative()
                .SetEase(Ease::OutBack)
                .OnComplete([&completions] { ++completions; });
            tweens.Float(
                [object] { return object->GetTransform().LocalScale().x; },
                [object](float s) {
                    object->GetTransform().SetLocalScale(object->GetTransform().LocalScale().WithX(s));
                },
                2, 0.3);
        }
    };
    startAll();
    world.Step(1.0);  // warm-up: the pool has grown to 600 records
    ASSERT_EQ(completions, 300);
    {
        // Opened after the warm-up, because the pool may allocate while it grows. The scope covers
        // starting, running and finishing a full second round.
        testing::AllocationScope allocations;
        startAll();
        world.Step(0.25);
        // The shortest tween lasts 0.3 s, so after 0.25 s none may have ended.
        EXPECT_EQ(tweens.ActiveCount(), 600u);
        world.Step(1.0);
        EXPECT_EQ(allocations.Count(), 0u);
    }
    EXPECT_EQ(completions, 600);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
}  // namespace engine
