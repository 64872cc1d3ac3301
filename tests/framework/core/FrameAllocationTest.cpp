#include <gtest/gtest.h>

#include "engine/storage/TempFolder.h"
#include "engine/support/AllocationCounter.h"
#include "framework/core/event/EventManager.h"
#include "framework/core/module/EventId.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/plugin/PluginManager.h"
#include "framework/core/saver/SaverManager.h"
#include "framework/core/task/ConditionalTask.h"
#include "framework/core/task/TaskManager.h"
#include "framework/core/timer/TimerManager.h"
#include "framework/core/tool/DeviceStorage.h"
#include "framework/support/FrameworkFixture.h"

namespace Vrel {
namespace {

struct IdleRecord : SaverData {
    int value = 0;
    MiJSONValue ToJson() const override {
        MiJSONObject object;
        object.Set("value", value);
        return object;
    }
    void FromJson(const MiJSONValue&) override {}
};

struct Tick : BaseEventArgs {
    int id() const override { return 7; }
};

class FrameAllocationTest : public testing::FrameworkFixture {};

// The steady state of the frame path: a thousand timers running (frame and second timers, some
// firing every frame, some repeating, one re-arming itself) and events dispatched through both
// of the event module's mechanisms from inside a timer callback.
TEST_F(FrameAllocationTest, AFrameWithAThousandTimersAndADispatchedEventAllocatesNothing) {
    LumbraApp::Init();
    TimerManager& timers = LumbraApp::Timer();
    EventManager& events = LumbraApp::Event();
    int handled = 0;
    int typed = 0;
    for (int i = 0; i < 10; ++i) {
        events.Add(7,
                   EventHandler<BaseEventArgs>([&handled](const std::any&, BaseEventArgs&) { ++handled; }));
    }
    events.Add(EventId::kRefreshAsset, LuGameAction<>([&typed] { ++typed; }));
    Tick tick;
    long fired = 0;
    for (int i = 0; i < 1000; ++i) {
        switch (i % 4) {
            case 0:
                timers.Action([&fired] { ++fired; });
                break;
            case 1:
                timers.Action([&fired] { ++fired; }).SetGap(static_cast<float>(2 + i % 7));
                break;
            case 2:
                timers.Second([&fired] { ++fired; });
                break;
            default:
                timers.RealSecond([&fired] { ++fired; }).SetDelay(0.5f);
                break;
        }
    }
    timers.Action([&] {
        events.DispatchNow(7, &tick);
        events.Dispatch(EventId::kRefreshAsset);
    });
    ITimerOperation rearmed;
    LuGameAction<> rearm;
    rearm = [&] {
        timers.Remove(rearmed);
        rearmed = timers.Action(rearm).SetLoop(1);
    };
    rearmed = timers.Action(rearm).SetLoop(1);
    world->Step(2);  // every timer started, pools and scratch lists at their working size

    const long firedBefore = fired;
    const int handledBefore = handled;
    std::size_t allocations = 0;
    {
        engine::testing::AllocationScope scope;
        world->Step(1);
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(fired, firedBefore + 250 * 60);
    EXPECT_EQ(handled - handledBefore, 10 * 60);
    EXPECT_EQ(timers.timerCount(), 1002);
    EXPECT_GT(typed, 0);
}

// Tasks in steady state: two hundred running conditional tasks asked every frame, with the task,
// file and native modules present.
TEST_F(FrameAllocationTest, AFrameOfRunningTasksAllocatesNothing) {
    LumbraApp::Init();
    LumbraApp::Plugin();
    LumbraApp::IO();
    TaskManager& tasks = ModuleHub::Task();
    long asked = 0;
    for (int i = 0; i < 200; ++i) {
        tasks.Create<ConditionalTask>(i % 3).finishCondition = [&asked](ConditionalTask*) {
            ++asked;
            return false;
        };
    }
    world->Step(0.5);

    const long askedBefore = asked;
    std::size_t allocations = 0;
    {
        engine::testing::AllocationScope scope;
        world->Step(1);
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(asked - askedBefore, 200 * 60);
    EXPECT_EQ(tasks.count(), 200u);
}

// Savers that are not marked cost nothing per frame, the 5-second check included.
TEST_F(FrameAllocationTest, IdleFramesWithSaversAllocateNothing) {
    engine::testing::TempFolder folder;
    const DeviceStorage::Binding binding(nullptr, folder.Path(), "kq_7zmdra");
    SaverManager& saver = LumbraApp::Saver();
    saver.Load<IdleRecord>("a", SaverType::File)->value = 1;
    saver.Load<IdleRecord>("b", SaverType::Encraypted)->value = 2;
    saver.Save("a");
    saver.Save("b");
    world->Step(5.5);
    ASSERT_FALSE(saver.FindSaver("a")->IsDirty());

    std::size_t allocations = 0;
    {
        engine::testing::AllocationScope scope;
        world->Step(6);
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace Vrel
