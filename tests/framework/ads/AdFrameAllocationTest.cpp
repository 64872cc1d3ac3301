#include <gtest/gtest.h>

#include "engine/support/AllocationCounter.h"
#include "framework/ads/AdManager.h"
#include "framework/ads/IronSourceRuntime.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/setting/SettingManager.h"
#include "framework/support/FrameworkFixture.h"

namespace Vrel {
namespace {

class AdFrameAllocationTest : public testing::FrameworkFixture {};

// Adverts ready and nothing requested: the module's per-frame step, the network stand-in's pump
// and the readiness questions the game asks every frame allocate nothing.
TEST_F(AdFrameAllocationTest, AnIdleFrameWithTheAdModuleAndReadyAdvertsAllocatesNothing) {
    ModuleHub::Setting().Load(
        R"({ "allSetting": [ { "name": "IronSource", "group": "Ad", "param": [ { "android": "k|rv1|is1", "ios": "" } ] } ] })",
        "test/NuvrelSetting.json");
    RegisterAdRuntimes();
    LumbraApp::Init();
    AdManager& ads = LumbraApp::Ad();
    ads.StartInit();
    world->Step(3);
    ASSERT_TRUE(ads.HasVideo());
    ASSERT_TRUE(ads.HasFull());
    ASSERT_TRUE(ads.HasOfferWall());

    std::size_t allocations = 0;
    int ready = 0;
    {
        engine::testing::AllocationScope scope;
        for (int i = 0; i < 60; ++i) {
            ready += ads.HasVideo() && ads.HasFull() ? 1 : 0;
            world->Step(1.0 / 60.0);
        }
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(ready, 60);
}

}  // namespace
}  // namespace Vrel
