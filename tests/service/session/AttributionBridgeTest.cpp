/*
 * Tests the path from an attribution SDK's conversion data to a session's organic flag, and from
 * the session's events back to the SDK. InitAppsFlyer registers a listener, starts the SDK,
 * applies the verdict and binds the SDK's device id to the account; UseAppsFlyerLogEvent then
 * forwards events with chosen session values added. A scripted SDK stands at one end and the
 * reference service at the other, so both sides can be inspected. The session needs an account
 * first, so each test waits for a successful start before attribution begins.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "logevents/attribution/AppsFlyerConversionData.h"
#include "logevents/pipeline/LogEventReporter.h"
#include "server/ServiceStore.h"
#include "service/attribution/AppsFlyerQuorexExtensions.h"
#include "service/support/ServiceRun.h"

namespace QuorexCloud {
namespace {

// The SDK as the bridge sees it: answers a start with the conversion data it is given.
class ScriptedAttributionSdk : public IAttributionSdk {
  public:
    // The parameter hides the field of the same name, so the move takes from the parameter.
    explicit ScriptedAttributionSdk(std::string conversionData) : conversionData(std::move(conversionData)) {}
    // Keeps only a plain pointer to the listener and does not own it; the listener has to live
    // until it is removed or replaced.
    void InitSdk(const std::string& key, const std::string&, IConversionDataListener& target) override {
        ++inits;
        devKey = key;
        listener = &target;
    }
    // Clears the pointer only for the listener now registered, so a late removal by an earlier one
    // cannot disconnect its successor.
    void RemoveListener(IConversionDataListener& target) override {
        if (listener == &target) {
            listener = nullptr;
        }
    }
    // Answers inside the call itself, so the bridge has to cope with conversion data arriving
    // before StartSdk returns. Without a listener, nothing happens.
    void StartSdk() override {
        if (listener != nullptr) {
            listener->onConversionDataSuccess(conversionData);
        }
    }
    std::string GetAppsFlyerId() override { return "1700000000000-1234567"; }
    void SetCustomerUserId(const std::string& id) override { customerUserId = id; }
    void SendEvent(const std::string& name, const EventParameters& parameters) override {
        sent.push_back({name, parameters});
    }

    std::string conversionData;
    int inits = 0;
    std::string devKey;
    std::string customerUserId;
    IConversionDataListener* listener = nullptr;
    std::vector<std::pair<std::string, EventParameters>> sent;
};

TEST(AttributionConversion, TheStatusDecidesTheOrganicVerdictAndBadTextStillArrives) {
    struct Case {
        std::string text;
        bool organic;
        bool parsed;
    };
    // Only the text "Non-organic", in whatever case, makes a conversion paid; a missing or numeric
    // status counts as organic. Valid JSON that is not an object, such as [1,2], counts as
    // unparsed just like broken text.
    const std::vector<Case> cases{
        {R"({"af_status":"Non-organic","media_source":"x"})", false, true},
        {R"({"af_status":"NON-ORGANIC"})", false, true},
        {R"({"af_status":"Organic"})", true, true},
        {R"({"media_source":"x"})", true, true},
        {R"({"af_status":7})", true, true},
        {"not json", true, false},
        {"[1,2]", true, false},
        {std::string(40, '[') + std::string(40, ']'), true, false},
    };
    for (const Case& c : cases) {
        std::string error;
        const ConversionData data = AppsFlyerConversionData::Parse(c.text, error);
        EXPECT_EQ(AppsFlyerQuorexExtensions::IsOrganicConversion(data), c.organic) << c.text;
        EXPECT_EQ(error.empty(), c.parsed) << c.text;
        // The raw text is kept under "Original" in each case, and after a failed parse it is the
        // only entry.
        EXPECT_EQ(data.at("Original"), c.text);
        if (!c.parsed) {
            EXPECT_EQ(data.size(), 1u) << c.text;
        }
    }
}

TEST(AttributionBridge, ConversionDataSetsTheFlagBindsTheDeviceIdAndEventsReachTheSdk) {
    auto service = StartReferenceService();
    DeviceFolder folder;
    {
        ServiceRun run(folder, service->BaseUrl(), "device-attribution");
        run.StartInit(R"({"ControlDataVersion":1})");
        ASSERT_TRUE(run.WaitForSuccess());
        Quorex& quorex = run.Session();
        const std::string accountId = run.Successes[0];
        // Starts from the opposite verdict, so the false seen later can only come from the
        // conversion data.
        quorex.SetIsOrganic(true);

        auto sdk = std::make_shared<ScriptedAttributionSdk>(R"({"af_status":"Non-organic"})");
        std::vector<std::string> delivered;
        // A caller's callback that throws must not be answered with the "Original"-only map, which
        // reads as organic.
        auto start = AppsFlyerQuorexExtensions::InitAppsFlyer(quorex, sdk, "abcdefghijklmnopqrstuv", "",
                                                              [&](const ConversionData& data) {
                                                                  // Recorded before the throw, so a second delivery
                                                                  // would show in the count even though each call
                                                                  // fails.
                                                                  delivered.push_back(data.dump());
                                                                  throw std::runtime_error("caller failed");
                                                              });
        ASSERT_TRUE(run.StepUntil([&] { return start.IsCompleted(); }, 10.0));
        start.Result();
        EXPECT_TRUE(AppsFlyerQuorexExtensions::IsInited(quorex));
        EXPECT_EQ(delivered.size(), 1u);
        EXPECT_FALSE(quorex.IsOrganic());
        EXPECT_EQ(sdk->customerUserId, accountId);
        EXPECT_EQ(sdk->devKey, "abcdefghijklmnopqrstuv");
        // Asks the service's own store, which shows that the binding arrived there and was not
        // merely noted in the session.
        EXPECT_TRUE(service->Store().IsBound(accountId, "Appsflyer").bound);

        // A second call on the same session completes without another InitSdk.
        auto again = AppsFlyerQuorexExtensions::InitAppsFlyer(quorex, sdk, "abcdefghijklmnopqrstuv");
        ASSERT_TRUE(run.StepUntil([&] { return again.IsCompleted(); }, 1.0));
        EXPECT_EQ(sdk->inits, 1) << "the SDK starts once per session";

        AppsFlyerQuorexExtensions::UseAppsFlyerLogEvent(quorex, sdk, {"organic"});
        sdk->sent.clear();  // the replay of the events so far
        quorex.LogEvent("spin_7");
        ASSERT_TRUE(run.StepUntil([&] { return !sdk->sent.empty(); }, 1.0));
        EXPECT_EQ(sdk->sent[0].first, "spin_7");
        // The event was logged without parameters, so this one entry comes from the names given to
        // UseAppsFlyerLogEvent. The flag travels as text.
        EXPECT_EQ(sdk->sent[0].second, (EventParameters{{"organic", "false"}}));
    }

    // The verdict is kept in the record: the next start reads it before any attribution.
    ServiceRun next(folder, service->BaseUrl(), "device-attribution");
    next.StartInit(R"({"ControlDataVersion":1})");
    ASSERT_TRUE(next.WaitForSuccess());
    EXPECT_FALSE(next.Session().IsOrganic());
}

// Two sessions one after the other in one process (two devices), each told its own verdict by
// attribution: the second one's flag, its events' "organic" and its reported user info follow
// its verdict, not the first session's. The service calls every new player organic, so only
// attribution can make the second one paid.
TEST(AttributionBridge, ASecondSessionInTheProcessFollowsItsOwnVerdict) {
    auto service = StartReferenceService(
        0, [](lumbra::server::ServiceSettings& settings) { settings.newPlayersOrganic = true; });
    struct Session {
        const char* device;
        const char* conversionData;
        bool organic;
    };
    // The organic session goes first, so a verdict left over in the process would turn the second
    // one's expected false into true.
    const Session sessions[] = {{"device-first", R"({"af_status":"Organic"})", true},
                                {"device-second", R"({"af_status":"Non-organic"})", false}};
    for (const Session& session : sessions) {
        SCOPED_TRACE(session.device);
        // A folder of its own for each session, so nothing can pass from one to the next through
        // stored settings.
        DeviceFolder folder;
        ServiceRun run(folder, service->BaseUrl(), session.device);
        run.StartInit(R"({"ControlDataVersion":1})");
        ASSERT_TRUE(run.WaitForSuccess());
        Quorex& quorex = run.Session();
        const std::string accountId = run.Successes[0];
        EXPECT_FALSE(AppsFlyerQuorexExtensions::IsInited(quorex)) << "not started by an earlier session";

        auto sdk = std::make_shared<ScriptedAttributionSdk>(session.conversionData);
        auto start = AppsFlyerQuorexExtensions::InitAppsFlyer(quorex, sdk, "abcdefghijklmnopqrstuv");
        ASSERT_TRUE(run.StepUntil([&] { return start.IsCompleted(); }, 10.0));
        start.Result();
        EXPECT_EQ(sdk->inits, 1);
        EXPECT_EQ(sdk->customerUserId, accountId);
        EXPECT_TRUE(service->Store().IsBound(accountId, "Appsflyer").bound);
        EXPECT_EQ(quorex.IsOrganic(), session.organic);

        AppsFlyerQuorexExtensions::UseAppsFlyerLogEvent(quorex, sdk, {"organic"});
        // Drops the replay of earlier events, so the first entry afterwards belongs to spin_1.
        sdk->sent.clear();
        quorex.LogEvent("spin_1");
        ASSERT_TRUE(run.StepUntil([&] { return !sdk->sent.empty(); }, 1.0));
        EXPECT_EQ(sdk->sent[0].second, (EventParameters{{"organic", session.organic ? "true" : "false"}}));

        // User info reaches the service some time after the verdict, so the wait allows 16 s, and
        // the value is read only once it exists.
        ASSERT_TRUE(run.StepUntil([&] { return service->Store().UserInfo(accountId).has_value(); }, 16.0));
        EXPECT_EQ(service->Store().UserInfo(accountId)->isOrganic, session.organic);
    }
}

}  // namespace
}  // namespace QuorexCloud
