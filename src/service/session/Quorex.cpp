/*
 * Runs the process's service session: it loads the saved record, applies a configuration, binds
 * the device to an account and wires the analytics pipeline to the result. The constructor starts
 * the periodic jobs; Init then takes the cached or shipped configuration, asks the service for a
 * newer one, and either reuses the stored account or binds the device, with retries. Session
 * fields such as mQuorexId and mAbGroups hold values before a record exists, and StoreSessionIn
 * copies some of them into mQuorexData, which SaveRecord writes out. Callbacks capture the
 * session, so its end has to cut them off.
 */
#include "service/session/Quorex.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/ProcessContext.h"
#include "logevents/common/BrevonApplication.h"
#include "logevents/common/DependencyContainer.h"
#include "logevents/common/EngineLocalStorage.h"
#include "logevents/common/EngineLogger.h"
#include "logevents/common/IocContainer.h"
#include "logevents/pipeline/LogEventReporter.h"
#include "logevents/pipeline/intercepts/AbGroupEventIntercept.h"
#include "logevents/pipeline/intercepts/AssetEventIntercept.h"
#include "logevents/pipeline/intercepts/EventCounterIntercept.h"
#include "service/session/AbGroupAssignment.h"
#include "service/session/QueryEncoding.h"
#include "service/session/ServiceClock.h"
#include "service/signing/QuorexSignatureHttpRequestHandler.h"

