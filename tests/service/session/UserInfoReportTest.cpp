/*
 * Checks what a session keeps on the device about a player and what its periodic report brings to
 * the service. Balances, behaviour counters and daily statistics change through session calls, and
 * the report carries them about 15 s of virtual time later. The tests then read the service's
 * store directly and compare it with the calls made. Each test ends with a second session on the
 * same folder, which is never started and so can answer only from stored data.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "logevents/pipeline/EventReporterAbstract.h"
#include "logevents/pipeline/LogEventReporter.h"
#include "server/ServiceStore.h"
#include "service/json/JsonFields.h"
#include "service/support/ServiceRun.h"

namespace QuorexCloud {
namespace {

// Keeps only the names and drops the parameters, which is enough to count announcements and see
// their order.
class AssetEventRecorder : public EventReporterAbstract {
  public:
    std::string Name() const override { return "AssetEventRecorder"; }
    std::vector<std::string> names;

  protected:
    engine::Task<void> LogEventInternal(std::string name, EventParametersPtr) override {
        names.push_back(std::move(name));
        co_return;
    }
};

template <class T>
T UserInfoAwait(ServiceRun& run, engine::Task<T> task) {
    // The task moves on only while the run is stepped. EXPECT is used because ASSERT cannot stand
    // in a function that returns a value.
    EXPECT_TRUE(run.StepUntil([&] { return task.IsCompleted(); }, 10.0));
    return task.Result();
}

// Two thresholds for one asset: a balance of 150 passes 100 and stays below 5000, so a single
// event is due.
constexpr const char* kCoinEvents = R"([{"AssetCode":"coin","EventName":"coin_reach","Values":[100,5000]}])";

// The test service's configuration with asset thresholds, in a file of the device folder.
std::string ConfigWithThresholds(const DeviceFolder& folder) {
    std::ifstream in(std::string(LUMBRA_SOURCE_DIR) + "/tests/service/data/service_config.json");
    // The ordered type keeps the members in the order of the file when it is written out again.
    nlohmann::ordered_json config = nlohmann::ordered_json::parse(in);
    config["AssetChangedEvents"] = nlohmann::ordered_json::parse(kCoinEvents);
    const std::string path = (folder.Path() / "service_config_thresholds.json").string();
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is handed on.
    std::ofstream(path) << config.dump();
    return path;
}

TEST(UserInfoReport, BalancesAndOnlineTimeReachTheServiceEvery15sAndThresholdsAnnounceOnce) {
    DeviceFolder folder;
    // Written before the service starts, since the service is given only the path.
    const std::string configPath = ConfigWithThresholds(folder);
    auto service = StartReferenceService(
        0, [&](lumbra::server::ServiceSettings& settings) { settings.configPath = configPath; });
    std::string accountId;
    {
        ServiceRun run(folder, service->BaseUrl(), "device-assets");
        // The shipped configuration carries the same thresholds: the session applies both it and the
        // service's, and a crossing must still be announced once.
        run.StartInit(std::string(R"({"ControlDataVersion":1,"AssetChangedEvents":)") + kCoinEvents + "}");
        ASSERT_TRUE(run.WaitForSuccess());
        accountId = run.Successes[0];
        auto recorder = std::make_shared<AssetEventRecorder>();
        LogEventReporter::Instance()->AddEventReporter(recorder);
        recorder->names.clear();  // the replay of the start-up's events

        // Each call returns the balance it leaves: 0 + 150 = 150, then 150 - 30 = 120.
        EXPECT_EQ(UserInfoAwait(run, run.Session().AddAsset("coin", 150)), 150);
        EXPECT_EQ(UserInfoAwait(run, run.Session().SubAsset("coin", 30)), 120);
        // This asset has no thresholds, so it must not add a name to the recorder.
        EXPECT_EQ(UserInfoAwait(run, run.Session().AddAsset("3003", 50)), 50);
        run.Step(0.5);
        // Going from 0 to 150 crosses 100, and the drop to 120 stays above it. The event name ends
        // with the threshold padded to four digits.
        EXPECT_EQ(recorder->names, std::vector<std::string>{"coin_reach_0100"});

        lumbra::server::ServiceStore& store = service->Store();
        // One second more than the interval, so the first report has to arrive on time.
        ASSERT_TRUE(run.StepUntil([&] { return store.UserInfo(accountId).has_value(); }, 16.0));
        // A copy, because the store's entry changes with the next report and the two are compared
        // further down.
        const auto first = *store.UserInfo(accountId);
        ASSERT_EQ(first.assets.size(), 2u);
        EXPECT_EQ(first.assets[0].code, "coin");
        EXPECT_EQ(first.assets[0].value, 120);
        EXPECT_EQ(first.assets[1].code, "3003");
        EXPECT_EQ(first.assets[1].value, 50);
        EXPECT_EQ(first.appId, TestCredentials::AppId);
        EXPECT_EQ(first.isOrganic, run.Session().IsOrganic());
        EXPECT_EQ(first.level, 1);
        EXPECT_NE(first.abGroupsJson.find("ButtonColor"), std::string::npos);
        // The first interval runs from the session's creation to the first report, 15 s later.
        EXPECT_GE(first.totalOnlineTime, 15000);
        EXPECT_LE(first.totalOnlineTime, 15500);
        // The service has stored the report before its reply is handled by the session, whose
        // total stays 0 until then; hence the short wait.
        ASSERT_TRUE(run.StepUntil([&] { return run.Session().TotalOnlineTime() != 0; }, 2.0));
        EXPECT_EQ(run.Session().TotalOnlineTime(), first.totalOnlineTime);
        EXPECT_EQ(run.Session().LoginDays(), 1);
        EXPECT_TRUE(run.Session().IsNewLogin());

        // Two refused reports: the next accepted one covers all three intervals.
        lumbra::server::FaultSpec refused;
        refused.status = 500;
        refused.times = 2;
        service->SetFault("application/userInfo", refused);
        // Only accepted reports raise the count. Two refusals and one success take three
        // intervals, 45 s, which fits into the limit of 50 s.
        ASSERT_TRUE(run.StepUntil([&] { return store.UserInfo(accountId)->reports == 2; }, 50.0));
        const auto second = *store.UserInfo(accountId);
        // Three intervals of 15,000 ms make 45,000 ms, with 500 ms allowed on either side. Time
        // lost with a refused report would leave only about 15,000.
        EXPECT_GE(second.totalOnlineTime - first.totalOnlineTime, 44500);
        EXPECT_LE(second.totalOnlineTime - first.totalOnlineTime, 45500);
        EXPECT_EQ(second.loginDays, 1);
        // The flag, too, changes only after the session has handled the reply.
        ASSERT_TRUE(run.StepUntil([&] { return !run.Session().IsNewLogin(); }, 2.0));
    }

    // The ledger outlives the process.
    ServiceRun next(folder, service->BaseUrl(), "device-assets");
    // There is no StartInit here, so the balances are read from the device without the service's
    // help.
    const std::vector<Asset> assets = UserInfoAwait(next, next.Session().GetAssets());
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0].Value, 120);
    EXPECT_EQ(assets[1].Value, 50);
}

// Behaviour counters and the day's income and spending per asset are kept on the device and
// arrive with the next report; a later run goes on counting from what was stored.
TEST(UserInfoReport, BehavioursAndTheDaysStatisticsReachTheService) {
    auto service = StartReferenceService();
    DeviceFolder folder;
    std::string accountId;
    {
        ServiceRun run(folder, service->BaseUrl(), "device-behaviours");
        std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> changes;
        // Receives the new value before the old one; the tuples below keep that order, so {"spin",
        // 2, 1} means a step from 1 to 2.
        run.Session().BehaviourChanged = [&](const std::string& code, std::int64_t now, std::int64_t old) {
            changes.emplace_back(code, now, old);
        };
        run.StartInit(R"({"ControlDataVersion":1})");
        ASSERT_TRUE(run.WaitForSuccess());
        accountId = run.Successes[0];
        EXPECT_EQ(UserInfoAwait(run, run.Session().AddBehaviour("spin", 1)), 1);
        EXPECT_EQ(UserInfoAwait(run, run.Session().AddBehaviour("spin", 1)), 2);
        EXPECT_EQ(UserInfoAwait(run, run.Session().AddBehaviour("wheelUse", 1)), 1);
        EXPECT_EQ(changes, (std::vector<std::tuple<std::string, std::int64_t, std::int64_t>>{
                               {"spin", 1, 0}, {"spin", 2, 1}, {"wheelUse", 1, 0}}));
        UserInfoAwait(run, run.Session().AddAsset("3002", 500));
        UserInfoAwait(run, run.Session().SubAsset("3002", 120));
        // A negative addition counts as spending: 120 + 30 = 150 is consumed against an income of
        // 500, which leaves the net change of 350 checked below.
        UserInfoAwait(run, run.Session().AddAsset("3002", -30));
        UserInfoAwait(run, run.Session().AddAsset("3003", 2));

        lumbra::server::ServiceStore& store = service->Store();
        ASSERT_TRUE(run.StepUntil([&] { return store.UserInfo(accountId).has_value(); }, 16.0));
        const auto info = *store.UserInfo(accountId);
        // Both sides are parsed, so spacing and member order in the text do not matter.
        EXPECT_EQ(Json::parse(info.behavioursJson),
                  Json::parse(R"([{"Code":"spin","Value":2},{"Code":"wheelUse","Value":1}])"));
        const Json periods = Json::parse(info.periodicAssetsJson);
        ASSERT_EQ(periods.size(), 2u) << periods.dump();
        const Json& coins = periods[0];
        EXPECT_EQ(coins["AssetCode"], "3002");
        EXPECT_EQ(coins["PeriodCode"], "Daily");
        EXPECT_EQ(coins["Income"], 500);
        EXPECT_EQ(coins["Consumption"], 150);
        EXPECT_EQ(coins["AssetDeltaValue"], 350);
        EXPECT_EQ(coins["IsPeriodEnded"], false);
        // 86,400,000 ms is 24 hours, the length of the "Daily" period.
        EXPECT_EQ(coins["EndTime"].get<std::int64_t>() - coins["StartTime"].get<std::int64_t>(), 86'400'000);
        const std::int64_t serviceNow = run.Session().RemoteUtcTimestamp();
        // The start of the period is inclusive and its end exclusive, so the current service time
        // belongs to exactly one day.
        EXPECT_LE(coins["StartTime"].get<std::int64_t>(), serviceNow);
        EXPECT_GT(coins["EndTime"].get<std::int64_t>(), serviceNow);
        EXPECT_EQ(coins["StartTime"].get<std::int64_t>() % 86'400'000, 0) << "a UTC day";
        EXPECT_EQ(periods[1]["AssetCode"], "3003");
        EXPECT_EQ(periods[1]["Income"], 2);
    }

    // The first run left "spin" at 2; one more makes 3, while a counter that began anew would give
    // 1.
    ServiceRun next(folder, service->BaseUrl(), "device-behaviours");
    EXPECT_EQ(UserInfoAwait(next, next.Session().AddBehaviour("spin", 1)), 3);
}

}  // namespace
}  // namespace QuorexCloud
