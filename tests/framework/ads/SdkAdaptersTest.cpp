/*
 * Runs the push and crash adapters on temporary folders and checks what the framework gets from
 * them: events, log lines, the push-open flag and files. Some tests register an adapter and let
 * LumbraApp::Init create it, as a launch does; others build one directly to control what it starts
 * from. The push user id is reported from the world's frames, so those tests step before they read
 * it. Listeners and log captures are set up before the adapter starts, or its first reports would
 * be missed.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/TempFolder.h"
#include "engine/support/AllocationCounter.h"
#include "framework/ads/SdkAdapters.h"
#include "framework/ads/SdkManager.h"
#include "framework/ads/TLBuglyAdapter.h"
#include "framework/ads/TLOneSignalAdapter.h"
#include "framework/core/event/EventManager.h"
#include "framework/core/module/AdapterHub.h"
#include "framework/core/module/EventId.h"
#include "framework/core/module/FrameworkRuntime.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/setting/SettingManager.h"
#include "framework/core/util/AssemblyHelper.h"
#include "framework/support/FrameworkFixture.h"

namespace Vrel {
namespace {

// Reports each notification as shown without putting anything on the desktop.
class QuietNotifier : public sdk::push::DesktopNotifier {
  public:
    bool Show(const sdk::push::Notification&) override { return true; }
};

std::unique_ptr<sdk::push::PushClient> ClientOn(const std::filesystem::path& pDataDir) {
    sdk::push::PushClientOptions options;
    options.dataDir = pDataDir;
    options.notifier = std::make_unique<QuietNotifier>();
    // The options own the notifier through a unique pointer, so they can be moved into the client
    // but not copied.
    return std::make_unique<sdk::push::PushClient>(std::move(options));
}

class SdkAdaptersTest : public testing::FrameworkFixture {
  protected:
    // Keeps the push user ids the SDK module re-raises.
    void WatchReRaisedUserIds() {
        // The handler writes to the fixture and has to be added before LumbraApp::Init, so that
        // the id reported after launch is heard.
        LumbraApp::SDK().onReceiveOneSignalUserId +=
            LuGameAction<std::string>([this](const std::string& pId) { reRaised.push_back(pId); });
    }

    engine::testing::TempFolder folder;
    std::vector<std::string> reRaised;
};

// Started by the SDK module at launch with the setting's id, the push adapter reports the user id
// (re-raised by the SDK module) and an opened notification, which marks the run as opened from a
// push. Its log lines carry no user id.
TEST_F(SdkAdaptersTest, ThePushAdapterTurnsCallbacksIntoFrameworkEvents) {
    // Set by the factory below, so a value other than null also proves that the factory ran. The
    // adapter owns the client; this pointer is good only while the framework keeps the adapter.
    sdk::push::PushClient* client = nullptr;
    ASSERT_TRUE(AssemblyHelper::Register(AdapterHub::kOneSignalModule, AdapterHub::kOneSignalClass, [&] {
        auto adapter = std::make_unique<TLOneSignalAdapter>(folder.Path(), ClientOn(folder.Path()));
        client = &adapter->client();
        return adapter;
    }));
    engine::ScopedLogCapture log;
    WatchReRaisedUserIds();
    LumbraApp::Init();
    ASSERT_NE(client, nullptr) << "the SDK module did not create the adapter";
    Frames(2);
    ASSERT_EQ(reRaised.size(), 1u);
    EXPECT_EQ(reRaised[0], client->UserId());
    // Only the first four characters are logged: an id of "abcdef" would appear as "abcd***".
    EXPECT_TRUE(log.Contains(
        "TLOneSignal SUBSCRIPTION stateChanges.to.userId: " + client->UserId().substr(0, 4) + "***"));
    EXPECT_FALSE(log.Contains(client->UserId()));

    // Read before the notification is opened, so that the later true can be credited to this run.
    EXPECT_FALSE(FrameworkRuntime::Of().flags.pushOpen);
    client->Arrive({"n1", "Spins", "Your spins are full", {{"screen", "slots"}}});
    EXPECT_TRUE(log.Contains("GameControllerExample:HandleNotificationReceived: Your spins are full"));
    EXPECT_TRUE(log.Contains("displayType: Notification"));
    EXPECT_TRUE(log.Contains(
        "[HandleNotificationReceived] message Your spins are full, additionalData: {\"screen\":\"slots\"}"));
    // Opens the notification by the id it arrived with.
    ASSERT_TRUE(client->Open("n1"));
    EXPECT_TRUE(log.Contains("GameControllerExample:HandleNotificationOpened: Your spins are full"));
    EXPECT_TRUE(FrameworkRuntime::Of().flags.pushOpen);
    client->ClickInAppMessage({"claim", ""});
    EXPECT_TRUE(log.Contains("In-App Message opened with action.clickName claim"));
    client->SetEmail("player@example.com");
    EXPECT_TRUE(log.Contains("TLOneSignal EMAIL stateChanges.to.status: "));
    // An address keeps its first letter and its domain; the rest of the name is masked.
    EXPECT_TRUE(log.Contains(", p***@example.com"));
    EXPECT_FALSE(log.Contains("player@example.com"));
}

// The push SDK is pumped every frame; with nothing due that costs no allocation.
TEST_F(SdkAdaptersTest, PumpingThePushSdkEachFrameAllocatesNothing) {
    sdk::push::PushClient* client = nullptr;
    ASSERT_TRUE(AssemblyHelper::Register(AdapterHub::kOneSignalModule, AdapterHub::kOneSignalClass, [&] {
        auto adapter = std::make_unique<TLOneSignalAdapter>(folder.Path(), ClientOn(folder.Path()));
        client = &adapter->client();
        return adapter;
    }));
    LumbraApp::Init();
    ASSERT_NE(client, nullptr);
    // Lets the work of starting up, including the user id, finish before anything is measured.
    world->Step(1);
    // Due in 86400 s, one day, so it stays pending but not due while the frames are measured. The
    // step after it absorbs the cost of scheduling.
    client->ScheduleIn({"tomorrow", "Spins", "Your spins are full", nullptr}, 86400);
    world->Step(1);
    std::size_t allocations = 0;
    {
        engine::testing::AllocationScope scope;
        world->Step(1);
        // The count is copied out inside the scope, so allocations by the test's own checks are
        // not included.
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_FALSE(client->UserId().empty()) << "the frames did pump the client";
}

// Only a push user id longer than 5 characters is dispatched as kReceiveOneSignalUserId.
TEST_F(SdkAdaptersTest, OnlyUserIdsLongerThanFiveCharactersAreDispatched) {
    LumbraApp::Init();
    // Five and six characters, the two sides of the limit.
    for (const auto& [stored, dispatched] :
         {std::pair<std::string, bool>{"12345", false}, {"123456", true}}) {
        SCOPED_TRACE(stored);
        engine::testing::TempFolder data;
        // Written before the client is built, so the client takes this id from its stored state.
        engine::WriteFileAtomic(data / "push/state.json",
                                R"({"userId": ")" + stored + R"(", "tags": {}, "opened": []})");
        std::vector<std::string> heard;
        ModuleHub::Event().Add(
            EventId::kReceiveOneSignalUserId,
            LuGameAction<std::string>([&](const std::string& pId) { heard.push_back(pId); }));
        {
            // The inner block ends the adapter and its client before the folder they work in is
            // removed.
            TLOneSignalAdapter adapter(data.Path(), ClientOn(data.Path()));
            adapter.Init();
            Frames(1);
            EXPECT_EQ(adapter.client().UserId(), stored);
        }
        EXPECT_EQ(heard, dispatched ? std::vector<std::string>{stored} : std::vector<std::string>{});
        // The handler refers to a vector that ends with this round, so it must not stay registered
        // for the next one.
        ModuleHub::Event().Delete(EventId::kReceiveOneSignalUserId);
    }
}

TEST_F(SdkAdaptersTest, SetTagSendsAJsonObjectsValuesAsText) {
    TLOneSignalAdapter adapter({}, ClientOn({}));
    adapter.SetTag(R"({"level": "3", "coins": 120, "vip": true})");
    // Numbers and booleans become their JSON text, while a string loses its quotes. The map sorts
    // by key, so the order in the source text does not matter.
    const std::map<std::string, std::string> expected{{"coins", "120"}, {"level", "3"}, {"vip", "true"}};
    EXPECT_EQ(adapter.client().Tags(), expected);
    for (const char* notAnObject : {"[1, 2]", "not json", "", "\"text\""}) {
        adapter.SetTag(notAnObject);
        EXPECT_EQ(adapter.client().Tags(), expected)
            << notAnObject << " sends an empty map, which changes nothing";
    }
}

// Registered by the program, the crash adapter is started at launch: the report an earlier run
// left is sent and the handler stays installed until the framework lets go of the adapter.
TEST_F(SdkAdaptersTest, TheCrashAdapterSendsEarlierReportsAndHoldsTheHandler) {
    // Signal handlers belong to the whole process, so the one in place beforehand is kept for
    // comparison.
    struct sigaction before {};
    ::sigaction(SIGSEGV, nullptr, &before);
    // The report has to be on disk before the launch, because the adapter sends what it finds when
    // it starts.
    engine::WriteFileAtomic(
        folder / "crash/pending/crash-7-1798000000000.report",
        "lumbra-crash-report 1\napp: a\nbuild: b\nsignal: 11 SIGSEGV\ntime: 1798000000000\n"
        "pid: 7\naddress: 0x0\nbacktrace:\n./lumbra(+0x10)[0x10]\nend\n");
    RegisterSdkAdapters(folder.Path());
    LumbraApp::Init();
    auto* adapter = dynamic_cast<TLBuglyAdapter*>(AdapterHub::Bugly());
    ASSERT_NE(adapter, nullptr);
    ASSERT_NE(adapter->reporter(), nullptr);
    EXPECT_TRUE(adapter->reporter()->HandlerInstalled());
    EXPECT_TRUE(std::filesystem::exists(folder / "crash/sent/crash-7-1798000000000.report"));
    struct sigaction during {};
    ::sigaction(SIGSEGV, nullptr, &during);
    // On Linux this field shares its storage with the plain handler, so the comparison also works
    // when the earlier handler was the default one.
    EXPECT_NE(during.sa_sigaction, before.sa_sigaction);

    // Letting go of the adapter puts the earlier handler back. It also ends the adapter's life, so
    // the pointer above must not be used from here on.
    AdapterHub::Reset();
    struct sigaction after {};
    ::sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
}

// A crash adapter that cannot start logs why, through the framework's error line.
TEST_F(SdkAdaptersTest, ACrashAdapterWithoutAnIdLogsTheFailure) {
    // The settings carry no app id, which is what makes the start fail.
    LumbraApp::Setting().Load(R"({"game": {}, "allSetting": []})", "test settings");
    engine::ScopedLogCapture log;
    TLBuglyAdapter adapter(folder.Path());
    adapter.Init();
    // The failed start does not throw; it shows as a null reporter and an error line.
    EXPECT_EQ(adapter.reporter(), nullptr);
    bool logged = false;
    // The lines are walked one by one because the level has to match as well as the text: the same
    // words logged as a warning would not do.
    for (const auto& line : log.Lines()) {
        logged =
            logged || (line.level == engine::LogLevel::Error &&
                       line.text.find("crash reporter: the app id must be 1 to 128") != std::string::npos);
    }
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace Vrel
