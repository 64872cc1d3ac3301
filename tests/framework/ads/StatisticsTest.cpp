#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/TempFolder.h"
#include "framework/ads/CommonReceiver.h"
#include "framework/ads/EventReporter.h"
#include "framework/ads/SdkManager.h"
#include "framework/ads/ServerReporter.h"
#include "framework/ads/StatisticEventName.h"
#include "framework/ads/StatisticsState.h"
#include "framework/core/module/AdapterHub.h"
#include "framework/core/module/FrameworkRuntime.h"
#include "framework/core/tool/DeviceStorage.h"
#include "framework/core/util/AssemblyHelper.h"
#include "framework/support/FrameworkFixture.h"

namespace Vrel {
namespace {

// An attribution or analytics adapter that writes down what it is asked to track.
class RecordingTracker : public IStatisticSdk, public IIdSdk {
  public:
    RecordingTracker(std::string pTag, std::vector<std::string>& pCalls,
                     std::map<std::string, std::string>& pValues)
        : mTag(std::move(pTag)), mCalls(pCalls), mValues(pValues) {}
    void Init() override {}
    void TrackEvent(const std::string& pName) override { mCalls.push_back(mTag + " " + pName); }
    void TrackEvent(const std::string& pName, const std::string& pJson) override {
        mCalls.push_back(mTag + " " + pName + " " + pJson);
    }
    void TrackEvent(const std::string& pName, const std::map<std::string, std::string>& pValues) override {
        mCalls.push_back(mTag + " " + pName + " +values");
        mValues = pValues;
    }
    std::string GetId() override { return mTag + "-id"; }

  private:
    std::string mTag;
    std::vector<std::string>& mCalls;
    std::map<std::string, std::string>& mValues;
};

// A push adapter that takes tags.
class RecordingTagger : public ITagSdk {
  public:
    explicit RecordingTagger(std::vector<std::string>& pCalls) : mCalls(pCalls) {}
    void Init() override {}
    void SetTag(const std::string& pTag) override { mCalls.push_back("tag " + pTag); }

  private:
    std::vector<std::string>& mCalls;
};

std::vector<std::string> EventNames(const ServerEventData& pBatch) {
    std::vector<std::string> names;
    for (const ServerEvent& event : pBatch.events) {
        names.push_back(event.eventName);
    }
    return names;
}

class StatisticsTest : public testing::FrameworkFixture {
  protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        binding.emplace(nullptr, folder.Path(), "kq_statistics");
    }
    void TearDown() override {
        FrameworkFixture::TearDown();
        binding.reset();
    }
    void RegisterTrackers() {
        ASSERT_TRUE(AssemblyHelper::Register(
            AdapterHub::kAppsflyerModule, AdapterHub::kAppsflyerClass,
            [this] { return std::make_unique<RecordingTracker>("af", calls, afValues); }));
        ASSERT_TRUE(AssemblyHelper::Register(AdapterHub::kFirebaseModule, AdapterHub::kFirebaseClass, [this] {
            return std::make_unique<RecordingTracker>("fb", calls, fbValues);
        }));
    }
    std::filesystem::path BatchFile() const { return folder.Path() / ServerReporter::kLogFileName; }
    ServerEventData StoredBatch() const {
        return ServerEventData::FromJson(MiJSON::Deserialize(engine::ReadFile(BatchFile())));
    }

