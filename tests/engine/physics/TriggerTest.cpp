/*
 * Checks how overlapping box colliders produce enter and exit calls on the behaviours of both
 * objects. A World step finds contacts that began or ended, and Recorder components write what
 * they hear into logs that the tests compare. Contacts also end when an object or collider is
 * deactivated, disabled, destroyed or removed. Further tests cover world bounds, handlers that
 * destroy objects during the step, and stepping without heap allocation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/physics/TriggerSystem.h"
#include "engine/support/AllocationCounter.h"

namespace engine {
namespace {

// Logs each call with the other object's name. The name is read during the call, so the log stays
// usable after that object is destroyed.
struct Recorder : Behaviour, ITriggerHandler {
    using Behaviour::Behaviour;
    void OnTriggerEnter2D(BoxCollider2D& other) override {
        log.push_back("enter " + other.GetGameObject().Name());
    }
    void OnTriggerExit2D(BoxCollider2D& other) override {
        log.push_back("exit " + other.GetGameObject().Name());
    }
    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

// Gives each test two boxes that start 500 apart, so no contact exists until the ball is moved.
// Declaration order matters: world must exist before MakeBox runs, and both objects before their
// Recorder references are taken.
struct TriggerFixture : ::testing::Test {
    World world;
    GameObject& plane = MakeBox("Plane", {0, 0});
    GameObject& ball = MakeBox("Ball", {500, 0});
    Recorder& planeLog = *plane.GetComponent<Recorder>();
    Recorder& ballLog = *ball.GetComponent<Recorder>();

    GameObject& MakeBox(std::string name, Vec2 at, Vec2 size = {100, 100}) {
        GameObject& object = world.CreateObject(std::move(name));
        object.GetTransform().SetLocalPosition({at.x, at.y, 0});
        object.AddComponent<BoxCollider2D>().SetSize(size);
        object.AddComponent<Recorder>();
        return object;
    }
    void MoveBall(float x) {
        ball.GetTransform().SetLocalPosition(ball.GetTransform().LocalPosition().WithX(x));
    }
};

using Triggers = TriggerFixture;

TEST_F(Triggers, EachContactStartsAndEndsOnceOnBothObjects) {
    world.Step(0.1);
    // The ball now spans 10 to 110 and the plane -50 to 50, so they overlap by 40.
    MoveBall(60);
    world.Step(0.5);
    MoveBall(20);  // still inside: no new enter
    world.Step(0.5);
    MoveBall(101);  // edges 50 + 50 apart by 1: apart
    world.Step(0.1);
    EXPECT_EQ(planeLog.log, (Lines{"enter Ball", "exit Ball"}));
    EXPECT_EQ(ballLog.log, (Lines{"enter Plane", "exit Plane"}));
    MoveBall(100);  // exactly touching edges do not overlap
    world.Step(0.1);
    EXPECT_EQ(planeLog.log.size(), 2u);
}

TEST_F(Triggers, DeactivatingDisablingOrDestroyingEndsTheContact) {
    MoveBall(0);
    world.Step(0.05);
    ball.SetActive(false);
    world.Step(0.05);
    // The side that stays active still hears the exit, even though its partner is inactive.
    EXPECT_EQ(planeLog.log, (Lines{"enter Ball", "exit Ball"}));
    EXPECT_EQ(ballLog.log, (Lines{"enter Plane"})) << "an inactive object hears nothing";

    ball.SetActive(true);
    world.Step(0.05);
    plane.GetComponent<BoxCollider2D>()->SetEnabled(false);
    world.Step(0.05);
    EXPECT_EQ(planeLog.log, (Lines{"enter Ball", "exit Ball", "enter Ball", "exit Ball"}));
    plane.GetComponent<BoxCollider2D>()->SetEnabled(true);
    world.Step(0.05);

    // Destroy is followed by a step before the exit is checked. The ball and ballLog references
    // must not be used from here on.
    world.Destroy(ball);
    world.Step(0.05);
    EXPECT_EQ(planeLog.log.back(), "exit Ball");
    // Three full contacts have passed, each adding one enter and one exit.
    EXPECT_EQ(planeLog.log.size(), 6u);
    EXPECT_EQ(world.Get<TriggerSystem>().ContactCount(), 0u);

    GameObject& other = MakeBox("Other", {0, 0});
    world.Step(0.05);
    // No step follows this call: immediate destruction must deliver the exit before it returns.
    world.DestroyImmediate(other);
    EXPECT_EQ(planeLog.log.back(), "exit Other");
}

TEST_F(Triggers, RemovingTheColliderAloneEndsTheContact) {
    MoveBall(0);
    world.Step(0.05);
    // The exit is again expected without a step, and here both sides hear it because only the
    // collider goes away.
    ball.DestroyComponentImmediate(*ball.GetComponent<BoxCollider2D>());
    EXPECT_EQ(planeLog.log, (Lines{"enter Ball", "exit Ball"}));
    EXPECT_EQ(ballLog.log, (Lines{"enter Plane", "exit Plane"})) << "the object is still there to hear it";
    world.Step(0.1);
    EXPECT_EQ(planeLog.log.size(), 2u) << "no collider, no new contact";
}

TEST_F(Triggers, DisabledBehavioursAreNotToldButTheContactStillCounts) {
    // Only the Recorder is disabled, not the plane's collider, so the overlap is still found and
    // the ball is told as usual.
    planeLog.SetEnabled(false);
    MoveBall(0);
    world.Step(0.05);
    EXPECT_TRUE(planeLog.log.empty());
    EXPECT_EQ(ballLog.log, (Lines{"enter Plane"}));
    EXPECT_TRUE(world.Get<TriggerSystem>().Touching(*plane.GetComponent<BoxCollider2D>(),
                                                    *ball.GetComponent<BoxCollider2D>()));
}

TEST_F(Triggers, BoxesFollowTheRectangleOffsetScaleAndRotation) {
    GameObject& element = world.CreateObject("Element");
    element.GetTransform().SetSizeDelta({40, 20});
    element.GetTransform().SetPivot({0, 0});
    element.GetTransform().SetLocalPosition({10, 10, 0});
    auto& fitted = element.AddComponent<BoxCollider2D>();
    // With no size set on the collider, its bounds follow the element's rectangle. A pivot of (0,
    // 0) puts the rectangle's lower corner at the object's position, hence (10, 10) with size 40
    // by 20.
    Rect r = fitted.WorldBounds();
    EXPECT_EQ((Vec2{r.x, r.y}), (Vec2{10, 10}));
    EXPECT_EQ((Vec2{r.width, r.height}), (Vec2{40, 20}));

    fitted.SetSize({10, 10});
    fitted.SetOffset({5, 0});
    element.GetTransform().SetLocalScale({2, 2, 1});
    r = fitted.WorldBounds();
    // An explicit box is centred on the object's position plus the offset, not on the rectangle.
    // Its left edge is 5 - 5 = 0 in local units, so it stays at 10 after doubling, while the width
    // grows from 10 to 20.
    EXPECT_NEAR(r.x, 10 + 2 * (5 - 5), 1e-4);
    EXPECT_NEAR(r.width, 20, 1e-4);

    element.GetTransform().SetLocalScale({1, 1, 1});
    fitted.SetOffset({0, 0});
    fitted.SetSize({100, 20});
    element.GetTransform().SetLocalEulerAngles(element.GetTransform().LocalEulerAngles().WithZ(90));
    r = fitted.WorldBounds();
    // A quarter turn swaps the extents, 100 by 20 becoming 20 by 100. The comparison allows for
    // rounding in the rotation.
    EXPECT_NEAR(r.width, 20, 1e-3);
    EXPECT_NEAR(r.height, 100, 1e-3);
}

// A volley: balls are destroyed and the plane's collider disabled by the first hit, as the cannon does.
struct Ball : Behaviour, ITriggerHandler {
    using Behaviour::Behaviour;
    void OnTriggerEnter2D(BoxCollider2D& other) override {
        ++(*hits);
        other.SetEnabled(false);
        GetWorld().Destroy(GetGameObject());
    }
    // Points to a counter owned by the test. It must be set before the first step, since the
    // handler dereferences it unchecked.
    int* hits = nullptr;
};

TEST(TriggerHandlers, HandlersMayDisableAndDestroyDuringTheStep) {
    World world;
    GameObject& plane = world.CreateObject("Plane");
    plane.AddComponent<BoxCollider2D>().SetSize({100, 100});
    int hits = 0;
    for (int i = 0; i < 3; ++i) {
        GameObject& ball = world.CreateObject("Ball");
        ball.AddComponent<BoxCollider2D>().SetSize({10, 10});
        ball.AddComponent<Ball>().hits = &hits;
    }
    world.Step(0.1);
    EXPECT_EQ(hits, 3) << "all three met the plane in the same step";
    // The queued destructions are finished by the end of the step, leaving the plane as the only
    // root. Enabling its collider again therefore cannot add a hit.
    EXPECT_EQ(world.Roots().size(), 1u);
    plane.GetComponent<BoxCollider2D>()->SetEnabled(true);
    world.Step(0.1);
    EXPECT_EQ(hits, 3);
}

TEST(TriggerAllocation, FiftyCollidersStepWithoutAllocating) {
    World world;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 50; ++i) {
        GameObject& object = world.CreateObject("C");
        // Centres 30 apart with boxes 40 wide make direct neighbours overlap by 10, while the next
        // but one is 60 away. Fifty boxes in a row thus give 49 contacts.
        object.GetTransform().SetLocalPosition({static_cast<float>(i * 30), 0, 0});
        object.AddComponent<BoxCollider2D>().SetSize({40, 40});
        object.AddComponent<Recorder>();
        objects.push_back(&object);
    }
    // This step runs before counting starts, so the enter calls and their log strings are not
    // charged to the measured frames.
    world.Step(0.1);
    EXPECT_EQ(world.Get<TriggerSystem>().ContactCount(), 49u);
    testing::AllocationScope allocations;
    for (int frame = 0; frame < 30; ++frame) {
        for (GameObject* object : objects) {
            // All boxes shift together between y = 1 and y = 0, so they move every frame while the
            // contacts stay the same. A new enter or exit would make a Recorder build a string and
            // could spoil the zero count.
            object->GetTransform().SetLocalPosition(
                object->GetTransform().LocalPosition().WithY((frame % 2) ? 0.0f : 1.0f));
        }
        world.RunFrame(0.02);
    }
    EXPECT_EQ(allocations.Count(), 0u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

struct SelfDestroyer : Behaviour, ITriggerHandler {
    using Behaviour::Behaviour;
    // The call destroys the object that owns this behaviour, so nothing may touch a member after
    // it.
    void OnTriggerEnter2D(BoxCollider2D&) override { GetWorld().DestroyImmediate(GetGameObject()); }
};

TEST(TriggerHandlers, AHandlerMayFreeItsOwnObjectAtOnce) {
    World world;
    GameObject& plane = world.CreateObject("Plane");
    plane.AddComponent<BoxCollider2D>().SetSize({100, 100});
    auto& planeLog = plane.AddComponent<Recorder>();
    GameObject& ball = world.CreateObject("Ball");
    ball.AddComponent<BoxCollider2D>().SetSize({10, 10});
    // Added before the Recorder so that the object vanishes while a later handler on it is still
    // waiting for the same contact.
    ball.AddComponent<SelfDestroyer>();
    ball.AddComponent<Recorder>();  // never reached: its object is gone
    world.Step(0.05);
    EXPECT_EQ(world.Roots().size(), 1u);
    // The plane hears both calls within one step, in order, and the ball's name is still readable
    // when the exit is delivered.
    EXPECT_EQ(planeLog.log, (Lines{"enter Ball", "exit Ball"}));
    EXPECT_EQ(world.Get<TriggerSystem>().ContactCount(), 0u);
}

}  // namespace
}  // namespace engine
