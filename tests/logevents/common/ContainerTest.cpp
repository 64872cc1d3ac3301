/*
 * Tests service registration at three levels: a DependencyContainer of its own, the process-wide
 * IocContainer in front of one, and BrevonBase, which looks up its logger and storage there. The
 * services are compared by pointer or address, which shows that the very instance registered comes
 * back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "logevents/MemoryLocalStorage.h"
#include "logevents/common/BrevonBase.h"
#include "logevents/common/DependencyContainer.h"
#include "logevents/common/EngineLogger.h"
#include "logevents/common/IocContainer.h"

namespace QuorexCloud {
namespace {

struct IGreeter {
    virtual ~IGreeter() = default;
    virtual int Id() const = 0;
};
struct Greeter : IGreeter {
    explicit Greeter(int id) : id(id) {}
    int Id() const override { return id; }
    // Tells one registered instance from another.
    int id;
};

// Restores "no container" after each test so tests do not see each other's registrations.
class IocContainerTest : public testing::Test {
  protected:
    void TearDown() override { IocContainer::SetContainer(nullptr); }
};

TEST(DependencyContainerTest, ResolvesByServiceTypeAndBuildStartsOver) {
    DependencyContainer container;
    // Build on a new container leaves it empty. The second call below shows that it also drops
    // what was registered.
    container.Build();
    EXPECT_EQ(container.Resolve<IGreeter>(), nullptr);

    auto first = std::make_shared<Greeter>(1);
    container.RegisterInstance<IGreeter, Greeter>(first, "ignored");
    EXPECT_EQ(container.Resolve<IGreeter>(), first);
    EXPECT_EQ(container.Resolve<Greeter>(), nullptr) << "bound as the service, not the implementer";

    container.RegisterInstance<IGreeter, Greeter>(std::make_shared<Greeter>(2));
    EXPECT_EQ(container.Resolve<IGreeter>()->Id(), 2) << "a later registration replaces the earlier";

    container.Build();
    EXPECT_EQ(container.Resolve<IGreeter>(), nullptr);
}

TEST_F(IocContainerTest, WithoutAContainerRegistrationIsIgnoredAndResolutionGivesNull) {
    IocContainer::RegisterInstance<IGreeter, Greeter>(std::make_shared<Greeter>(1));
    EXPECT_EQ(IocContainer::Resolve<IGreeter>(), nullptr);

    IocContainer::SetContainer(std::make_shared<DependencyContainer>());
    EXPECT_EQ(IocContainer::Resolve<IGreeter>(), nullptr) << "the earlier registration went nowhere";
    IocContainer::RegisterInstance<IGreeter, Greeter>(std::make_shared<Greeter>(3));
    EXPECT_EQ(IocContainer::Resolve<IGreeter>()->Id(), 3);
}

// Makes the base's lookups callable from a test. Each call asks again, so a test can change the
// container between two calls.
class LoggingObject : public BrevonBase {
  public:
    ILogger& CurrentLogger() { return Logger(); }
    std::shared_ptr<ILocalStorage> CurrentStorage() { return LocalStorage(); }
};

TEST_F(IocContainerTest, BaseFallsBackToSilenceAndFindsALoggerRegisteredLater) {
    LoggingObject object;
    // Kept as a reference so that later lookups can be compared with it by address. Without a
    // container the base still gives a usable logger, so callers need no null check.
    ILogger& silent = object.CurrentLogger();
    silent.LogError("nobody hears this");

    IocContainer::SetContainer(std::make_shared<DependencyContainer>());
    EXPECT_EQ(&object.CurrentLogger(), &silent) << "still nothing registered";

    auto logger = std::make_shared<EngineLogger>();
    IocContainer::RegisterInstance<ILogger, EngineLogger>(logger);
    EXPECT_EQ(&object.CurrentLogger(), logger.get());

    // With the container gone a new lookup could not find the logger, so the same address can only
    // come from the object itself.
    IocContainer::SetContainer(nullptr);
    EXPECT_EQ(&object.CurrentLogger(), logger.get()) << "a found logger is kept";
}

TEST_F(IocContainerTest, BaseFindsStorageOnceItIsRegisteredAndKeepsIt) {
    LoggingObject object;
    EXPECT_EQ(object.CurrentStorage(), nullptr);

    IocContainer::SetContainer(std::make_shared<DependencyContainer>());
    // A null answer is not remembered, or the storage registered next would never be found.
    EXPECT_EQ(object.CurrentStorage(), nullptr);
    auto storage = std::make_shared<testing_support::MemoryLocalStorage>();
    IocContainer::RegisterInstance<ILocalStorage, testing_support::MemoryLocalStorage>(storage);
    EXPECT_EQ(object.CurrentStorage(), storage);

    // This replaces the registration in the container, but the object already holds the first
    // storage.
    IocContainer::RegisterInstance<ILocalStorage, testing_support::MemoryLocalStorage>(
        std::make_shared<testing_support::MemoryLocalStorage>());
    EXPECT_EQ(object.CurrentStorage(), storage) << "a found storage is kept";
}

}  // namespace
}  // namespace QuorexCloud