    engine::testing::TempFolder folder;
    std::optional<DeviceStorage::Binding> binding;
    std::vector<std::string> calls;
    std::map<std::string, std::string> afValues;
    std::map<std::string, std::string> fbValues;
};

// A push-opened start reports "open_from_push" (attribution and server) before the event that set
// the reporters up, once; the reporters stand in channel order and follow the channel set.
TEST_F(StatisticsTest, ReportersFollowTheChannelsInOrderAndThePushOpenGoesFirstOnce) {
    RegisterTrackers();
    LumbraApp::Init();
    FrameworkRuntime::Of().flags.pushOpen = true;

    EventReporter::Send(std::string("spin_start"));
    EXPECT_EQ(
        EventReporter::RegisteredChannels(),
        (std::vector{EventSendChannel::Appsflyer, EventSendChannel::Firebase, EventSendChannel::Server}));
    EXPECT_EQ(calls, (std::vector<std::string>{"af open_from_push +values", "af spin_start +values",
                                               "fb spin_start"}));
    ASSERT_NE(EventReporter::Server(), nullptr);
    EXPECT_EQ(EventNames(EventReporter::Server()->batch()),
              (std::vector<std::string>{"open_from_push", "spin_start"}));
    EXPECT_TRUE(afValues.empty()) << "a record made from a name carries no values";

    CommonReceiver::PushOpenHandler();
    EventReporter::Send(std::string("second"));
    EXPECT_EQ(EventNames(StoredBatch()),
              (std::vector<std::string>{"open_from_push", "spin_start", "second"}));

    EventReporter::SubSendChannel(EventSendChannel::Firebase);
    EXPECT_EQ(EventReporter::RegisteredChannels(),
              (std::vector{EventSendChannel::Appsflyer, EventSendChannel::Server}));
    EventReporter::AddSendChannel(EventSendChannel::Firebase);
    EXPECT_EQ(
        EventReporter::RegisteredChannels(),
        (std::vector{EventSendChannel::Appsflyer, EventSendChannel::Server, EventSendChannel::Firebase}));
    calls.clear();
    EventReporter::Send(EventReporter::AppsflyerArgs("analytics_only"));
    EXPECT_EQ(calls, (std::vector<std::string>{"af analytics_only +values", "fb analytics_only"}));
    EXPECT_EQ(EventReporter::Server()->batch().events.size(), 3u)
        << "channel 6 does not reach the server batch";
}

// A start that was not opened from a push sends no push-open report; with no adapters present
// only the server batch takes events.
TEST_F(StatisticsTest, WithoutAdaptersOnlyTheServerBatchTakesEvents) {
    LumbraApp::Init();
    EXPECT_EQ(LumbraApp::SDK().adapterCount(), 0u);
    EXPECT_FALSE(LumbraApp::SDK().GetAppsflyerId().has_value());
    EventReporter::Send(std::string(StatisticEventName::kRodeAdsShow));
    EXPECT_EQ(EventNames(StoredBatch()), (std::vector<std::string>{"rode_ads_show"}));
    EXPECT_EQ(StoredBatch().appsflyerId, "");
}

// The values the attribution adapter gets lose backslashes and quotes; the server batch keeps the
// text as it was, and every server event has exactly its two assets.
TEST_F(StatisticsTest, AttributionValuesAndServerEventsCarryTheRecord) {
    RegisterTrackers();
    LumbraApp::Init();
    EventReporter::SetEventerProvider([](const std::string& pName) {
        return EventerArgs(pName)
            .SetCoin("1.5")
            .SetToken("20")
            .SetResult(R"({"a":"b\\c"})")
            .SetExtra({{"k", "v"}});
    });
    EventReporter::Send(EventReporter::ServerArgs("prize"));
    EXPECT_EQ(afValues.at("originalResult"), "{a:bc}");
    EXPECT_EQ(afValues.at("assets"), R"([{"name":"dollar","value":"1.5"},{"name":"coin","value":"20"}])");
    EXPECT_EQ(afValues.at("appsflyerId"), "af-id");
    EXPECT_EQ(afValues.at("specificationVersion"), "1.0.0");
    EventReporter::SetEventerProvider(nullptr);
    EventReporter::Send(std::string("plain"));

    const ServerEventData stored = StoredBatch();
    ASSERT_EQ(stored.events.size(), 2u);
    EXPECT_EQ(stored.appsflyerId, "af-id");
    EXPECT_EQ(stored.events[0].originalResult, R"({"a":"b\\c"})");
    EXPECT_EQ(stored.events[0].extraParameters, (std::vector<ExtraParameters>{{"k", "v"}}));
    EXPECT_EQ(stored.events[0].assets, (std::vector<ExtraParameters>{{"dollar", "1.5"}, {"coin", "20"}}));
    EXPECT_EQ(stored.events[1].assets, (std::vector<ExtraParameters>{{"dollar", ""}, {"coin", ""}}));
    EXPECT_EQ(stored.events[0].subGameId, "1");
}

// The SDK module fans tracking out to the adapters that track, ignores an empty name, and answers
// the attribution adapter's id; the push slot takes tags only when its adapter does.
TEST_F(StatisticsTest, TheSdkModuleFansTrackingOutToTrackers) {
    RegisterTrackers();
    ASSERT_TRUE(AssemblyHelper::Register(AdapterHub::kOneSignalModule, AdapterHub::kOneSignalClass,
                                         [this] { return std::make_unique<RecordingTagger>(calls); }));
    LumbraApp::Init();
    SdkManager& sdk = LumbraApp::SDK();
    sdk.TrackEvent("");
    sdk.TrackEvent("", "{}");
    sdk.TrackEvent("", std::map<std::string, std::string>{});
    EXPECT_TRUE(calls.empty());
    sdk.TrackEvent("level", R"({"n":1})");
    EXPECT_EQ(calls, (std::vector<std::string>{R"(af level {"n":1})", R"(fb level {"n":1})"}));
    EXPECT_EQ(sdk.GetAppsflyerId(), "af-id");
    EXPECT_EQ(sdk.GetEvent(GameSettingNames::FireBase), AdapterHub::Firebase());
    EXPECT_EQ(sdk.GetEvent(GameSettingNames::OneSignal), nullptr);
    EXPECT_EQ(sdk.GetConversion(GameSettingNames::Appsflyer), nullptr) << "the tracker converts nothing";
    calls.clear();
    sdk.SetTag(R"({"vip":"1"})");
    EXPECT_EQ(calls, (std::vector<std::string>{R"(tag {"vip":"1"})"}));
    sdk.TrackEvent("spin");
    EXPECT_EQ(calls.size(), 3u) << "the tagger does not track";
}

// A loopback endpoint that answers the batches it gets with the replies it is given, in order.
class ScriptedEndpoint {
  public:
    ScriptedEndpoint() {
        mServer.Post("/batch", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mMutex);
            mBodies.push_back(request.body);
            const auto [status, body] = mReplies.empty() ? std::pair{200, std::string()} : mReplies.front();
            if (!mReplies.empty()) {
                mReplies.pop_front();
            }
            response.status = status;
            response.set_content(body, "application/json");
        });
        // The web client keeps its connection open; a short keep-alive lets the server stop soon.
        mServer.set_keep_alive_timeout(1);
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
    }
    ~ScriptedEndpoint() {
        mServer.stop();
        mThread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/batch"; }
    void Answer(int pStatus, std::string pBody) {
        std::lock_guard lock(mMutex);
        mReplies.emplace_back(pStatus, std::move(pBody));
    }
    std::vector<std::string> Bodies() {
        std::lock_guard lock(mMutex);
        return mBodies;
    }

  private:
    httplib::Server mServer;
    int mPort = 0;
    std::thread mThread;
    std::mutex mMutex;
    std::deque<std::pair<int, std::string>> mReplies;
    std::vector<std::string> mBodies;
};