namespace QuorexCloud {
namespace {

constexpr const char* kDeviceType = "Device";

// The build's settings for the process's session, given before its first use.
struct ProcessSettings {
    // Empty until Configure has run, which Application treats as an error.
    std::optional<QuorexSettings> settings;
};

// A given seed makes the A/B draws repeatable. Without one, two 32-bit device numbers fill the
// upper and lower half of a 64-bit seed.
std::mt19937_64 MakeRandom(const std::optional<std::uint64_t>& seed) {
    if (seed) {
        return std::mt19937_64(*seed);
    }
    std::random_device device;
    return std::mt19937_64((static_cast<std::uint64_t>(device()) << 32) ^ device());
}

// Installs the common container with the engine logger and storage over the engine's settings,
// and hands back that storage.
std::shared_ptr<ILocalStorage> InstallCommonServices(const std::shared_ptr<engine::KeyValueStore>& settings) {
    if (!settings) {
        throw std::invalid_argument("The service session needs the engine's key/value settings");
    }
    auto container = std::make_shared<DependencyContainer>();
    // The container has to be in place before the logger and the storage can be registered in it.
    IocContainer::SetContainer(container);
    container->Build();
    IocContainer::RegisterInstance<ILogger, EngineLogger>(std::make_shared<EngineLogger>());
    auto storage = std::make_shared<EngineLocalStorage>(settings);
    IocContainer::RegisterInstance<ILocalStorage, EngineLocalStorage>(storage);
    return storage;
}

}  // namespace

Quorex::Quorex(QuorexSettings settings, QuorexServices services)
    : mSettings(std::move(settings)),
      mHttp(services.Http ? *services.Http : HttpUtility::Shared()),
      mTasks(services.Tasks ? *services.Tasks : TimesTaskManager::Shared()),
      mDeviceId(services.DeviceId ? std::move(services.DeviceId)
                                  : std::function(BrevonApplication::GetDeviceId)),
      mPlatformName(services.PlatformName.empty() ? BrevonApplication::PlatfromName()
                                                  : services.PlatformName),
      mRandom(MakeRandom(services.RandomSeed)),
      mLocalStorage(InstallCommonServices(mSettings.Settings)),
      mConfigCache(mSettings.DataFolder),
      mRedeemFile(mSettings.DataFolder) {
    LogEventReporter::Initialize();
    // Kept as a task because a constructor cannot await. Init waits for it before it goes on.
    mLoading.emplace(LoadRecord());
    // Read already here, so ControlData() has a configuration to work with before Init is called.
    mConfig = mConfigCache.Read();
    redeemApplications = mRedeemFile.Read();
    lastReportSuccessTime = mTasks.Now();
    // The task manager can outlive the session, so each job holds mAlive weakly and tests it
    // before it uses "this".
    mTasks.AddTask(0, 15000, 0, [this, alive = std::weak_ptr<int>(mAlive)]() -> engine::Task<void> {
        if (alive.expired()) {
            return engine::Task<void>::FromResult();
        }
        return SubmitRedeemApplications();
    });
    mTasks.AddTask(15000, 15000, 0, [this, alive = std::weak_ptr<int>(mAlive)]() -> engine::Task<void> {
        // Before the start-up has bound the device there is no account to report for.
        if (alive.expired() || mQuorexId.empty() || !mSignerRegistered) {
            return engine::Task<void>::FromResult();
        }
        return ReportUserInfo();
    });
}

Quorex::~Quorex() {
    // The pipeline may still share the reporter, whose callbacks point into this session. After
    // Detach it returns before it calls them.
    if (mLogEventReporter) {
        mLogEventReporter->Detach();
    }
    // The intercept reads the balances through this session: one without a reader takes its place.
    if (LogEventReporter* pipeline = LogEventReporter::Instance(); pipeline != nullptr && mAssetInterceptOn) {
        pipeline->AddIntercept(std::make_shared<AssetEventIntercept>(nullptr, ""));
    }
    LogEventReporter::EndRun();
}

// A later call replaces the settings, but a session that Application has already created keeps the
// copy it was built with.
void Quorex::Configure(QuorexSettings settings) {
    engine::ProcessContext::Current().Get<ProcessSettings>().settings = std::move(settings);
}

Quorex& Quorex::Application() {
    engine::ProcessContext& context = engine::ProcessContext::Current();
    if (Quorex* existing = context.Find<Quorex>()) {
        return *existing;
    }
    const ProcessSettings* process = context.Find<ProcessSettings>();
    if (process == nullptr || !process->settings) {
        throw std::logic_error(
            "Quorex::Configure must be called before the first use of Quorex::Application");
    }
    // Done before the session is created, because its constructor may take the shared HttpUtility.
    if (process->settings->Web != nullptr) {
        HttpUtility::InstallWebClient(*process->settings->Web);
    }
    // Created on first use, like every process-wide service, and destroyed with the process's
    // context before what it was built on.
    return context.Emplace<Quorex>(*process->settings);
}

engine::Task<void> Quorex::LoadRecord() {
    std::optional<Json> stored = co_await mLocalStorage->Get<Json>(quorexDataKey);
    if (!stored) {
        co_return;
    }
    try {
        // The conversion finishes before any field is set, so a damaged record leaves the session
        // fields as they were. The record itself is moved last, after its values have been copied.
        QuorexData record = stored->get<QuorexData>();
        mQuorexId = record.QuorexId;
        mAbGroups = record.AbGroups;
        mControlData = record.ControlData;
        mInvitationCode = record.InvitationCode;
        mQuorexData = std::move(record);
    } catch (const std::exception& error) {
        Logger().LogError("Local storage error, key:{0}, json:{1}\n error message:{2}", quorexDataKey,
                          stored->dump(), error.what());
    }
}

engine::Task<void> Quorex::Init(std::string appId, std::string appKey, std::string configJson,
                                std::optional<CommonEventParameter> commonEventParameters) {
    // Stays empty when the text does not parse; start-up then depends on a configuration that is
    // cached or was read earlier.
    std::optional<QuorexCoreConfig> defaultConfig;
    try {
        defaultConfig = ParseOutsideJson(configJson).get<QuorexCoreConfig>();
    } catch (const std::exception& error) {
        Logger().LogError("Read config from local file error:{0}", error.what());
    }
    co_await Init(std::move(appId), std::move(appKey), std::move(defaultConfig),
                  std::move(commonEventParameters));
}

engine::Task<void> Quorex::Init(std::string appId, std::string appKey,
                                std::optional<QuorexCoreConfig> defaultConfig,
                                std::optional<CommonEventParameter> commonEventParameters) {
    if (mLoading) {
        // The task is taken out of the member before the await, so a retry or a second Init
        // running meanwhile does not await the same task again.
        std::optional<engine::Task<void>> loading = std::move(mLoading);
        mLoading.reset();
        co_await std::move(*loading);
    }
    LogEventReporter::Initialize(commonEventParameters.value_or(CommonEventParameter{}));
    // Init runs again on each retry, and without this flag every run would add one more signing
    // handler. The first run's id and key are the ones registered.
    if (!mSignerRegistered) {
        mHttp.AddHttpRequestHandler(std::make_shared<QuorexSignatureHttpRequestHandler>(
            appId, appKey, Version, mSettings.SigningPrefix, [this] { return RemoteUtcTimestamp(); }));
        mSignerRegistered = true;
    }
    Logger().SetEnableLogLevel(mLogLevel);
    // Set before ConfigureFrom, because GetConfig puts it into the request URL.
    mAppId = appId;

    co_await ConfigureFrom(defaultConfig);
    // mConfig may still hold what the constructor read, so only having no configuration from
    // either place stops the start-up.
    if (!mConfig) {
        Logger().LogError("Quorex init stopped: there is neither a cached nor a shipped configuration.");
        EnterStep(QuorexStartupProgress::Step::Stopped);
        co_return;
    }

    const std::string deviceId = co_await mDeviceId();
    // The record may have changed since construction (a configuration reply saves it).
    std::optional<Json> stored = co_await mLocalStorage->Get<Json>(quorexDataKey);
    if (stored) {
        try {
            mQuorexData = stored->get<QuorexData>();
        } catch (const std::exception& error) {
            Logger().LogError("Local storage error, key:{0}, json:{1}\n error message:{2}", quorexDataKey,
                              stored->dump(), error.what());
        }
    }

    // A record made for this device that has an account needs no binding request. With another
    // device id the code goes on to bind, and ThirdPartyBind sends along the account id that
    // LoadRecord took from the record.
    if (mQuorexData && mQuorexData->DeviceId == deviceId && !mQuorexData->QuorexId.empty()) {
        mQuorexId = mQuorexData->QuorexId;
        // Groups, control data and attribution that arrived since the record was written go in
        // before it is saved.
        StoreSessionIn(*mQuorexData);
        SaveRecord();
        AddOrganicEventParameter();
        Logger().LogInformation("Quorex init finished (cached).");
        EnterStep(QuorexStartupProgress::Step::Finished);
        RaiseInitialSuccessed(mQuorexData->QuorexId);
        BindWaitingIdentities();
        co_return;
    }

    EnterStep(QuorexStartupProgress::Step::BindingDevice);
    // A device binding names the platform as its application and the device id as its user, the
    // same values ThirdPartyBind uses when it binds the device itself.
    const auto reply = co_await ThirdPartyBind(kDeviceType, mPlatformName, deviceId);
    // A reply that leaves the device without an account is no binding, whatever its code says:
    // going on would report success with an empty account id.
    if (reply.Code != 200 || mQuorexId.empty()) {
        ScheduleInitRetry(std::move(appId), std::move(appKey), std::move(defaultConfig),
                          std::move(commonEventParameters));
        co_return;
    }
    if (reply.IsSuccessful) {
        TakeServiceClock(reply.Timestamp, reply.DeltaTimestamp());
    }
    // First start on this installation: level 1, and organic unless the binding reply or
    // SetIsOrganic has already said otherwise.
    if (!mQuorexData) {
        mQuorexData.emplace();
        mQuorexData->Level = 1;
        mQuorexData->IsOrganic = mIsOrganic.value_or(true);
    }
    mQuorexData->DeviceId = deviceId;
    mQuorexData->QuorexId = mQuorexId;
    StoreSessionIn(*mQuorexData);
    SaveRecord();
    // The configuration was applied before the service's verdict was known.
    AddOrganicEventParameter();
    Logger().LogInformation("Quorex init finished.");
    EnterStep(QuorexStartupProgress::Step::Finished);
    // Raised after the record is complete and the step is set, so a handler that asks the session
    // finds the finished state.
    RaiseInitialSuccessed(mQuorexData->QuorexId);
    BindWaitingIdentities();
}

// Plans another complete Init run, or ends the start-up when the retries are used up. The wait
// grows by ten seconds each time: 10,000 ms before the first retry, 20,000 before the second,
// 30,000 before the third.
void Quorex::ScheduleInitRetry(std::string appId, std::string appKey,
                               std::optional<QuorexCoreConfig> defaultConfig,
                               std::optional<CommonEventParameter> commonEventParameters) {
    if (initRetryTimes > maxRetryTimes) {
        Logger().LogError("Quorex init failed; the retries are used up.");
        EnterStep(QuorexStartupProgress::Step::Stopped);
        return;
    }
    ++initRetryTimes;
    Logger().LogWarning("Init method retry, times:${0}", initRetryTimes);
    EnterStep(QuorexStartupProgress::Step::WaitingToRetry);
    // Has to follow EnterStep, which sets Since and clears RetryAt. The sum gives the planned
    // start of the retry on the task manager's clock.
    mProgress.RetryAt = mProgress.Since + static_cast<std::int64_t>(initRetryTimes) * 10000;
    mProgress.Retries = initRetryTimes;
    // The arguments move into the closure because the caller's coroutine has ended by the time the
    // task runs. Init gets copies of them.
    mTasks.AddTask(
        static_cast<std::int64_t>(initRetryTimes) * 10000, 0, 1,
        [this, appId = std::move(appId), appKey = std::move(appKey), defaultConfig = std::move(defaultConfig),
         commonEventParameters = std::move(commonEventParameters)]() {
            return Init(appId, appKey, defaultConfig, commonEventParameters);
        });
}

// Copies only what the session knows: an unset attribution, an empty group list or empty control
// data leaves the record's own value standing.
void Quorex::StoreSessionIn(QuorexData& record) const {
    if (mIsOrganic) {
        record.IsOrganic = *mIsOrganic;
    }
    if (!mAbGroups.empty()) {
        record.AbGroups = mAbGroups;
    }
    if (!mControlData.empty()) {
        record.ControlData = mControlData;
    }
}

engine::Task<void> Quorex::ConfigureFrom(std::optional<QuorexCoreConfig> defaultConfig) {
    // The cached configuration wins unless the shipped one has a higher ControlDataVersion. Cached
    // 3 against shipped 5 takes the shipped one and rewrites the cache; with equal versions the
    // cached one stays. With neither, mConfig is left alone and nothing is fetched.
    std::optional<QuorexCoreConfig> config = mConfigCache.Read();
    if (!config) {
        config = defaultConfig;
        if (config) {
            mConfigCache.Write(*config);
        }
    } else if (defaultConfig && config->ControlDataVersion < defaultConfig->ControlDataVersion) {
        config = defaultConfig;
        mConfigCache.Write(*config);
    }
    if (!config) {
        co_return;
    }
    mConfig = std::move(config);
    // The local configuration is applied before the request, so events are handled by its rules
    // while the service's answer is pending. GetConfig applies the answer over it.
    InitByConfig();
    EnterStep(QuorexStartupProgress::Step::FetchingConfiguration);
    co_await GetConfig();
}

std::string Quorex::AbGroupsJson(const std::vector<AbGroupDto>& groups) const {
    return Json(groups).dump();
}

engine::Task<void> Quorex::GetConfig() {
    std::string url = BaseUrl() + "application/config?appId=" + EscapeQueryValue(mAppId);
    if (!mAbGroups.empty()) {
        // The groups go as JSON text, whose quotes and braces have to be escaped to stay inside
        // one query value.
        url += "&abGroups=" + EscapeQueryValue(AbGroupsJson(mAbGroups));
    }
    const auto reply = co_await mHttp.Get<QuorexCoreConfig>(std::move(url));
    if (!reply.IsSuccessful) {
        // Returning here lets Init go on with the configuration it already has, while the next
        // attempt runs 500 ms later from the task manager.
        ++getConfigRetyTimes;
        Logger().LogInformation("Retry get config, times:{0}", getConfigRetyTimes);
        if (getConfigRetyTimes <= getConfigMaxRetyTimes) {
            mTasks.AddTask(500, 0, 1, [this] { return GetConfig(); });
        }
        co_return;
    }
    mConfig = reply.Data;
    mConfigCache.Write(*mConfig);
    // The service's groups replace held ones of the same name and leave the others alone: held x=1
    // and y=2 with a reply of y=3 gives x=1 and y=3.
    for (const AbGroupDto& group : mConfig->AbGroups) {
        std::erase_if(mAbGroups, [&](const AbGroupDto& held) { return held.Name == group.Name; });
        mAbGroups.push_back(group);
    }
    // An empty value is taken over too, and it makes ControlData() choose again at its next call.
    mControlData = mConfig->ControlData;
    // A code the session already has is never replaced by the one in a later configuration.
    if (mInvitationCode.empty()) {
        mInvitationCode = mConfig->InvitationCode;
    }
    // On a first start there is no record yet; Init creates it after the binding, and
    // StoreSessionIn then brings in the groups and the control data.
    if (mQuorexData) {
        mQuorexData->AbGroups = mAbGroups;
        mQuorexData->ControlData = mControlData;
        mQuorexData->InvitationCode = mInvitationCode;
        SaveRecord();
    }
    InitByConfig();
    if (OnGetConfigurationSuccessed) {
        OnGetConfigurationSuccessed(*mConfig);
    }
    Logger().LogDebug("Config:{0}", Json(*mConfig).dump());
}

// Runs once for the local configuration and again for each one the service delivers, so the steps
// below must bear repeating.
void Quorex::InitByConfig() {
    if (!mConfig) {
        return;
    }
    EnableIntercepts(*mConfig);
    AttachLogEventReporter(*mConfig);
    AddCommonEventParameter("controlDataVersion", std::to_string(mConfig->ControlDataVersion));
    AddCommonEventParameter("abGroups", AbGroupsJson(mConfig->AbGroups));
    AddOrganicEventParameter();
    ApplyAssetChangedEvents();
    EnableAssetEventParameter(mConfig->AssetEventParameterName);
}

void Quorex::EnableIntercepts(const QuorexCoreConfig& config) {
    LogEventReporter* pipeline = LogEventReporter::Instance();
    if (pipeline == nullptr) {
        return;
    }
    // Filled by both readers, so one bad rule costs a log line while the remaining rules still
    // take effect.
    std::vector<std::string> errors;
    pipeline->AddIntercept(
        std::make_shared<AbGroupEventIntercept>(ReadAbGroupEvents(config.AbGroupEvents, errors)));
    pipeline->AddIntercept(
        std::make_shared<EventCounterIntercept>(ReadEventCounters(config.EventCounters, errors)));
    for (const std::string& error : errors) {
        Logger().LogError("Configuration rule left out: {0}", error);
    }
}

void Quorex::AttachLogEventReporter(const QuorexCoreConfig& config) {
    // A reporter that exists keeps its queue and its upload job and only gets the new names. A
    // second one would load and send the same stored records.
    if (mLogEventReporter) {
        mLogEventReporter->SetEventNames(config.QuorexEvents);
        return;
    }
    // These are callbacks and not values, so an account bound later or a change of base URL
    // reaches the next event or upload. They use "this", which is why the destructor detaches the
    // reporter.
    LogEventSource source;
    source.AppId = [this] { return mAppId; };
    source.AccountId = [this] { return mQuorexId; };
    source.BaseUrl = [this] { return BaseUrl(); };
    // Read without mDeltaTimestamp, unlike the time given to the signing handler.
    source.EventTime = [this] { return LocalUtcTimestamp(); };
    source.LocalTime = [this] { return LocalTimestamp(); };
    mLogEventReporter = std::make_shared<QuorexLogEventReporter>(config.QuorexEvents, mLocalStorage, mHttp,
                                                                 mTasks, std::move(source));
    // The member holds on to the task, which is not awaited here because this method is not a
    // coroutine.
    mLogEventReporterAttach.emplace(RegisterLogEventReporter(mLogEventReporter));
}

engine::Task<void> Quorex::RegisterLogEventReporter(std::shared_ptr<QuorexLogEventReporter> reporter) {
    // The stored queue is loaded before the pipeline can deliver events to the reporter. The
    // pointer is held by value, so the reporter lives through the wait.
    co_await reporter->Init();
    // Looked up after the await, since the pipeline may have ended in the meantime.
    if (LogEventReporter* pipeline = LogEventReporter::Instance()) {
        pipeline->AddEventReporter(reporter, {"controlDataVersion", "organic", "abGroups"});
    }
}

// Answers from the first source that has data: the saved record, the session, a local A/B draw,
// then the configuration's own text. Without a configuration it returns "" and stores nothing, so
// a later call tries again.
std::string Quorex::ControlData() {
    if (mQuorexData && !mQuorexData->ControlData.empty()) {
        return mQuorexData->ControlData;
    }
    if (!mControlData.empty()) {
        return mControlData;
    }
    if (!mConfig) {
        return {};
    }
    if (!mConfig->AbGroupConfigurations.empty() && !mConfig->AbGroupControlDatas.empty()) {
        // Adds the groups the player lacks to mAbGroups as a side effect, so the event parameter
        // and the record have to be brought up to date below.
        mControlData = AbGroupAssignment::Assign(*mConfig, mAbGroups, RemoteUtcTimestamp(), mRandom);
        AddCommonEventParameter("abGroups", AbGroupsJson(mAbGroups));
        if (mControlData.empty()) {
            // No table for the player's groups: without this the game would wait for tables
            // that never come, on this and every later start.
            Logger().LogWarning(
                "No A/B control data for the groups {0}; using the configuration's own control data.",
                AbGroupsJson(mAbGroups));
            mControlData = mConfig->ControlData;
        }
    } else {
        mControlData = mConfig->ControlData;
    }
    // Saving the groups with the data keeps the player in them on the next start. Before a record
    // exists, both wait in the session until Init stores them.
    if (mQuorexData) {
        mQuorexData->ControlData = mControlData;
        mQuorexData->AbGroups = mAbGroups;
        SaveRecord();
    }
    return mControlData;
}

void Quorex::SaveRecord() {
    if (mQuorexData) {
        // Not awaited: the storage completes at once, and a failure is logged by WriteRecord.
        (void)WriteRecord(*mQuorexData);
    }
}

// Takes its own copy of the record, so later changes to mQuorexData cannot mix into a write that
// is still under way.
engine::Task<void> Quorex::WriteRecord(QuorexData record) {
    try {
        co_await mLocalStorage->Set<Json>(quorexDataKey, Json(record));
        co_await mLocalStorage->Save();
    } catch (const std::exception& error) {
        Logger().LogError("Save quorexData error:{0}", error.what());
    }
}

void Quorex::EnterStep(QuorexStartupProgress::Step step) {
    mProgress.Current = step;
    mProgress.Since = mTasks.Now();
    // Cleared on every step, so only a wait for a retry shows a time; ScheduleInitRetry sets it
    // afterwards.
    mProgress.RetryAt = 0;
}

std::string Quorex::DeviceId() const {
    return mQuorexData ? mQuorexData->DeviceId : std::string();
}

int Quorex::Level() const {
    return mQuorexData ? mQuorexData->Level : 1;
}

bool Quorex::IsOrganic() const {
    if (mQuorexData) {
        // An invited player is never organic: with an invited code in the record the answer is
        // false even if the flag says true.
        return mQuorexData->InvitedCode.empty() && mQuorexData->IsOrganic;
    }
    // Before any record or verdict exists the player counts as organic.
    return mIsOrganic.value_or(true);
}

void Quorex::SetIsOrganic(bool organic) {
    // Kept in the session as well, so a call made before the record exists is not lost; Init
    // copies the value in.
    mIsOrganic = organic;
    if (mQuorexData) {
        mQuorexData->IsOrganic = organic;
        SaveRecord();
    }
    // Before Init there is no pipeline to tell; its configuration step sets the parameter.
    if (LogEventReporter::Instance() != nullptr) {
        AddOrganicEventParameter();
    }
}

void Quorex::AddOrganicEventParameter() {
    // Goes through IsOrganic() and not the raw flag, so events of an invited player say "false".
    // It is set again wherever the verdict may have changed, because the pipeline holds the text
    // and not a link to it.
    AddCommonEventParameter("organic", IsOrganic() ? "true" : "false");
}

std::int64_t Quorex::LocalTimestamp() const {
    return ServiceClock::LocalNowMilliseconds();
}

std::int64_t Quorex::LocalUtcTimestamp() const {
    return ServiceClock::UtcNowMilliseconds();
}

// An empty delta means the stamp was refused, and the last accepted offset stays in force.
void Quorex::TakeServiceClock(std::int64_t timestamp, std::optional<std::int64_t> delta) {
    if (!delta) {
        Logger().LogError(
            "Ignored the service time stamp {0}: it is not between 2000 and 2200; the service clock "
            "stays as it was",
            timestamp);
        return;
    }
    mDeltaTimestamp = *delta;
}

std::int64_t Quorex::RemoteUtcTimestamp() const {
    // The offset is service time minus device time. If the service is 5,000 ms ahead, a device
    // time of 1,000,000 becomes 1,005,000.
    return ServiceClock::UtcNowMilliseconds() + mDeltaTimestamp;
}

void Quorex::AddCommonEventParameter(const std::string& name, const std::string& value) {
    LogEventReporter::AddCommonEventParameter(name, value);
}

void Quorex::LogEvent(std::string name, EventParametersPtr parameters) {
    if (!parameters) {
        // Gives the pipeline a parameter object of its own, so intercepts have something to add
        // to.
        parameters = std::make_shared<EventParameters>();
    }
    (void)LogEventReporter::LogEvent(std::move(name), std::move(parameters));
}

// The handle is what removes the handler again, and the counter only moves up, so handles do not
// repeat. Adding a handler does not call it, even if the start-up has already finished.
int Quorex::AddOnInitialSuccessed(InitialSuccessHandler handler) {
    const int handle = mNextHandle++;
    mInitialSuccessed.emplace_back(handle, std::move(handler));
    return handle;
}

void Quorex::RemoveOnInitialSuccessed(int handle) {
    std::erase_if(mInitialSuccessed, [handle](const auto& entry) { return entry.first == handle; });
}

void Quorex::RaiseInitialSuccessed(const std::string& accountId) {
    // A copy, so a handler may remove itself.
    const auto handlers = mInitialSuccessed;
    // Because the list was copied, a handler that an earlier one removes is still called in this
    // round. One that throws is logged and the rest still run.
    for (const auto& [handle, handler] : handlers) {
        try {
            handler(accountId);
        } catch (const std::exception& error) {
            Logger().LogError("OnInitialSuccessed handler failed:{0}", error.what());
        }
    }
}

std::string Quorex::BaseUrl() const {
    return mIsSandbox ? mSettings.SandboxUrl : mSettings.Url;
}

// Binds one identity to the player's account and returns the service's reply, failed or not, so
// the caller has to check it. An identity other than the device may cost two requests, since the
// device's own binding has to supply the account first.
engine::Task<QuorexHttpResponse<ThirdPartyBindResponseInfo>> Quorex::ThirdPartyBind(
    std::string type, std::string appId, std::string userId, std::optional<std::string> userId2,
    std::optional<std::string> token, std::optional<std::string> refreshToken,
    std::optional<std::string> userName, std::optional<std::string> userHeader,
    std::optional<std::string> userEmail, std::optional<std::string> originalMessage) {
    const std::string deviceId = co_await mDeviceId();
    ThirdPartyBindRequestInfo request;
    // An account already known goes with the request, so the identity is bound to it; left out, no
    // account is named.
    if (!mQuorexId.empty()) {
        request.AccountId = mQuorexId;
    }
    request.AppId = appId;
    request.BoundDevice = mPlatformName;
    request.DeviceId = deviceId;
    request.Type = type;
    request.UserId = userId;
    request.UserId2 = std::move(userId2);
    request.Token = std::move(token);
    request.RefreshToken = std::move(refreshToken);
    request.UserName = std::move(userName);
    request.UserHeader = std::move(userHeader);
    request.UserEmail = std::move(userEmail);
    request.OriginalMessage = std::move(originalMessage);

    const std::string url = BaseUrl() + "thirdPartyUser/bind";
    // No record means that Init has not finished a binding, so the device is bound first.
    if (type != kDeviceType && !mQuorexData) {
        // The device's own binding names the platform as its application, whatever identity
        // is being bound after it.
        ThirdPartyBindRequestInfo device;
        device.AppId = mPlatformName;
        device.BoundDevice = mPlatformName;
        device.DeviceId = deviceId;
        device.UserId = deviceId;
        device.Type = kDeviceType;
        auto deviceReply = co_await mHttp.Post<ThirdPartyBindResponseInfo>(url, device);
        if (deviceReply.Code != 200 || !deviceReply.IsSuccessful) {
            Logger().LogError("third party bind error, response code:{0},error message:{1}", deviceReply.Code,
                              deviceReply.Message);
            // The identity's own request is not sent when the device could not be bound; the
            // caller gets the device's failed reply instead.
            co_return deviceReply;
        }
        mQuorexId = deviceReply.Data.AccountId;
        // The request was built before the account was known, so the new id is filled in here.
        request.AccountId = mQuorexId;
    }

    auto reply = co_await mHttp.Post<ThirdPartyBindResponseInfo>(url, request);
    if (reply.Code == 200 && reply.IsSuccessful) {
        TakeServiceClock(reply.Timestamp, reply.DeltaTimestamp());
        // Only a device binding changes the session's account here. For any other identity
        // mQuorexId stays as it is and the caller decides what to do with the reply.
        if (type == kDeviceType) {
            mQuorexId = reply.Data.AccountId;
            // Until attribution says otherwise this session, the service's verdict on the new
            // account stands; kept in the record, it holds for the later starts that bind nothing.
            if (reply.Data.IsOrganic) {
                mIsOrganic = *reply.Data.IsOrganic;
            }
        }
    } else {
        Logger().LogError("third party bind error, response code:{0},error message:{1}", reply.Code,
                          reply.Message);
    }
    co_return reply;
}

engine::Task<bool> Quorex::IsBound(std::string thirdPartyType) {
    const std::string url = BaseUrl() + "thirdPartyUser/isBound?accountId=" + EscapeQueryValue(mQuorexId) +
                            "&thirdParty=" + EscapeQueryValue(thirdPartyType);
    const auto reply = co_await mHttp.Get<IsBoundDto>(url);
    if (reply.Code != 200 || !reply.IsSuccessful) {
        // A failed request also answers false, so false alone does not prove that the identity is
        // unbound.
        co_return false;
    }
    // Name and picture are taken from every successful reply, whatever its IsBound says, and are
    // saved with the record.
    if (mQuorexData) {
        mQuorexData->Name = reply.Data.Name;
        mQuorexData->HeadImageUrl = reply.Data.HeadImageUrl;
        SaveRecord();
    }
    co_return reply.Data.IsBound;
}

}  // namespace QuorexCloud
