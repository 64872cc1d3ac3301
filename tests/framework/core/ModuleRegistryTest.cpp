/*
 * Checks the module registry and the application services built on it. GetModule creates a module
 * on first use, sends it Init and returns the same object afterwards, while OnEvent broadcasts a
 * state to the modules in priority order. The listener types append what they hear to one shared
 * list, so its order shows creation and broadcast interleaved. Much of the state here is static
 * and outlives a test, so tests clear, detach, reset or unregister what they touch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/ads/SdkManager.h"
#include "framework/core/agent/MonoAgent.h"
#include "framework/core/agent/MonoManager.h"
#include "framework/core/event/EventManager.h"
#include "framework/core/log/LuGameException.h"
#include "framework/core/module/AdapterHub.h"
#include "framework/core/module/BoolLock.h"
#include "framework/core/module/EventId.h"
#include "framework/core/module/ModuleEntry.h"
#include "framework/core/timer/TimerManager.h"
#include "framework/support/FrameworkFixture.h"

namespace Vrel {
namespace {

// Global because the registry builds modules from their type alone, which leaves no way to hand a
// listener its own target.
std::vector<std::string> gHeard;

// Without a default case a compiler can warn when a state is added; the final return covers values
// outside the enum.
std::string Name(ModuleState state) {
    switch (state) {
        case ModuleState::Init:
            return "Init";
        case ModuleState::Launch:
            return "Launch";
        case ModuleState::EnterGame:
            return "EnterGame";
        case ModuleState::Dispose:
            return "Dispose";
    }
    return "?";
}

// Each priority makes a separate type, which is needed because the registry keeps one module per
// exact type.
template <int Priority>
struct Listener : LuGameModule {
    int priority() const override { return Priority; }
    void OnEvent(ModuleState state) override {
        gHeard.push_back(std::to_string(Priority) + ":" + Name(state));
    }
};
// Has no priority of its own and so takes the base's, as Spawner does; the expected order below
// places that between -1 and 1.
struct Late : LuGameModule {
    void OnEvent(ModuleState state) override { gHeard.push_back("late:" + Name(state)); }
};
// Creates Late while hearing Launch.
struct Spawner : LuGameModule {
    void OnEvent(ModuleState state) override {
        gHeard.push_back("spawner:" + Name(state));
        if (state == ModuleState::Launch) {
            ModuleEntry::GetModule<Late>();
        }
    }
};
struct Base : LuGameModule {};
struct Derived : Base {};
// Fails during construction, so the registry has to turn a foreign exception into its own error.
struct Throwing : LuGameModule {
    Throwing() { throw std::runtime_error("no"); }
};

struct FakeCrashAdapter : IBaseSdk {
    // Static because the instance is built by the registered factory, out of the test's reach. It
    // carries over between tests, so the test that uses it sets it to zero first.
    static inline int sInits = 0;
    void Init() override { ++sInits; }
};

class ModuleRegistryTest : public testing::FrameworkFixture {
  protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        gHeard.clear();
    }
};

TEST_F(ModuleRegistryTest, BroadcastsInPriorityOrderAndReachModulesCreatedDuringTheWalk) {
    // Created out of priority order on purpose: Init follows creation (1, spawner, -1), whereas
    // Launch follows priority (-1, spawner, 1).
    ModuleEntry::GetModule<Listener<1>>();
    ModuleEntry::GetModule<Spawner>();
    ModuleEntry::GetModule<Listener<-1>>();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"1:Init", "spawner:Init", "-1:Init"}));
    gHeard.clear();

    ModuleEntry::OnEvent(ModuleState::Launch);
    // The spawned module hears Init at creation, is appended, and hears the same broadcast last.
    EXPECT_EQ(gHeard, (std::vector<std::string>{"-1:Launch", "spawner:Launch", "late:Init", "1:Launch",
                                                "late:Launch"}));
}

TEST_F(ModuleRegistryTest, LookupIsByExactTypeAndConstructionFailureIsAFrameworkError) {
    // Derived is created first, so a lookup that accepted subclasses would return it for Base.
    // FindModule, unlike GetModule, creates nothing and gives null.
    Derived& derived = ModuleEntry::GetModule<Derived>();
    EXPECT_EQ(ModuleEntry::FindModule<Base>(), nullptr);
    Base& base = ModuleEntry::GetModule<Base>();
    EXPECT_NE(static_cast<Base*>(&derived), &base);
    EXPECT_EQ(&ModuleEntry::GetModule<Derived>(), &derived);
    try {
        ModuleEntry::GetModule<Throwing>();
        FAIL();
    } catch (const LuGameException& error) {
        // Only the two ends of the message are compared, since the spelling of an unnamed
        // namespace in a type name differs between compilers. Inner holds the original exception.
        const std::string message = error.what();
        EXPECT_TRUE(message.starts_with("TT_Can not create module 'Vrel::")) << message;
        EXPECT_TRUE(message.ends_with("Throwing'.")) << message;
        EXPECT_TRUE(error.Inner());
    }
}

TEST_F(ModuleRegistryTest, InitLaunchesEnablesSdksAndEntersTheGame) {
    FakeCrashAdapter::sInits = 0;
    // The adapter must be registered before Init, which is when the SDK module looks adapters up
    // by module and class name.
    ASSERT_TRUE(AssemblyHelper::Register(AdapterHub::kBuglyModule, AdapterHub::kBuglyClass,
                                         [] { return std::make_unique<FakeCrashAdapter>(); }));
    ModuleEntry::GetModule<Listener<0>>();
    int timerRuns = 0;
    LumbraApp::Timer().Action([&timerRuns] { ++timerRuns; });  // lost at the Launch broadcast
    gHeard.clear();

    LumbraApp::Init();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"0:Launch", "0:EnterGame"}));
    EXPECT_EQ(FakeCrashAdapter::sInits, 1);
    EXPECT_EQ(LumbraApp::SDK().adapterCount(), 1u);  // the absent adapters are skipped
    EXPECT_EQ(LumbraApp::Timer().timerCount(), 0);
    // A count of zero timers could still hide a late call, so a few frames are run to show that
    // the action is really gone.
    Frames(3);
    EXPECT_EQ(timerRuns, 0);

    // A module first used after Init hears only Init.
    gHeard.clear();
    ModuleEntry::GetModule<Late>();
    Frames(1);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"late:Init"}));

    // Push opened and push user id arrive through the event module's typed table.
    EXPECT_FALSE(LumbraApp::isPushOpen());
    LumbraApp::Event().Dispatch(EventId::kPushOpen);
    EXPECT_TRUE(LumbraApp::isPushOpen());
    std::string pushUser;
    LumbraApp::SDK().onReceiveOneSignalUserId += [&](const std::string& id) { pushUser = id; };
    // The string is built explicitly because a bare literal would be stored in the any as a const
    // char pointer, and a cast to std::string would then fail. Dispatch gets a pointer and a count
    // of one, so id must live until it returns.
    const std::any id = std::string("push-7");
    LumbraApp::Event().Dispatch(EventId::kReceiveOneSignalUserId, {&id, 1});
    EXPECT_EQ(pushUser, "push-7");

    int userIdEvents = 0;
    LumbraApp::Event().Add(EventId::kReceivedUserId, LuGameAction<>([&] { ++userIdEvents; }));
    LumbraApp::SetUesrId("u-1");
    EXPECT_EQ(LumbraApp::userId(), "u-1");
    EXPECT_EQ(userIdEvents, 1);

    // A second Init neither initialises the adapters again nor loses anything.
    LumbraApp::Init();
    EXPECT_EQ(FakeCrashAdapter::sInits, 1);
    // The registration is static and would otherwise still be there for tests that run later in
    // this process.
    AssemblyHelper::Unregister(AdapterHub::kBuglyModule, AdapterHub::kBuglyClass);
}

TEST_F(ModuleRegistryTest, AgentObjectIsCreatedOnceAtSceneLoadAndSurvivesSceneChanges) {
    engine::GameObject* agent = world->Find("[Nuvrel]");
    ASSERT_NE(agent, nullptr);
    EXPECT_NE(agent->GetComponent<MonoAgent>(), nullptr);
    EXPECT_EQ(LumbraApp::Mono().Agent(), agent->GetComponent<MonoAgent>());
    // The same pointer after the load means that the object was carried over, not replaced by a
    // new one of the same name.
    LoadScene();
    EXPECT_EQ(world->Find("[Nuvrel]"), agent);
    EXPECT_TRUE(LumbraApp::isWin());
    EXPECT_FALSE(LumbraApp::isMobile());
}

TEST_F(ModuleRegistryTest, PauseSavesTheTimeScaleAndResumeRestoresIt) {
    LumbraApp::Pause();
    EXPECT_EQ(world->GetClock().TimeScale(), 0.0);
    LumbraApp::Pause();  // saves the 0
    // Pauses do not nest: the second one overwrote the saved scale with 0, so a single Resume
    // leaves the clock stopped until a scale is set by hand.
    LumbraApp::Resume();
    EXPECT_EQ(world->GetClock().TimeScale(), 0.0);
    world->GetClock().SetTimeScale(0.5);
    LumbraApp::Pause();
    LumbraApp::Resume();
    EXPECT_EQ(world->GetClock().TimeScale(), 0.5);
}

TEST(PlatformCheckTest, TallScreensAreFullScreenAndTheFlagIsNeverReset) {
    // No fixture prepares this test, and the flag sticks once set, so it is cleared here and again
    // at the end to keep tests independent of their order.
    LumbraApp::Detach();
    LumbraApp::PlatformCheck(1080, 1920);
    EXPECT_FALSE(LumbraApp::isFullScreen());
    // The ratio of height to width decides: 1920 / 1080 is about 1.78 and not full screen, 2160 /
    // 1080 is 2.0 and is.
    LumbraApp::PlatformCheck(1080, 2160);
    EXPECT_TRUE(LumbraApp::isFullScreen());
    LumbraApp::PlatformCheck(1080, 1920);
    EXPECT_TRUE(LumbraApp::isFullScreen());
    EXPECT_FALSE(LumbraApp::isIphoneX());
    LumbraApp::Detach();
}

TEST(BoolLockTest, EnterRunsAStepOncePerNameUntilExit) {
    BoolLock::Reset();
    // The answer tells whether the name was already held: false lets the caller run the step, true
    // means skip it.
    EXPECT_FALSE(BoolLock::Enter("step"));
    EXPECT_TRUE(BoolLock::Enter("step"));
    EXPECT_TRUE(BoolLock::Contains("step"));
    BoolLock::Exit("step");
    EXPECT_FALSE(BoolLock::Enter("step"));
    EXPECT_FALSE(BoolLock::Contains("step"));
    BoolLock::Lock("never");
    EXPECT_FALSE(BoolLock::Contains("never"));
    BoolLock::Reset();
}

TEST(MonoManagerTest, BeforeTheAgentExistsRequestsAreLoggedAndGiveNone) {
    engine::ScopedLogCapture capture;
    // A local manager that was never given an agent, separate from the one LumbraApp hands out.
    MonoManager mono;
    EXPECT_EQ(mono.AddComponent<MonoAgent>(), nullptr);
    mono.AddUpdate([] {});
    // Two requests, two lines: each is logged once, and neither throws.
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_TRUE(
        capture.Lines()[0].text.ends_with("[Vrel] -->Please Call LumbraApp.Init() In Start Function\n "))
        << capture.Lines()[0].text;
}

}  // namespace
}  // namespace Vrel
