#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/WorldSubsystem.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

class Recorder : public Behaviour {
  public:
    Recorder(GameObject& owner, Journal& journal) : Behaviour(owner), mJournal(journal) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationFocus(bool focused) override { Note(focused ? "Focus" : "Blur"); }
    void OnApplicationQuit() override { Note("Quit"); }

  private:
    void Note(const char* what) { mJournal.push_back(GetGameObject().Name() + "." + what); }
    Journal& mJournal;
};

TEST(Lifecycle, FirstFrameRunsInEngineOrder) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    World world;
    world.CreateObject("A").AddComponent<Recorder>(journal);
    EXPECT_EQ(journal, (Journal{"A.Awake", "A.OnEnable"}));

    journal.clear();
    world.RunFrame(0.02);
    EXPECT_EQ(journal, (Journal{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST(Lifecycle, FixedStepsFollowScaledGameTime) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    World world;
    world.CreateObject("A").AddComponent<Recorder>(journal);
    world.RunFrame(0.01);
    world.RunFrame(0.01);
    world.RunFrame(0.05);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.FixedUpdate"), 3);  // 0.07 s of game time

    journal.clear();
    world.GetClock().SetTimeScale(0);
    world.RunFrame(0.1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.FixedUpdate"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.Update"), 1);
}

TEST(Lifecycle, InactiveObjectsWakeWhenFirstActivated) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    World world;
    GameObject& parent = world.CreateObject("P");
    parent.SetActive(false);
    GameObject& child = world.CreateObject("C", &parent);
    child.AddComponent<Recorder>(journal);
    world.RunFrame(0.02);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child.ActiveInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(journal, (Journal{"C.Awake", "C.OnEnable"}));
    journal.clear();
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(journal, (Journal{"C.OnDisable", "C.OnEnable"}));  // Awake only once
}

TEST(Lifecycle, DisabledBehaviourIsAwokenButNotEnabledOrStarted) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    World world;
    GameObject& object = world.CreateObject("A");
    auto& recorder = object.AddComponent<Recorder>(journal);
    recorder.SetEnabled(false);
    world.RunFrame(0.02);
    EXPECT_EQ(journal, (Journal{"A.Awake", "A.OnEnable", "A.OnDisable"}));

    journal.clear();
    recorder.SetEnabled(true);
    world.RunFrame(0.02);
    EXPECT_EQ(journal, (Journal{"A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndTearsDownChildren) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    World world;
    GameObject& parent = world.CreateObject("P");
    parent.AddComponent<Recorder>(journal);
    world.CreateObject("C", &parent).AddComponent<Recorder>(journal);
    world.RunFrame(0.02);

    journal.clear();
    world.Destroy(parent);
    EXPECT_NE(world.Find("P"), nullptr);  // still there until the frame ends
    world.RunFrame(0.02);
    EXPECT_EQ(world.Find("P"), nullptr);
    EXPECT_EQ(journal, (Journal{"P.OnDisable", "P.OnDestroy", "C.OnDisable", "C.OnDestroy"}));
    EXPECT_EQ(world.BehaviourCount(), 0u);
}

TEST(Lifecycle, DestroyingParentAndQueuedChildInOneFrameIsSafe) {
    World world;
    GameObject& parent = world.CreateObject("P");
    GameObject& child = world.CreateObject("C", &parent);
    world.Destroy(parent);
    world.Destroy(child);
    world.RunFrame(0.02);
    EXPECT_TRUE(world.Roots().empty());
}

TEST(Lifecycle, BehaviourAddedDuringUpdateStartsNextFrame) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    World world;
    struct Spawner : Behaviour {
        Spawner(GameObject& owner, Journal& j) : Behaviour(owner), journal(j) {}
        void Update() override {
            if (!spawned) {
                spawned = true;
                GetWorld().CreateObject("New").AddComponent<Recorder>(journal);
            }
        }
        Journal& journal;
        bool spawned = false;
    };
    world.CreateObject("S").AddComponent<Spawner>(journal);
    world.RunFrame(0.02);
    EXPECT_EQ(journal, (Journal{"New.Awake", "New.OnEnable"}));
    journal.clear();
    world.RunFrame(0.02);
    EXPECT_EQ(journal, (Journal{"New.Start", "New.FixedUpdate", "New.Update", "New.LateUpdate"}));
}

TEST(Lifecycle, ApplicationNotificationsReachEveryAwokenBehaviour) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    World world;
    world.CreateObject("A").AddComponent<Recorder>(journal);
    journal.clear();
    world.SetPaused(true);
    world.SetPaused(false);
    world.SetFocused(false);
    world.Quit();
    world.Quit();
    EXPECT_EQ(journal, (Journal{"A.Pause", "A.Resume", "A.Blur", "A.Quit"}));
    EXPECT_TRUE(world.QuitRequested());
}

