/*
 * Checks how classes are registered by module and class name and created through an interface, how
 * the adapter slots look them up, and what is left after a dispose or after the world is
 * destroyed. Registration stores a factory, creation runs it and yields null unless the object has
 * the requested interface, and AdapterHub builds on that with a kept result. The later tests
 * attach a world, let the modules do some work, then tear part of it down and look at what
 * remains.
 */
#include <gtest/gtest.h>

#include "framework/ads/IBaseSdk.h"
#include "framework/core/agent/MonoManager.h"
#include "framework/core/event/EventManager.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/AdapterHub.h"
#include "framework/core/module/ModuleEntry.h"
#include "framework/core/timer/TimerManager.h"
#include "framework/core/util/AssemblyHelper.h"
#include "framework/support/FrameworkFixture.h"

namespace Vrel {
namespace {

// Implements the base interface and nothing more, so asking for IStatisticSdk, or filling the
// attribution slot with it, has to give null.
struct PlainSdk : IBaseSdk {
    void Init() override {}
};
// Can be registered as an AssemblyObject but is no IBaseSdk, which makes creation fail on the type
// and not on the name.
struct NotAnSdk : AssemblyObject {};

TEST(AssemblyHelperTest, CreatesRegisteredClassesOnlyOfTheAskedInterface) {
    ASSERT_TRUE(
        AssemblyHelper::Register("Nuvrel.Test", "Plain", [] { return std::make_unique<PlainSdk>(); }));
    ASSERT_TRUE(
        AssemblyHelper::Register("Nuvrel.Test", "Other", [] { return std::make_unique<NotAnSdk>(); }));
    ASSERT_TRUE(AssemblyHelper::Register(AssemblyHelper::kGameModule, "GameSdk",
                                         [] { return std::make_unique<PlainSdk>(); }));
    // The module name decides here: the same class was accepted under "Nuvrel.Test". The refused
    // call leaves no module entry behind either, as the FindAssembly check below shows.
    EXPECT_FALSE(
        AssemblyHelper::Register("Vendor.Other", "Plain", [] { return std::make_unique<PlainSdk>(); }));

    EXPECT_NE(AssemblyHelper::CreateInstance<IBaseSdk>("Nuvrel.Test", "Plain"), nullptr);
    EXPECT_EQ(AssemblyHelper::CreateInstance<IStatisticSdk>("Nuvrel.Test", "Plain"), nullptr);
    EXPECT_EQ(AssemblyHelper::CreateInstance<IBaseSdk>("Nuvrel.Test", "Other"), nullptr);
    EXPECT_EQ(AssemblyHelper::CreateInstance<IBaseSdk>("Nuvrel.Test", "Missing"), nullptr);
    EXPECT_EQ(AssemblyHelper::CreateInstance<IBaseSdk>("Nuvrel.Missing", "Plain"), nullptr);
    EXPECT_EQ(AssemblyHelper::FindAssembly("Vendor.Other"), nullptr);
    // Takes only a class name and looks in kGameModule, where "GameSdk" was registered above.
    EXPECT_NE(AssemblyHelper::CreateCsInstance<IBaseSdk>("GameSdk"), nullptr);
    AssemblyHelper::Unregister("Nuvrel.Test", "Plain");
    EXPECT_EQ(AssemblyHelper::CreateInstance<IBaseSdk>("Nuvrel.Test", "Plain"), nullptr);
}

class AdapterHubTest : public testing::FrameworkFixture {};

TEST_F(AdapterHubTest, AbsentAdaptersAreLookedUpAgainAndFoundOnesAreKept) {
    // A null result must not be remembered, or the class registered next would never be found.
    // Once an adapter exists the same pointer comes back on later calls.
    EXPECT_EQ(AdapterHub::Onesingal(), nullptr);
    ASSERT_TRUE(AssemblyHelper::Register(AdapterHub::kOneSignalModule, AdapterHub::kOneSignalClass,
                                         [] { return std::make_unique<PlainSdk>(); }));
    IBaseSdk* push = AdapterHub::Onesingal();
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(AdapterHub::Onesingal(), push);
    // A class in the attribution slot that cannot track events is not an attribution adapter.
    ASSERT_TRUE(AssemblyHelper::Register(AdapterHub::kAppsflyerModule, AdapterHub::kAppsflyerClass,
                                         [] { return std::make_unique<PlainSdk>(); }));
    EXPECT_EQ(AdapterHub::Appsflyer(), nullptr);
    AssemblyHelper::Unregister(AdapterHub::kOneSignalModule, AdapterHub::kOneSignalClass);
    AssemblyHelper::Unregister(AdapterHub::kAppsflyerModule, AdapterHub::kAppsflyerClass);
}

class DisposeTest : public testing::FrameworkFixture {};

TEST_F(DisposeTest, DisposeEmptiesTheAgentAndTablesButKeepsTheModules) {
    LumbraApp::Init();
    int ticks = 0;
    int events = 0;
    LumbraApp::Timer().Action([&ticks] { ++ticks; });
    LumbraApp::Event().Add(50, LuGameAction<>([&events] { ++events; }));
    Frames(1);
    // One frame, one tick: this is the baseline that shows the timer was really running before the
    // dispose.
    ASSERT_EQ(ticks, 1);
    const std::size_t modules = ModuleEntry::Count();

    ModuleEntry::OnEvent(ModuleState::Dispose);
    Frames(2);
    // Dispatching an id whose entry was emptied must do nothing, not throw.
    LumbraApp::Event().Dispatch(50);
    EXPECT_EQ(ticks, 1);  // the agent's hooks are gone
    EXPECT_EQ(events, 0);
    EXPECT_EQ(ModuleEntry::Count(), modules);
    EXPECT_NE(world->Find("[Nuvrel]"), nullptr);
}

}  // namespace
}  // namespace Vrel

namespace Vrel {
namespace {

TEST(WorldLifetimeTest, AWorldDestroyedBeforeDetachLeavesNothingDangling) {
    auto world = std::make_unique<engine::World>();
    LumbraApp::Attach(*world);
    world->LoadScene(engine::Template::Parse(R"({ "name": "Scene" })", "scenes/Test.json"));
    LumbraApp::Init();
    LumbraApp::Thread();
    world->RunFrame(1.0 / 60);
    // The world goes first while the modules still exist, so from here on they must not reach for
    // the agent that was destroyed with it.
    world.reset();
    EXPECT_EQ(LumbraApp::Mono().Agent(), nullptr);
    TLogger::Debug("after the world");  // reads the (unbound) clock
    // With no agent to carry the component the call has to return null. Detach must then also cope
    // with a world that is already gone.
    EXPECT_EQ(LumbraApp::Mono().AddComponent<MonoAgent>(), nullptr);
    LumbraApp::Detach();
}

}  // namespace
}  // namespace Vrel
