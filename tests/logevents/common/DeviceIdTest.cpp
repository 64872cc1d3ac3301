/*
 * Tests where DeviceIdProvider takes its id from: the advertising id source if it gives one,
 * otherwise an identifier kept in local storage. The fixture registers a logger and an in-memory
 * storage, which the providers reach through IocContainer. The asynchronous calls are driven by
 * AwaitNow, or by Start and a Gate when two must overlap.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "logevents/MemoryLocalStorage.h"
#include "logevents/TaskTestSupport.h"
#include "logevents/common/BrevonApplication.h"
#include "logevents/common/DependencyContainer.h"
#include "logevents/common/DeviceIdProvider.h"
#include "logevents/common/EngineLogger.h"
#include "logevents/common/IocContainer.h"

namespace QuorexCloud {
namespace {

using namespace testing_support;

class DeviceIdTest : public testing::Test {
  protected:
    void SetUp() override {
        IocContainer::SetContainer(std::make_shared<DependencyContainer>());
        IocContainer::RegisterInstance<ILogger, EngineLogger>(std::make_shared<EngineLogger>());
        IocContainer::RegisterInstance<ILocalStorage, MemoryLocalStorage>(storage);
    }
    void TearDown() override { IocContainer::SetContainer(nullptr); }

    std::string DeviceId(DeviceIdProvider& provider) { return AwaitNow<std::string>(provider.GetDeviceId()); }

    // Created anew for each test, so no identifier is carried over. Providers within one test
    // share it, as successive runs of the game would.
    std::shared_ptr<MemoryLocalStorage> storage = std::make_shared<MemoryLocalStorage>();
};

TEST_F(DeviceIdTest, TheAdvertisingIdIsUsedAndAskedForOnlyOnce) {
    int asked = 0;
    DeviceIdProvider provider;
    provider.SetAdvertisingIdSource([&asked]() -> engine::Task<std::string> {
        ++asked;
        co_return "ad-id-1";
    });

    EXPECT_EQ(DeviceId(provider), "ad-id-1");
    EXPECT_EQ(DeviceId(provider), "ad-id-1");
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(storage->texts.empty()) << "no unique identifier is needed";
}

TEST_F(DeviceIdTest, WithoutAnAdvertisingIdAStoredUniqueIdentifierServesAndStaysStable) {
    engine::ScopedLogCapture capture;
    DeviceIdProvider none;
    DeviceIdProvider empty;
    empty.SetAdvertisingIdSource([]() -> engine::Task<std::string> { co_return ""; });
    DeviceIdProvider refused;
    refused.SetAdvertisingIdSource([]() -> engine::Task<std::string> {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
        // exception therefore arises inside the task and not in the call that creates it.
        throw std::runtime_error("tracking refused");
        co_return "";
    });

    const std::string first = DeviceId(none);
    // The form of a random version 4 UUID: the third group starts with 4 and the fourth with 8, 9,
    // a or b.
    EXPECT_TRUE(std::regex_match(
        first, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << first;
    EXPECT_EQ(storage->saves, 1);
    EXPECT_EQ(DeviceId(empty), first) << "a later run finds the stored identifier";
    EXPECT_EQ(DeviceId(refused), first);
    EXPECT_TRUE(capture.Contains("Advertising id unavailable: tracking refused"));
}

TEST_F(DeviceIdTest, TheFirstAnswerWinsWhenTwoCallsOverlap) {
    Gate gate;
    int asked = 0;
    DeviceIdProvider provider;
    provider.SetAdvertisingIdSource([&]() -> engine::Task<std::string> {
        // The number is fixed before the wait, so each waiting call keeps its own answer.
        const int call = ++asked;
        co_await gate.Wait();
        co_return "ad-" + std::to_string(call);
    });

    auto first = Start<std::string>(provider.GetDeviceId());
    auto second = Start<std::string>(provider.GetDeviceId());
    // The waiting coroutines resume in the order they arrived, so "ad-1" is ready first and the
    // second caller must get it too.
    gate.Open();

    ASSERT_TRUE(first->done && second->done);
    EXPECT_EQ(*first->value, "ad-1");
    EXPECT_EQ(*second->value, "ad-1");
    EXPECT_EQ(DeviceId(provider), "ad-1");
}

TEST(BrevonApplicationTest, ThisDesktopBuildIsNotOneOfTheNamedPlatforms) {
    EXPECT_EQ(BrevonApplication::PlatfromName(), "Others");
}

}  // namespace
}  // namespace QuorexCloud