TEST(Lifecycle, WorldTeardownDestroysEverything) {
    Journal journal;
    {
        World world;
        world.CreateObject("A").AddComponent<Recorder>(journal);
        journal.clear();
    }
    EXPECT_EQ(journal, (Journal{"A.OnDisable", "A.OnDestroy"}));
}

TEST(Lifecycle, ExceptionInUpdateIsLoggedAndOthersStillRun) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    World world;
    struct Thrower : Behaviour {
        using Behaviour::Behaviour;
        void Update() override { throw std::runtime_error("boom"); }
    };
    world.CreateObject("T").AddComponent<Thrower>();
    world.CreateObject("A").AddComponent<Recorder>(journal);
    ScopedLogCapture log;
    world.RunFrame(0.02);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_NE(std::find(journal.begin(), journal.end(), "A.Update"), journal.end());
}

// Behaviours switched on and off during a frame's passes are called as a walk of every behaviour
// in wake order would call them: one switched on by an earlier one in the same pass is called in
// it, one woken earlier than the switch waits for the next pass, one switched off is skipped, and
// one never started waits for its Start next frame. The world keeps a list of those running, and
// these are the moments that list is out of date.
TEST(Lifecycle, BehavioursSwitchedDuringAPassAreCalledInWakeOrder) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    World world;
    struct Switcher : Behaviour {
        Switcher(GameObject& owner, Journal& j) : Behaviour(owner), journal(j) {}
        void Start() override { Note("Start"); }
        void Update() override {
            Note("Update");
            if (onUpdate) {
                onUpdate();
            }
        }
        void LateUpdate() override { Note("LateUpdate"); }
        void Note(const char* what) { journal.push_back(GetGameObject().Name() + "." + what); }
        Journal& journal;
        std::function<void()> onUpdate;
    };
    auto make = [&](const char* name) -> Switcher& {
        return world.CreateObject(name).AddComponent<Switcher>(journal);
    };
    Switcher& early = make("E");
    Switcher& a = make("A");
    Switcher& b = make("B");
    Switcher& c = make("C");
    Switcher& d = make("D");
    Switcher& late = make("L");
    world.RunFrame(0.02);
    early.SetEnabled(false);
    b.SetEnabled(false);
    d.GetGameObject().SetActive(false);
    // A newcomer has the world rebuild its list of those running, which now lacks E, B and D.
    Switcher& fresh = make("F");
    fresh.SetEnabled(false);
    world.RunFrame(0.02);
    journal.clear();

    a.onUpdate = [&] {
        b.SetEnabled(true);
        fresh.SetEnabled(true);
    };
    c.onUpdate = [&] {
        d.GetGameObject().SetActive(true);
        early.SetEnabled(true);
        late.SetEnabled(false);
    };
    world.RunFrame(0.02);
    EXPECT_EQ(journal, (Journal{"A.Update", "B.Update", "C.Update", "D.Update", "E.LateUpdate",
                                "A.LateUpdate", "B.LateUpdate", "C.LateUpdate", "D.LateUpdate"}));

    journal.clear();
    a.onUpdate = nullptr;
    c.onUpdate = nullptr;
    world.RunFrame(0.02);
    EXPECT_EQ(journal, (Journal{"F.Start", "E.Update", "A.Update", "B.Update", "C.Update", "D.Update",
                                "F.Update", "E.LateUpdate", "A.LateUpdate", "B.LateUpdate", "C.LateUpdate",
                                "D.LateUpdate", "F.LateUpdate"}));

    // Switched back on between frames, from outside any pass.
    journal.clear();
    late.SetEnabled(true);
    world.RunFrame(0.02);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "L.Update"), 1);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A component removed from an object that stays: the behaviour is told, its scheduled work ends,
