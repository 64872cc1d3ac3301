#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "engine/core/ProcessContext.h"
#include "engine/core/World.h"
#include "engine/resources/Template.h"
#include "framework/ads/IBaseSdk.h"
#include "framework/core/agent/MonoManager.h"
#include "framework/core/agent/ThreadManager.h"
#include "framework/core/event/EventManager.h"
#include "framework/core/module/AdapterHub.h"
#include "framework/core/module/BoolLock.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/module/ModuleEntry.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/module/TransformHub.h"
#include "framework/core/pool/ListPool.h"
#include "framework/core/pool/ReferencePool.h"
#include "framework/core/time/GameClock.h"
#include "framework/core/timer/TimerManager.h"
#include "framework/core/util/AssemblyHelper.h"
#include "framework/core/util/RandomTool.h"
#include "framework/support/FrameworkFixture.h"

namespace Vrel {
namespace {

constexpr double kFrame = 1.0 / 60.0;

void LoadScene(engine::World& world) {
    world.LoadScene(engine::Template::Parse(R"({ "name": "Scene" })", "scenes/Test.json"));
}

struct Counts {
    int inits = 0;
    int destroyed = 0;
};

struct CountingSdk : IBaseSdk {
    explicit CountingSdk(Counts& pCounts) : counts(pCounts) {}
    ~CountingSdk() override { ++counts.destroyed; }
    void Init() override { ++counts.inits; }
    Counts& counts;
};

void RegisterCountingSdk(Counts& counts) {
    ASSERT_TRUE(AssemblyHelper::Register(AdapterHub::kBuglyModule, AdapterHub::kBuglyClass,
                                         [&counts] { return std::make_unique<CountingSdk>(counts); }));
}

struct Pinged : BaseEventArgs {
    int id() const override { return 1; }
};

struct PooledRecord : IReference {
    void Born() override {}
    void Clear() override {}
};

// A module that borrows a pooled record for its whole life and gives it back as it goes, as
// the timer and event modules do with theirs.
class BorrowingModule : public LuGameModule {
  public:
    BorrowingModule() : mRecord(&ReferencePool::Get<PooledRecord>()) {}
    ~BorrowingModule() override {
        ReferencePool::Release(mRecord);
        if (report) {
            report->returned = true;
            report->sawTimerModule = ModuleEntry::FindModule<TimerManager>() != nullptr;
        }
    }
    struct Report {
        bool returned = false;
        bool sawTimerModule = true;
    };
    Report* report = nullptr;

