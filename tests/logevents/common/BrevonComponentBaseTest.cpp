/*
 * Runs a component for one frame without a registered logger and for one frame with it, and reads
 * the captured log lines after each.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "logevents/common/BrevonComponentBase.h"
#include "logevents/common/DependencyContainer.h"
#include "logevents/common/EngineLogger.h"
#include "logevents/common/IocContainer.h"

namespace QuorexCloud {
namespace {

class Receiver : public BrevonComponentBase {
  public:
    using BrevonComponentBase::BrevonComponentBase;
    // The counter goes up even while the message goes nowhere, so the first line heard is "frame
    // 2" and "frame 1" is lost, not held back.
    void Update() override { Logger().LogWarning("frame {0}", ++frames); }
    int frames = 0;
};

TEST(BrevonComponentBaseTest, AComponentLogsOnceALoggerIsRegisteredEvenIfItWasCreatedBefore) {
    engine::ScopedLogCapture capture;
    engine::World world;
    world.CreateObject("Receiver").AddComponent<Receiver>();

    world.RunFrame(engine::World::kDefaultFrameSeconds);
    EXPECT_TRUE(capture.Lines().empty());

    IocContainer::SetContainer(std::make_shared<DependencyContainer>());
    IocContainer::RegisterInstance<ILogger, EngineLogger>(std::make_shared<EngineLogger>());
    world.RunFrame(engine::World::kDefaultFrameSeconds);
    // The container is shared by the whole process, so it is taken away before other tests run.
    IocContainer::SetContainer(nullptr);

    EXPECT_TRUE(capture.Contains("frame 2"));
    EXPECT_FALSE(capture.Contains("frame 1"));
}

}  // namespace
}  // namespace QuorexCloud