// and nothing reaches it afterwards (ASan would see a tween or a call touching freed memory).
TEST(Lifecycle, ADestroyedComponentIsToldAndForgottenWhileItsObjectStays) {
    Journal journal;
    World world;
    GameObject& object = world.CreateObject("A");
    Recorder& doomed = object.AddComponent<Recorder>(journal);
    GameObject& other = world.CreateObject("B");
    other.AddComponent<Recorder>(journal);
    int calls = 0;
    doomed.Invoke([&calls] { ++calls; }, 0.5);
    doomed.StartRoutine([](int& count) -> Routine {
        while (true) {
            co_await NextFrame();
            ++count;
        }
    }(calls));
    world.RunFrame(0.02);
    const int before = calls;

    journal.clear();
    object.DestroyComponentImmediate(doomed);
    EXPECT_EQ(journal, (Journal{"A.OnDisable", "A.OnDestroy"}));
    EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);
    journal.clear();
    world.Step(1.0);
    EXPECT_EQ(calls, before) << "its timed calls and routines ended with it";
    EXPECT_TRUE(std::all_of(journal.begin(), journal.end(), [](const std::string& line) {
        return line.rfind("B.", 0) == 0;
    })) << "only the other behaviour still runs";
    EXPECT_TRUE(object.ActiveInHierarchy());

    object.DestroyComponentImmediate(doomed);  // not (any longer) one of its components: nothing
    Recorder& foreign = *other.GetComponent<Recorder>();
    object.DestroyComponentImmediate(foreign);
    EXPECT_EQ(other.GetComponent<Recorder>(), &foreign) << "another object's component is not ours to free";
}

// Subsystems that one of them creates while the world calls their hooks (as a web reply's
// continuation does when it first reaches one): the list grows under the call, and the new ones
// get the rest of the frame's hooks.
template <int N>
struct LifecycleLateSubsystem : WorldSubsystem {
    explicit LifecycleLateSubsystem(World&) {}
    void PreUpdate() override { ++preUpdates; }
    void Update() override { ++updates; }
    int preUpdates = 0;
    int updates = 0;
};

struct LifecycleMakerSubsystem : WorldSubsystem {
    explicit LifecycleMakerSubsystem(World& world) : mWorld(world) {}
    void PreUpdate() override {
        if (!mMade) {
            mMade = true;
            MakeAll(std::make_integer_sequence<int, 24>{});
        }
    }
    template <int... N>
    void MakeAll(std::integer_sequence<int, N...>) {
        (mWorld.Get<LifecycleLateSubsystem<N>>(), ...);
    }
    World& mWorld;
    bool mMade = false;
};

TEST(Lifecycle, ASubsystemMadeDuringAHookJoinsTheFrame) {
    World world;
    world.Get<LifecycleMakerSubsystem>();
    world.Step(1.0 / 60);
    EXPECT_EQ(world.Get<LifecycleLateSubsystem<0>>().preUpdates, 1);
    EXPECT_EQ(world.Get<LifecycleLateSubsystem<23>>().preUpdates, 1);
    EXPECT_EQ(world.Get<LifecycleLateSubsystem<23>>().updates, 1);
    world.Step(1.0 / 60);
    EXPECT_EQ(world.Get<LifecycleLateSubsystem<23>>().updates, 2);
}

}  // namespace
}  // namespace engine