  private:
    PooledRecord* mRecord;
};

TEST(FrameworkContextTest, AFrameworkUsedInOneContextLeavesTheNextOneClean) {
    Counts counts;
    {
        engine::ProcessContext first;
        engine::World world;  // made after the context, so gone before it, as in a program's main
        LumbraApp::Attach(world);
        RegisterCountingSdk(counts);
        LoadScene(world);
        LumbraApp::Init();
        LumbraApp::SetOrganic(true);
        LumbraApp::SetFullScreen(true);
        LumbraApp::SetUesrId("player-1");
        EXPECT_FALSE(BoolLock::Enter("step"));
        TransformHub::SetRootUI(&world.CreateObject("Root"));
        NumberChoose::SetShareRange(0, 3);
        [[maybe_unused]] PooledRecord& held = ReferencePool::Get<PooledRecord>();
        ListPool<int>::Release(ListPool<int>::Get());
        LumbraApp::Timer().Action([] {});
        world.RunFrame(kFrame);

        ASSERT_EQ(counts.inits, 1);
        ASSERT_GT(ModuleEntry::Count(), 0u);
        ASSERT_NE(ModuleHub::ExistingMono(), nullptr);
        ASSERT_TRUE(GameClock::IsBound());
        ASSERT_GT(ReferencePool::count(), 0u);
        // Never detached: the context alone has to take it all.
    }
    EXPECT_EQ(counts.destroyed, 1);

    engine::ProcessContext second;
    EXPECT_EQ(ModuleEntry::Count(), 0u);
    EXPECT_EQ(ModuleHub::ExistingMono(), nullptr);
    EXPECT_EQ(LumbraApp::World(), nullptr);
    EXPECT_FALSE(LumbraApp::isOrganic());
    EXPECT_FALSE(LumbraApp::isFullScreen());
    EXPECT_FALSE(LumbraApp::isWin());
    EXPECT_EQ(LumbraApp::userId(), "");
    EXPECT_FALSE(BoolLock::Contains("step"));
    EXPECT_EQ(TransformHub::rootUI(), nullptr);
    EXPECT_EQ(ReferencePool::count(), 0u);
    EXPECT_EQ(ListPool<int>::Pool().countAll(), 0u);
    EXPECT_EQ(NumberChoose::SharePick(), -1);
    EXPECT_FALSE(GameClock::IsBound());
    EXPECT_EQ(AssemblyHelper::FindAssembly(AdapterHub::kBuglyModule), nullptr);

    // And it starts from scratch: its own agent, its own once-only SDK start, working timers.
    engine::World world;
    LumbraApp::Attach(world);
    RegisterCountingSdk(counts);
    LoadScene(world);
    LumbraApp::Init();
    EXPECT_EQ(counts.inits, 2);
    ASSERT_NE(ModuleHub::ExistingMono(), nullptr);
    EXPECT_NE(ModuleHub::ExistingMono()->Agent(), nullptr);
    EXPECT_NE(world.Find("[Nuvrel]"), nullptr);
    int fired = 0;
    LumbraApp::Timer().Action([&fired] { ++fired; });
    world.RunFrame(kFrame);
    EXPECT_EQ(fired, 1);
    LumbraApp::Detach();
}

// The world outlives the context here, the harder order: the context has to take the agent out
// of a world that goes on running. The sanitizer build shows that nothing touches freed memory.
TEST(FrameworkContextTest, AContextGoingAwayUnderALiveWorldTakesModulesTimersAndTheAgentWithIt) {
    engine::World world;
    int fired = 0;
    int ran = 0;
    BorrowingModule::Report report;
    {
        engine::ProcessContext context;
        LumbraApp::Attach(world);
        LoadScene(world);
        LumbraApp::Init();
        TimerManager& timers = LumbraApp::Timer();
        timers.Action([&fired] { ++fired; });
        timers.WaitSecond(5, [&fired] { fired += 100; });
        timers.RealSecond([&fired] { ++fired; });
        ModuleEntry::GetModule<BorrowingModule>().report = &report;

        // Work still queued when the context goes: main-thread actions, a delayed call, a
        // queued event and a finished worker action whose completion was never drained.
        ThreadManager& threads = LumbraApp::Thread();
        std::promise<void> workerDone;
        threads.RunAsync([&] {
            threads.RunInMainThread([&ran] { ++ran; });
            threads.RunInMainThread([&ran] { ++ran; }, 3.0f);
            workerDone.set_value();
        });
        workerDone.get_future().wait();
        LumbraApp::Mono().RunInGameThread([&ran] { ++ran; }, 2.0f);
        LumbraApp::Event().Pool().Dispatch(std::any(1), std::make_shared<Pinged>());
        world.RunFrame(kFrame);
        ASSERT_EQ(ran, 1);
        ASSERT_GT(fired, 0);
        ASSERT_EQ(LumbraApp::Event().Pool().eventCount(), 1u);
    }
    EXPECT_TRUE(report.returned);
    // Torn down newest first, and out of reach while it goes: no module finds another.
    EXPECT_FALSE(report.sawTimerModule);
    EXPECT_EQ(world.Find("[Nuvrel]"), nullptr);

    const int firedBefore = fired;
    world.Step(10);
    LoadScene(world);  // the framework's scene-loaded hook is still in the world
    world.Step(1);
    EXPECT_EQ(fired, firedBefore);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(ModuleEntry::Count(), 0u);
    EXPECT_EQ(ModuleHub::ExistingMono(), nullptr);
}

// A context that goes away while attached but before the first scene: the agent was never made,
// and the world's scene-loaded hook must not make one in a context that is not there.
TEST(FrameworkContextTest, ASceneLoadedAfterItsContextWentAwayMakesNoAgent) {
    engine::World world;
    {
        engine::ProcessContext context;
        LumbraApp::Attach(world);
        LumbraApp::SetOrganic(true);
    }
    LoadScene(world);
    world.Step(1);
    EXPECT_EQ(world.Find("[Nuvrel]"), nullptr);
    EXPECT_EQ(ModuleHub::ExistingMono(), nullptr);
    EXPECT_EQ(ModuleEntry::Count(), 0u);
}

class ThreadQueueTest : public testing::FrameworkFixture {};

// Each queue counts its own pending work: one queue's frame must not hide another's.
TEST_F(ThreadQueueTest, TwoQueuesEachRunTheirOwnWorkInTheSameFrame) {
    ThreadMono& first = world->CreateObject("First").AddComponent<ThreadMono>();
    ThreadMono& second = world->CreateObject("Second").AddComponent<ThreadMono>();
    int ran = 0;
    first.AddAction([&ran] { ran += 1; });
    second.AddAction([&ran] { ran += 10; });
    first.After([&ran] { ran += 100; }, 0.1f);
    second.After([&ran] { ran += 1000; }, 0.1f);
    Frames(1);
    EXPECT_EQ(ran, 11);
    EXPECT_EQ(first.DelayActionCount(), 1);
    EXPECT_EQ(second.DelayActionCount(), 1);
    world->Step(0.2);
    EXPECT_EQ(ran, 1111);
    EXPECT_EQ(
        first.ActionCount() + second.ActionCount() + first.DelayActionCount() + second.DelayActionCount(), 0);
}

}  // namespace
}  // namespace Vrel