class StatisticsSendTest : public StatisticsTest {
  protected:
    // Frames until the open send is closed; generous, since the reply comes from a real socket.
    void StepUntilClosed() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (LumbraApp::SDK().statistics().isSending && std::chrono::steady_clock::now() < until) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_FALSE(LumbraApp::SDK().statistics().isSending) << "the send never closed";
    }
    void SendEvents(int pCount) {
        for (int i = 0; i < pCount; ++i) {
            EventReporter::Send(std::string("e") + std::to_string(sent++));
        }
    }
    int sent = 0;
};

// The batch goes out at its limit; a reply that is not an "errorCode" of 0 (another code, none,
// an empty or unreadable reply, an HTTP error) keeps every event and waits for three more; events
// that arrive while a send is open join the batch afterwards; a 0 empties the batch and its file.
TEST_F(StatisticsSendTest, TheBatchIsSentAtItsLimitAndKeptUntilTheServiceTakesIt) {
    ScriptedEndpoint endpoint;
    LumbraApp::Init();
    EventReporter::SetDefaultReportUrl(endpoint.Url());
    SendEvents(19);
    Frames(3);
    EXPECT_TRUE(endpoint.Bodies().empty());

    const std::vector<std::pair<int, std::string>> refusals = {{200, ""},
                                                               {200, "<html>busy</html>"},
                                                               {200, R"({"errorCode":5})"},
                                                               {200, R"({"message":"ok"})"},
                                                               {200, R"({"errorCode":"0"})"},
                                                               {500, R"({"errorCode":0})"}};
    int limit = ServerReporter::kDefaultLimit;
    std::size_t kept = 19;
    for (const auto& [status, body] : refusals) {
        SCOPED_TRACE(std::to_string(status) + " " + body);
        endpoint.Answer(status, body);
        SendEvents(static_cast<int>(limit - kept));
        ASSERT_TRUE(LumbraApp::SDK().statistics().isSending);
        SendEvents(1);
        EXPECT_EQ(EventReporter::Server()->waiting(), 1u);
        StepUntilClosed();
        kept = static_cast<std::size_t>(limit) + 1;
        limit += 3;
        EXPECT_EQ(EventReporter::Server()->currentLimit(), limit);
        EXPECT_EQ(StoredBatch().events.size(), kept);
        EXPECT_EQ(EventReporter::Server()->batch().events.size(), kept);
    }
    const std::vector<std::string> attempts = endpoint.Bodies();
    ASSERT_EQ(attempts.size(), refusals.size());
    const ServerEventData first = ServerEventData::FromJson(MiJSON::Deserialize(attempts[0]));
    const ServerEventData second = ServerEventData::FromJson(MiJSON::Deserialize(attempts[1]));
    EXPECT_EQ(first.events.size(), 20u);
    EXPECT_EQ(EventNames(second).front(), "e0") << "a refused batch is sent again whole";
    EXPECT_NE(first.requestId, second.requestId);

    endpoint.Answer(200, R"({"errorCode":0})");
    SendEvents(static_cast<int>(limit - kept));
    SendEvents(2);
    StepUntilClosed();
    EXPECT_EQ(EventReporter::Server()->currentLimit(), ServerReporter::kDefaultLimit);
    EXPECT_EQ(EventNames(StoredBatch()),
              (std::vector<std::string>{"e" + std::to_string(sent - 2), "e" + std::to_string(sent - 1)}))
        << "only the events that waited for the reply remain";
}

