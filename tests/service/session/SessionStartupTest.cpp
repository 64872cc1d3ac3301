/*
 * Runs whole session starts on virtual time against a local service and checks which
 * configuration, account and groups come out. A start settles on the shipped or the cached
 * configuration, then either binds the device or takes the cached path when the stored record
 * fits, while a newer configuration may arrive from the service. Tests steer this by setting
 * faults on single endpoints and by what they leave in the device folder. Two runs on one folder
 * stand for a restart, and the outcome is read from the success callbacks, the log, the cache file
 * and the stored record.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "service/support/ServiceRun.h"
#include "service/support/SilentListener.h"

namespace QuorexCloud {
namespace {

using lumbra::server::FaultSpec;

// Takes the test data file and replaces only the version and the control data, so the A/B groups
// and their tables stay real. The service delivers version 4 in these tests; a shipped 1 is
// therefore older than it, and a 5 newer.
std::string ShippedConfig(int controlDataVersion, const std::string& controlData = "shipped") {
    std::ifstream file(std::string(LUMBRA_SOURCE_DIR) + "/tests/service/data/service_config.json");
    std::stringstream text;
    text << file.rdbuf();
    Json config = Json::parse(text.str());
    config["ControlDataVersion"] = controlDataVersion;
    config["ControlData"] = controlData;
    return config.dump();
}

// Reads the file itself rather than the session, so it shows what the next start would find.
QuorexCoreConfig CachedConfig(const DeviceFolder& folder) {
    return Json::parse(engine::ReadFile(folder.CacheFile())).get<QuorexCoreConfig>();
}

// With a count, that many requests get the status and later ones are served normally: Status(503,
// 2) fails two bindings and lets the third through. Without a count the fault stays until
// ClearFaults.
FaultSpec Status(int status, std::optional<int> times = std::nullopt) {
    FaultSpec fault;
    fault.status = status;
    fault.times = times;
    return fault;
}

// Gives each test its own service and empty device folder, so faults, accounts and caches do not
// carry over from one test to the next.
class SessionStartup : public ::testing::Test {
  protected:
    std::unique_ptr<lumbra::server::ReferenceService> service = StartReferenceService();
    DeviceFolder folder;
};

TEST_F(SessionStartup, FirstRunCachesTheDefaultBindsTheDeviceAndWritesTheRecord) {
    // With the fetch failing, the version 5 found in the cache can only have come from the shipped
    // text.
    service->SetFault("application/config", Status(500));
    ServiceRun run(folder, service->BaseUrl(), "device-A");
    engine::ScopedLogCapture log;
    run.StartInit(ShippedConfig(5));
    ASSERT_TRUE(run.WaitForSuccess());

    ASSERT_EQ(run.Successes.size(), 1u);
    EXPECT_FALSE(run.Successes[0].empty());
    EXPECT_EQ(run.Session().QuorexId(), run.Successes[0]);
    EXPECT_TRUE(log.Contains("Quorex init finished."));
    EXPECT_EQ(CachedConfig(folder).ControlDataVersion, 5) << "the default is cached when there is no cache";
    EXPECT_EQ(run.Session().DeviceId(), "device-A");
    // The record of a first run, exactly: members in declaration order, Level 1, nothing
    // the start-up did not learn (this service counts new players as not organic).
    EXPECT_EQ(run.Store().GetString(Quorex::quorexDataKey),
              R"({"DeviceId":"device-A","QuorexId":")" + run.Successes[0] +
                  R"(","AbGroups":[],"AppsflyerId":null,"OneSignalId":null,"IsOrganic":false,)"
                  R"("ControlData":null,"InvitedCode":null,"InvitationCode":null,"Level":1,"Name":null,)"
                  R"("HeadImageUrl":null})");
    EXPECT_GT(run.Session().RemoteUtcTimestamp(), 0);
}

TEST_F(SessionStartup, SecondRunOnTheSameDeviceTakesTheCachedPathWithoutBinding) {
    std::string account;
    {
        // The block ends this session before the next one opens the same folder, as a restart of
        // the program would.
        ServiceRun first(folder, service->BaseUrl(), "device-A");
        first.StartInit(ShippedConfig(1));
        ASSERT_TRUE(first.WaitForSuccess());
        account = first.Successes[0];
    }
    // A bind request now would fail, so success proves none was made.
    service->SetFault("thirdPartyUser/bind", Status(500));
    ServiceRun second(folder, service->BaseUrl(), "device-A");
    engine::ScopedLogCapture log;
    second.StartInit(ShippedConfig(1));
    ASSERT_TRUE(second.WaitForSuccess());
    // Comparing the whole list checks both that the account is the same and that success was
    // reported once.
    EXPECT_EQ(second.Successes, std::vector<std::string>{account});
    EXPECT_TRUE(log.Contains("Quorex init finished (cached)."));
    EXPECT_EQ(second.Session().Config()->ControlDataVersion, 4) << "the fresh configuration from the service";
    EXPECT_EQ(CachedConfig(folder).ControlDataVersion, 4);
}

// The service's verdict on a new account decides until attribution does, and the record keeps it
// for the later starts, which bind nothing; a service that sends none leaves the default.
TEST(SessionOrganicVerdict, TheBindingsVerdictHoldsAcrossStartsAndItsAbsenceLeavesTheDefault) {
    struct Case {
        const char* name;
        bool serviceCountsOrganic;
        // Used only when setByAttribution is true; the rows without attribution leave it false.
        bool attributionSays;
        bool setByAttribution;
        bool expected;
    };
    const Case cases[] = {
        {"not organic by the service", false, false, false, false},
        {"organic by the service", true, false, false, true},
        {"attribution overrides the service", false, true, true, true},
    };
    // In the third row the service says false and attribution then says true; true must hold in
    // the first run and again after the restart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto service = StartReferenceService(0, [&](lumbra::server::ServiceSettings& settings) {
            settings.newPlayersOrganic = c.serviceCountsOrganic;
        });
        DeviceFolder folder;
        {
            ServiceRun first(folder, service->BaseUrl(), "device-O");
            first.StartInit(ShippedConfig(1));
            ASSERT_TRUE(first.WaitForSuccess());
            if (c.setByAttribution) {
                first.Session().SetIsOrganic(c.attributionSays);
            }
            EXPECT_EQ(first.Session().IsOrganic(), c.expected);
        }
        // With binding failing, the second start cannot ask for the verdict again, so it must come
        // from the record.
        service->SetFault("thirdPartyUser/bind", Status(500));
        ServiceRun second(folder, service->BaseUrl(), "device-O");
        second.StartInit(ShippedConfig(1));
        ASSERT_TRUE(second.WaitForSuccess());
        EXPECT_EQ(second.Session().IsOrganic(), c.expected) << "the cached start keeps the stored verdict";
    }
}

TEST(SessionOrganicVerdict, ABindingReplyWithoutAVerdictOrWithAWrongOneSaysNothing) {
    // A missing member, a string and a null each leave the value empty, and none of them makes the
    // reply fail to parse.
    for (const char* reply : {R"({"AccountId":"a"})", R"({"AccountId":"a","IsOrganic":"no"})",
                              R"({"AccountId":"a","IsOrganic":null})"}) {
        SCOPED_TRACE(reply);
        EXPECT_FALSE(Json::parse(reply).get<ThirdPartyBindResponseInfo>().IsOrganic.has_value());
    }
    // An explicit false is an answer and must stay distinct from the empty value, which leaves the
    // default in place.
    EXPECT_EQ(
        Json::parse(R"({"AccountId":"a","IsOrganic":false})").get<ThirdPartyBindResponseInfo>().IsOrganic,
        std::optional<bool>(false));
}

TEST_F(SessionStartup, ARecordStoredByAnEarlierBuildInNameOrderIsStillRead) {
    {
        // The store lives in its own block so that it is closed before the run opens the same
        // settings file.
        engine::KeyValueStore earlier(folder.SettingsFile());
        earlier.SetString(
            Quorex::quorexDataKey,
            R"({"AbGroups":[{"AbGroupConfigTime":5,"Name":"ButtonColor","Time":6,"Value":"red"}],)"
            R"("AppsflyerId":null,"ControlData":"stored","DeviceId":"device-A",)"
            R"("HeadImageUrl":null,"InvitationCode":null,"InvitedCode":null,"IsOrganic":true,)"
            R"("Level":3,"Name":null,"OneSignalId":null,"QuorexId":"account-old"})");
    }
    // Both endpoints fail, so the account, level, control data and group checked below have no
    // source but the record.
    service->SetFault("thirdPartyUser/bind", Status(500));
    service->SetFault("application/config", Status(500));
    ServiceRun run(folder, service->BaseUrl(), "device-A");
    run.StartInit(ShippedConfig(1));
    ASSERT_TRUE(run.WaitForSuccess());
    EXPECT_EQ(run.Successes, std::vector<std::string>{"account-old"}) << "the cached path, no binding";
    EXPECT_EQ(run.Session().Level(), 3);
    EXPECT_EQ(run.Session().ControlData(), "stored");
    ASSERT_EQ(run.Session().AbGroups().size(), 1u);
    EXPECT_EQ(run.Session().AbGroups()[0].Value, "red");
    // The old text began with AbGroups; finding DeviceId first shows that the record was written
    // again during this run.
    EXPECT_TRUE(run.Store().GetString(Quorex::quorexDataKey).starts_with(R"({"DeviceId":"device-A",)"))
        << "rewritten in declaration order";
}

TEST_F(SessionStartup, AChangedDeviceIdBindsAgainUnderTheOldAccount) {
    std::string account;
    {
        ServiceRun first(folder, service->BaseUrl(), "advertising-id-1");
        first.StartInit(ShippedConfig(1));
        ASSERT_TRUE(first.WaitForSuccess());
        account = first.Successes[0];
    }
    // The stored record names another device id than this run reports. That mismatch rules out the
    // cached path, yet the account must survive the new binding.
    ServiceRun second(folder, service->BaseUrl(), "advertising-id-2");
    engine::ScopedLogCapture log;
    second.StartInit(ShippedConfig(1));
    ASSERT_TRUE(second.WaitForSuccess());
    // The full stop matters: the cached path logs "finished (cached).", which does not contain
    // "finished." and so cannot satisfy this check.
    EXPECT_TRUE(log.Contains("Quorex init finished.")) << "a new binding, not the cached path";
    EXPECT_EQ(second.Successes, std::vector<std::string>{account});
    EXPECT_EQ(second.Session().DeviceId(), "advertising-id-2");
}

TEST_F(SessionStartup, ANewerShippedDefaultReplacesTheCacheAndAnOlderOneDoesNot) {
    service->SetFault("application/config", Status(500));
    // The fetch must fail here, or the service's version 4 could take the place of the cached 3 in
    // the first row and blur the comparison.
    const struct {
        int cached;
        int shipped;
        // The higher version wins in both directions: 3 against 5 gives 5, and so does 5 against
        // 3. On a tie the version stays 4.
        int inForce;
    } cases[] = {{3, 5, 5}, {5, 3, 5}, {4, 4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cached " << c.cached << ", shipped " << c.shipped);
        // A folder for each row, since the cache written by one row would otherwise take part in
        // the next.
        DeviceFolder device;
        engine::WriteFileAtomic(device.CacheFile(), ShippedConfig(c.cached, "cached"));
        ServiceRun run(device, service->BaseUrl(), "device-A");
        run.StartInit(ShippedConfig(c.shipped, "shipped"));
        ASSERT_TRUE(run.WaitForSuccess());
        EXPECT_EQ(run.Session().Config()->ControlDataVersion, c.inForce);
        EXPECT_EQ(CachedConfig(device).ControlDataVersion, c.inForce);
    }
}

TEST_F(SessionStartup, AFailingConfigurationFetchIsRetriedThreeTimesAndTheDefaultStays) {
    service->SetFault("application/config", Status(500));
    ServiceRun run(folder, service->BaseUrl(), "device-A");
    engine::ScopedLogCapture log;
    run.StartInit(ShippedConfig(2, "shipped"));
    ASSERT_TRUE(run.WaitForSuccess());
    // Success does not wait for the fetch to give up. The extra five seconds let the retries run
    // out and leave room for a fifth line, which makes its absence below meaningful.
    run.Step(5.0);
    EXPECT_TRUE(log.Contains("Retry get config, times:4"));
    EXPECT_FALSE(log.Contains("Retry get config, times:5"));
    EXPECT_EQ(run.Session().Config()->ControlData, "shipped");
    EXPECT_EQ(run.Session().Config()->ControlDataVersion, 2);
}

TEST_F(SessionStartup, AFailedDeviceBindingIsRetriedOnTheTaskScheduleUntilItWorks) {
    // Two refusals give two waits of different length before the third binding works.
    service->SetFault("thirdPartyUser/bind", Status(503, 2));
    ServiceRun run(folder, service->BaseUrl(), "device-A");
    engine::ScopedLogCapture log;
    run.StartInit(ShippedConfig(1));
    // The counter in this log text is preceded by a literal dollar sign; the search string has to
    // match it.
    ASSERT_TRUE(run.StepUntil([&] { return log.Contains("Init method retry, times:$1"); }, 5.0));
    // Read as soon as the first retry line shows up, so the difference below covers the whole
    // wait. Time is virtual and moves only as the run is stepped.
    const double firstFailure = run.VirtualSeconds();
    ASSERT_TRUE(run.StepUntil([&] { return log.Contains("Init method retry, times:$2"); }, 15.0));
    EXPECT_GE(run.VirtualSeconds() - firstFailure, 10.0) << "the first retry waits 10 s";
    EXPECT_TRUE(run.Successes.empty());
    const double secondFailure = run.VirtualSeconds();
    // The limit of 25 s leaves 5 s beyond the 20 s wait for the binding itself.
    ASSERT_TRUE(run.WaitForSuccess(25.0));
    EXPECT_GE(run.VirtualSeconds() - secondFailure, 20.0) << "the second retry waits 20 s";
    EXPECT_EQ(run.Successes.size(), 1u);
}

TEST_F(SessionStartup, AServiceWithAnotherKeyIsReportedOnceAndTheRetriesGoOn) {
    // Built by hand because only the key may differ. The id and the prefix match the client's,
    // which leaves the signature as the sole reason for a refusal.
    lumbra::server::ServiceSettings settings;
    settings.appId = TestCredentials::AppId;
    settings.appKey = "ffffffffffffffffffffffffffffffff";
    settings.signingPrefix = TestCredentials::SigningPrefix;
    settings.configPath = std::string(LUMBRA_SOURCE_DIR) + "/tests/service/data/service_config.json";
    lumbra::server::ReferenceService otherKey(settings);
    otherKey.Start();
    ServiceRun run(folder, otherKey.BaseUrl(), "device-A");
    engine::ScopedLogCapture log;
    run.StartInit(ShippedConfig(1));
    // Waiting for the second retry makes sure that more than one request was refused; after a
    // single refusal, one line would prove nothing.
    ASSERT_TRUE(run.StepUntil([&] { return log.Contains("Init method retry, times:$2"); }, 20.0));
    EXPECT_TRUE(run.Successes.empty());
    int refusals = 0;
    for (const auto& line : log.Lines()) {
        // The comparison yields 0 or 1, so the sum counts the lines whose whole text matches.
        refusals += line.text == "the service refuses our signature: check appKey/signingPrefix";
    }
    EXPECT_EQ(refusals, 1) << "one clear line, not one per refused request";
}

TEST_F(SessionStartup, AServiceThatNeverAnswersShowsEachStepItWaitsForAndTheRetry) {
    using Step = QuorexStartupProgress::Step;
    SilentListener silent;
    ServiceRun run(folder, silent.BaseUrl(), "device-A", 1);
    // A reference, so the checks below see each step as the session moves on without fetching the
    // progress again.
    const auto& progress = run.Session().StartupProgress();
    EXPECT_EQ(progress.Current, Step::NotStarted);
    run.StartInit(ShippedConfig(1));
    ASSERT_TRUE(run.StepUntil([&] { return progress.Current == Step::FetchingConfiguration; }, 5.0));
    // The long limit is virtual time: the fetch has to run into its timeouts before the start-up
    // goes on to the binding.
    ASSERT_TRUE(run.StepUntil([&] { return progress.Current == Step::BindingDevice; }, 600.0))
        << "after the fetch times out, the device binding is sent";
    // Copied by value, because Since changes with the next step.
    const std::int64_t bindingSince = progress.Since;
    ASSERT_TRUE(run.StepUntil([&] { return progress.Current == Step::WaitingToRetry; }, 600.0));
    EXPECT_GE(progress.Since, bindingSince);
    // Both stamps are in milliseconds, so the 10 s wait reads as 10000.
    EXPECT_EQ(progress.RetryAt - progress.Since, 10000) << "the first re-run comes 10 s later";
    EXPECT_EQ(progress.Retries, 1);
    EXPECT_TRUE(run.Successes.empty());
    // The limit of 30 s is well above the 10 s wait, so a re-run that never comes fails here.
    ASSERT_TRUE(run.StepUntil([&] { return progress.Current != Step::WaitingToRetry; }, 30.0));
    // TaskClockNow and Since are read from the same clock and can be compared directly.
    EXPECT_GE(run.Session().TaskClockNow(), progress.Since);
    EXPECT_EQ(progress.Current, Step::FetchingConfiguration) << "the re-run starts over";
}

TEST_F(SessionStartup, ABindReplyThatIsNotSuccessfulOnAFirstRunIsNoSuccess) {
    // The service answers HTTP 200 with an envelope that says the binding failed.
    FaultSpec unsuccessful = Status(200, 1);
    service->SetFault("thirdPartyUser/bind", unsuccessful);
    ServiceRun run(folder, service->BaseUrl(), "device-A");
    engine::ScopedLogCapture log;
    run.StartInit(ShippedConfig(1));
    // The retry line proves that the unsuccessful envelope was treated as a failed binding
    // although the HTTP status was 200.
    ASSERT_TRUE(run.StepUntil([&] { return log.Contains("Init method retry, times:$1"); }, 5.0));
    EXPECT_TRUE(run.Successes.empty());
    // The first retry waits 10 s, so the limit has to be longer than that.
    ASSERT_TRUE(run.WaitForSuccess(15.0)) << "the retry binds";
    EXPECT_FALSE(run.Successes[0].empty());
}

TEST_F(SessionStartup, TheServiceClockOffsetIsLearnedFromTheBindReply) {
    // The service's clock runs four minutes, 240,000 ms, ahead of the device. The fixture's own
    // service is not used here.
    auto aheadService = StartReferenceService(4 * 60 * 1000);
    ServiceRun run(folder, aheadService->BaseUrl(), "device-A");
    run.StartInit(ShippedConfig(1));
    ASSERT_TRUE(run.WaitForSuccess());
    const std::int64_t offset = run.Session().RemoteUtcTimestamp() - ServiceClock::UtcNowMilliseconds();
    EXPECT_NEAR(static_cast<double>(offset), 4 * 60 * 1000.0, 3000.0);

    // The device moves nine hours east: its local reading jumps, the service time must not.
    const char* previous = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer that getenv returned. In the zone
    // text below the sign is reversed by the POSIX rule: "UTC-9" lies nine hours east of UTC.
    const std::string restore = previous ? previous : "";
    ::setenv("TZ", "UTC-9", 1);
    ::tzset();
    // The difference between the two readings is the zone's offset, expected to be 9 × 3,600,000 =
    // 32,400,000 ms.
    const std::int64_t local = run.Session().LocalTimestamp() - run.Session().LocalUtcTimestamp();
    const std::int64_t shifted = run.Session().RemoteUtcTimestamp() - ServiceClock::UtcNowMilliseconds();
    // This request has to be signed and answered while the changed zone is in force, so it is
    // stepped to its end before the zone is restored.
    engine::Task<bool> bound = run.Session().IsBound("Device");
    const bool answered = run.StepUntil([&] { return bound.IsCompleted(); }, 5.0);
    // The zone belongs to the whole process. It is restored before the checks, since a failing
    // ASSERT returns at once and would leave later tests in the wrong zone; that is why the answer
    // was kept in a variable.
    if (previous) {
        ::setenv("TZ", restore.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
    EXPECT_NEAR(static_cast<double>(local), 9 * 3600 * 1000.0, 1000.0);
    EXPECT_NEAR(static_cast<double>(shifted), static_cast<double>(offset), 1000.0);
    // Guards the next line, which reads the result of the task.
    ASSERT_TRUE(answered);
    EXPECT_TRUE(bound.Result()) << "requests signed after the change are still inside the service's window";
}

TEST_F(SessionStartup, AShippedConfigurationThatDoesNotParseFallsBackToTheCache) {
    // The cache is the only readable configuration: the fetch fails and the shipped text is
    // broken. The differing control data shows which one is in force.
    engine::WriteFileAtomic(folder.CacheFile(), ShippedConfig(3, "cached"));
    service->SetFault("application/config", Status(500));
    ServiceRun run(folder, service->BaseUrl(), "device-A");
    engine::ScopedLogCapture log;
    run.StartInit("{ this is not json");
    ASSERT_TRUE(run.WaitForSuccess());
    EXPECT_TRUE(log.Contains("Read config from local file error:"));
    EXPECT_EQ(run.Session().Config()->ControlData, "cached");
}

TEST_F(SessionStartup, WithNoConfigurationAtAllTheStartUpStopsBeforeAnyRequest) {
    ServiceRun run(folder, service->BaseUrl(), "device-A");
    engine::ScopedLogCapture log;
    run.StartInit("");
    // No success is expected, so there is nothing to wait for; the run is simply given two seconds
    // in which a request could go out.
    run.Step(2.0);
    EXPECT_TRUE(run.Successes.empty());
    EXPECT_TRUE(log.Contains("Quorex init stopped"));
    EXPECT_EQ(service->RememberedNonces(), 0u) << "no signed request reached the service";
}

TEST_F(SessionStartup, ABGroupsAreDrawnOnceStoredAndStableAcrossRuns) {
    // Keeps the service's own group assignment away, so the value seen is the one drawn on the
    // device.
    service->SetFault("application/config", Status(500));
    std::string controlData;
    std::vector<AbGroupDto> groups;
    {
        ServiceRun first(folder, service->BaseUrl(), "device-A");
        first.StartInit(ShippedConfig(1));
        ASSERT_TRUE(first.WaitForSuccess());
        // Read before AbGroups, because reading the control data is what draws the groups; the
        // record of a plain first run still has an empty list.
        controlData = first.Session().ControlData();
        groups = first.Session().AbGroups();
    }
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].Name, "ButtonColor");
    // The control data has to belong to the drawn value: blue selects the table with 60 spins, the
    // other value the one with 40.
    EXPECT_EQ(controlData, groups[0].Value == "blue" ? "config\nname,value\nmax_spins,60\n"
                                                     : "config\nname,value\nmax_spins,40\n");
    // Two more restarts, each with a new session on the same folder. A fresh draw could repeat the
    // old value by chance once, and is less likely to do so twice.
    for (int runIndex = 0; runIndex < 2; ++runIndex) {
        ServiceRun next(folder, service->BaseUrl(), "device-A");
        next.StartInit(ShippedConfig(1));
        ASSERT_TRUE(next.WaitForSuccess());
        EXPECT_EQ(next.Session().ControlData(), controlData);
        EXPECT_EQ(next.Session().AbGroups(), groups);
    }
}

TEST_F(SessionStartup, ServiceAssignedGroupsReplaceLocalOnesOfTheSameName) {
    std::vector<AbGroupDto> local;
    {
        // The first run must not see the service's configuration, or there would be no local draw
        // to replace.
        service->SetFault("application/config", Status(500));
        ServiceRun first(folder, service->BaseUrl(), "device-A");
        first.StartInit(ShippedConfig(1));
        ASSERT_TRUE(first.WaitForSuccess());
        (void)first.Session().ControlData();
        local = first.Session().AbGroups();
    }
    // From here on the fetch works and brings the service's group with it.
    service->ClearFaults();
    ServiceRun second(folder, service->BaseUrl(), "device-A");
    second.StartInit(ShippedConfig(1));
    ASSERT_TRUE(second.WaitForSuccess());
    // The group arrives with the fetched configuration, which may come after success, so the test
    // waits for version 4 before looking.
    ASSERT_TRUE(second.StepUntil([&] { return second.Session().Config()->ControlDataVersion == 4; }, 5.0));
    ASSERT_EQ(local.size(), 1u);
    // The local draw differs from the service's value; otherwise the replacement could not be
    // seen.
    EXPECT_NE(local[0].Value, "green");
    ASSERT_EQ(second.Session().AbGroups().size(), 1u);
    EXPECT_EQ(second.Session().AbGroups()[0].Value, "green") << "the service's value replaces the local one";
    EXPECT_EQ(second.Session().AbGroups()[0].Time, 1700000000001);
}

TEST_F(SessionStartup, AnAddressWithCapitalsInItsHostIsSignedAndAccepted) {
    // Host names ignore case, so client and service must reach the same signature for this
    // spelling. A mismatch would show as refused requests: no success, or retry lines for the
    // configuration.
    ServiceRun run(folder, "http://LocalHost:" + std::to_string(service->Port()) + "/", "device-A");
    engine::ScopedLogCapture log;
    run.StartInit(ShippedConfig(1));
    ASSERT_TRUE(run.WaitForSuccess());
    ASSERT_TRUE(run.StepUntil([&] { return run.Session().Config()->ControlDataVersion == 4; }, 5.0))
        << "the configuration fetch is accepted too";
    EXPECT_FALSE(log.Contains("Retry get config"));
}

TEST_F(SessionStartup, ADrawnGroupWithoutControlDataFallsBackToTheConfigurationsOwn) {
    service->SetFault("application/config", Status(500));
    Json config = Json::parse(ShippedConfig(1, "shipped"));
    // Leaves one table, for the value "purple", which the draw does not produce. Whatever value is
    // drawn then finds no table of its own.
    config["AbGroupControlDatas"] = Json::array(
        {Json{{"AbGroupName", "ButtonColor"}, {"AbGroupValue", "purple"}, {"ControlData", "never drawn"}}});
    {
        ServiceRun first(folder, service->BaseUrl(), "device-A");
        engine::ScopedLogCapture log;
        first.StartInit(config.dump());
        ASSERT_TRUE(first.WaitForSuccess());
        EXPECT_EQ(first.Session().ControlData(), "shipped");
        EXPECT_TRUE(log.Contains("No A/B control data for the groups")) << "the fallback is logged";
        ASSERT_EQ(first.Session().AbGroups().size(), 1u) << "the player still gets a group";
        // Reads the stored record directly, because a wrong text there would be carried into later
        // starts.
        const Json stored = Json::parse(first.Store().GetString(Quorex::quorexDataKey));
        EXPECT_EQ(stored["ControlData"], "shipped") << "never an empty table text";
    }
    ServiceRun next(folder, service->BaseUrl(), "device-A");
    next.StartInit(config.dump());
    ASSERT_TRUE(next.WaitForSuccess());
    EXPECT_EQ(next.Session().ControlData(), "shipped");
}

TEST_F(SessionStartup, NeitherTheKeyNorTheSigningKeyReachesTheLogAtDebugLevel) {
    engine::ScopedLogCapture log;
    // The lines that describe the signing are written at debug level, so the level must be lowered
    // before the session starts.
    engine::Log::SetMinimumLevel(engine::LogLevel::Debug);
    {
        ServiceRun run(folder, service->BaseUrl(), "device-A");
        run.StartInit(ShippedConfig(1));
        ASSERT_TRUE(run.WaitForSuccess());
        // Adds a signed request after the start-up, so the search covers its log lines too.
        engine::Task<bool> bound = run.Session().IsBound("Device");
        ASSERT_TRUE(run.StepUntil([&] { return bound.IsCompleted(); }, 5.0));
        EXPECT_TRUE(bound.Result());
    }
    const std::string key = TestCredentials::AppKey;
    const std::string signingKey = std::string(TestCredentials::SigningPrefix) + TestCredentials::AppKey;
    ASSERT_TRUE(log.Contains("canonicalizedRequest:")) << "debug lines were written";
    // The run has ended by now, so lines written while it shut down are searched as well.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(signingKey), std::string::npos) << line.text;
    }
}

}  // namespace
}  // namespace QuorexCloud