// Taking the server channel away while its batch is on the way closes the send: the fresh
// reporter that comes back with the channel reads the batch from its file and sends it.
TEST_F(StatisticsSendTest, AServerReporterRemovedDuringASendLeavesNoSendOpen) {
    ScriptedEndpoint endpoint;
    LumbraApp::Init();
    EventReporter::SetDefaultReportUrl(endpoint.Url());
    SendEvents(ServerReporter::kDefaultLimit);
    ASSERT_TRUE(LumbraApp::SDK().statistics().isSending);
    EventReporter::SubSendChannel(EventSendChannel::Server);
    EXPECT_FALSE(LumbraApp::SDK().statistics().isSending);
    // The request already made still arrives; its reply reaches nobody.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (endpoint.Bodies().empty() && std::chrono::steady_clock::now() < until) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Frames(10);

    endpoint.Answer(200, R"({"errorCode":0})");
    EventReporter::AddSendChannel(EventSendChannel::Server);
    ASSERT_NE(EventReporter::Server(), nullptr);
    EXPECT_EQ(EventReporter::Server()->batch().events.size(), 20u);
    SendEvents(1);
    ASSERT_TRUE(LumbraApp::SDK().statistics().isSending);
    StepUntilClosed();
    EXPECT_TRUE(StoredBatch().events.empty());
    EXPECT_EQ(ServerEventData::FromJson(MiJSON::Deserialize(endpoint.Bodies().back())).events.size(), 21u);
}

// With no address the batch is never sent and keeps the newest events up to its cap, in memory
// and in its file, which the next run reads back.
TEST_F(StatisticsSendTest, WithoutAnAddressTheBatchKeepsTheNewestEventsUpToItsCap) {
    LumbraApp::Init();
    engine::ScopedLogCapture log;
    SendEvents(static_cast<int>(ServerReporter::kMaxEvents) + 20);
    Frames(2);
    EXPECT_FALSE(LumbraApp::SDK().statistics().isSending);
    const ServerEventData stored = StoredBatch();
    ASSERT_EQ(stored.events.size(), ServerReporter::kMaxEvents);
    EXPECT_EQ(stored.events.front().eventName, "e20");
    EXPECT_EQ(stored.events.back().eventName, "e" + std::to_string(sent - 1));
    EXPECT_TRUE(log.Contains("statistics batch is full (200 events)"));

    ServerReporter nextRun;
    nextRun.Init();
    EXPECT_EQ(EventNames(nextRun.batch()), EventNames(stored));
}

// An unreadable batch file is logged, kept aside, and the batch starts empty.
TEST_F(StatisticsSendTest, AnUnreadableBatchFileIsKeptAsideAndTheBatchStartsEmpty) {
    engine::WriteFileAtomic(BatchFile(), R"({"appId":"1","events":[{"eventName":7}]})");
    LumbraApp::Init();
    engine::ScopedLogCapture log;
    SendEvents(1);
    EXPECT_TRUE(log.Contains("statistics batch o_g_l_1_a does not read"));
    EXPECT_EQ(engine::ReadFile(folder.Path() / "o_g_l_1_a.damaged"),
              R"({"appId":"1","events":[{"eventName":7}]})");
    EXPECT_EQ(EventNames(StoredBatch()), (std::vector<std::string>{"e0"}));
}

}  // namespace
}  // namespace Vrel
