#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "logevents/assets/AssetChangedEventGenerator.h"
#include "logevents/assets/UserAsset.h"
#include "logevents/common/BrevonBase.h"
#include "logevents/common/ILocalStorage.h"
#include "logevents/common/LogLevel.h"
#include "logevents/pipeline/EventParameters.h"
#include "service/http/HttpUtility.h"
#include "service/model/AccountBindingDtos.h"
#include "service/model/LotteryDtos.h"
#include "service/model/MarqueeDtos.h"
#include "service/model/QuorexCoreConfig.h"
#include "service/model/QuorexData.h"
#include "service/reporting/QuorexLogEventReporter.h"
#include "service/session/ConfigCacheFile.h"
#include "service/session/QuorexGlobalBehaviour.h"
#include "service/session/QuorexSettings.h"
#include "service/session/RedeemApplicationsFile.h"
#include "service/tasks/TimesTaskManager.h"

namespace QuorexCloud {

// What the session reaches outside itself. The process's session uses the shared gateway and
// ticker and the platform's device id; tests give each simulated run its own.
struct QuorexServices {
    HttpUtility* Http = nullptr;                          // null: HttpUtility::Shared()
    TimesTaskManager* Tasks = nullptr;                    // null: TimesTaskManager::Shared()
    std::function<engine::Task<std::string>()> DeviceId;  // empty: the platform's device id
    std::string PlatformName;                             // empty: the platform's name
    std::optional<std::uint64_t> RandomSeed;              // A/B draws; none: seeded from the OS
};

// Where the start-up is, for a host that shows what it waits for. Times are readings of the
// session's task clock (TaskClockNow), in milliseconds.
struct QuorexStartupProgress {
    enum class Step { NotStarted, FetchingConfiguration, BindingDevice, WaitingToRetry, Finished, Stopped };
    Step Current = Step::NotStarted;
    std::int64_t Since = 0;    // when the current step began
    std::int64_t RetryAt = 0;  // WaitingToRetry: when the start-up runs again
    int Retries = 0;           // re-runs scheduled so far
};

// The session with the remote service: configuration (cached, shipped default, then fresh),
// the device's service account, the service clock, A/B groups and the control data the game
// builds its tables from. Every failure is logged and retried on the task schedule; nothing
// here throws to its callers for a transport or service fault.
class Quorex : public BrevonBase {
  public:
    static constexpr const char* Version = "0.0.6";
    static constexpr const char* quorexDataKey = "quorexData";
    static constexpr int getConfigMaxRetyTimes = 3;
    static constexpr int maxRetryTimes = 30;

    using InitialSuccessHandler = std::function<void(const std::string& accountId)>;
    using ConfigurationHandler = std::function<void(const QuorexCoreConfig&)>;

    Quorex(QuorexSettings settings, QuorexServices services = {});
    ~Quorex() override;
    Quorex(const Quorex&) = delete;
    Quorex& operator=(const Quorex&) = delete;

    // The process's session. Configure must come first: the settings are the build's, not ours.
    static void Configure(QuorexSettings settings);
    static Quorex& Application();

    // Parses the shipped configuration, then starts up. A shipped configuration that does not
    // parse is logged; the start-up then goes on from the cached configuration if there is one.
    engine::Task<void> Init(std::string appId, std::string appKey, std::string configJson,
                            std::optional<CommonEventParameter> commonEventParameters = std::nullopt);
    engine::Task<void> Init(std::string appId, std::string appKey,
                            std::optional<QuorexCoreConfig> defaultConfig,
                            std::optional<CommonEventParameter> commonEventParameters = std::nullopt);

    // Raised with the account id each time a start-up completes. Returns a handle for removal.
    int AddOnInitialSuccessed(InitialSuccessHandler handler);
    void RemoveOnInitialSuccessed(int handle);
    ConfigurationHandler OnGetConfigurationSuccessed;

    const QuorexStartupProgress& StartupProgress() const { return mProgress; }
    std::int64_t TaskClockNow() const { return mTasks.Now(); }

    const std::optional<QuorexCoreConfig>& Config() const { return mConfig; }
    std::string ControlData();
    const std::string& AppId() const { return mAppId; }
    bool IsSandbox() const { return mIsSandbox; }
    void SetIsSandbox(bool sandbox) { mIsSandbox = sandbox; }
    const std::string& QuorexId() const { return mQuorexId; }
    LogLevel GetLogLevel() const { return mLogLevel; }
    void SetLogLevel(LogLevel level) { mLogLevel = level; }
    std::string DeviceId() const;
    int Level() const;
    const std::string& InvitationCode() const { return mInvitationCode; }
    bool IsOrganic() const;
    // Also sets the common event parameter "organic" once the pipeline runs, as the start-up's
    // verdict does.
    void SetIsOrganic(bool organic);
    // The common event parameter "organic" from IsOrganic() as it now reads: "true" or "false",
    // the one spelling of the configuration step, the start-up's verdict and attribution alike.
    void AddOrganicEventParameter();
    const std::vector<AbGroupDto>& AbGroups() const { return mAbGroups; }

    // Clock readings in Unix milliseconds.
    std::int64_t LocalTimestamp() const;
    std::int64_t LocalUtcTimestamp() const;
    std::int64_t RemoteUtcTimestamp() const;

    template <class Function, class... Args>
    std::string AddTask(std::int64_t delay, std::int64_t interval, int maxTimes, Function func,
                        Args... args) {
        return mTasks.AddTask(delay, interval, maxTimes, std::move(func), std::move(args)...);
    }

    // Adds a component to the session's persistent object; null before the object exists.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        QuorexGlobalBehaviour* global = QuorexGlobalBehaviour::Global();
        return global ? &global->GetGameObject().AddComponent<T>(std::forward<Args>(args)...) : nullptr;
    }

    void AddCommonEventParameter(const std::string& name, const std::string& value);
    void LogEvent(std::string name, EventParametersPtr parameters = nullptr);

    engine::Task<QuorexHttpResponse<ThirdPartyBindResponseInfo>> ThirdPartyBind(
        std::string type, std::string appId, std::string userId,
        std::optional<std::string> userId2 = std::nullopt, std::optional<std::string> token = std::nullopt,
        std::optional<std::string> refreshToken = std::nullopt,
        std::optional<std::string> userName = std::nullopt,
        std::optional<std::string> userHeader = std::nullopt,
        std::optional<std::string> userEmail = std::nullopt,
        std::optional<std::string> originalMessage = std::nullopt);
    engine::Task<bool> IsBound(std::string thirdPartyType);

    // Lottery and marquee calls. None throws: a failure is its empty result (an empty list, an
    // empty number, false, an empty record).
    engine::Task<std::vector<UserLotteryActivityDto>> GetUserLotteryActivities();
    // `name` is "daily" or "week"; the game's `obtainingMethod` is "buy".
    engine::Task<std::string> GetLotteryNumber(std::string name, std::string obtainingMethod);
    engine::Task<UserLotteryNumbersDto> GetUserLotteryNumbers();
    // `activityId` is the win's LotteryWinnerDto::Id; `paypal` a PayPal account or an Amazon address.
    engine::Task<bool> FillLotteryPaypal(std::string activityId, std::string paypal);
    // The page after the winner `beginId` ("0" for the first page).
    engine::Task<std::vector<LotteryWinnerDto>> GetLotteryWinners(std::string beginId);
    engine::Task<std::vector<LotteryWinnerDto>> GetUserLotteryWinList();
    engine::Task<MarqueesDto> GetMarquees();

    // The redeem applications the service has not accepted yet (read from their file at
    // construction), and one submission pass over them; the pass also runs every 15 s.
    const std::vector<UserRedeemApplicationDto>& RedeemApplications() const { return redeemApplications; }
    engine::Task<void> SubmitRedeemApplications();

    // The device's asset ledger and behaviour counters, reported with the session's figures every
    // 15 s once the start-up has bound the device.
    static constexpr const char* AssetsLocalStoragePrefixKey = "QuorexAssetsLocalStorageKey";
    static constexpr const char* BehavioursLocalStoragePrefixKey = "QuorexBehavioursLocalStorageKey";
    // Each change is also counted into the asset's statistic of the day (service clock, UTC).
    engine::Task<std::int64_t> AddAsset(std::string code, std::int64_t value);
    engine::Task<std::int64_t> SubAsset(std::string code, std::int64_t value);
    // Adds `value` to the behaviour counter `code` and stores the counters; answers the new value.
    engine::Task<std::int64_t> AddBehaviour(std::string code, std::int64_t value);
    // Raised with (code, new value, old value) when a behaviour counter moves.
    UserAsset::ChangeHandler BehaviourChanged;
    // A copy of the current balances, in ledger order.
    engine::Task<std::vector<Asset>> GetAssets();
    // Every event carries the balances as one parameter of this name; empty turns that off.
    void EnableAssetEventParameter(std::string name);
    engine::Task<void> ReportUserInfo();
    // Asset increases raise the threshold events of `configurations` from now on. A later call
    // replaces the earlier thresholds: the ledger has one generator, so each crossing is one event.
    void EnableAssetChangedEvent(std::vector<AssetChangedEventConfiguration> configurations);
    // Binds the install-attribution (push-notification) id to the account, once per id value;
    // before the start-up has a record the id waits for it. Failures retry after 10 s, 20 s, ...
    engine::Task<void> SetAppsflyerId(std::string id);
    engine::Task<void> SetOneSignalId(std::string id);
    bool IsNewLogin() const { return mIsNewLogin; }
    std::int32_t LoginDays() const { return mLoginDays; }
    std::int64_t TotalOnlineTime() const { return mTotalOnlineTime; }
    const std::string& InvitedCode() const { return mInvitedCode; }

    HttpUtility& Http() { return mHttp; }
    TimesTaskManager& Tasks() { return mTasks; }

  private:
    engine::Task<void> LoadRecord();
    engine::Task<void> ConfigureFrom(std::optional<QuorexCoreConfig> defaultConfig);
    engine::Task<void> GetConfig();
    void InitByConfig();
    void EnableIntercepts(const QuorexCoreConfig& config);
    // One reporter for the session: the first application creates and registers it, later ones
    // only give it the configuration's event names.
    void AttachLogEventReporter(const QuorexCoreConfig& config);
    engine::Task<void> RegisterLogEventReporter(std::shared_ptr<QuorexLogEventReporter> reporter);
    void SaveRecord();
    engine::Task<void> WriteRecord(QuorexData record);
    void StoreSessionIn(QuorexData& record) const;
    void RaiseInitialSuccessed(const std::string& accountId);
    // Takes the service clock from a reply unless its time stamp is outside the sane window.
    void TakeServiceClock(std::int64_t timestamp, std::optional<std::int64_t> delta);
    void ScheduleInitRetry(std::string appId, std::string appKey,
                           std::optional<QuorexCoreConfig> defaultConfig,
                           std::optional<CommonEventParameter> commonEventParameters);
    std::string BaseUrl() const;
    // A list of winners from `url`: nothing when the call fails, which the log then says.
    engine::Task<std::vector<LotteryWinnerDto>> GetWinnerList(std::string url);
    engine::Task<UserAsset*> GetUserAsset();
    engine::Task<UserBehaviour*> GetUserBehaviour();
    void SetUserAsset();
    void SetUserBehaviour();
    void ApplyAssetChangedEvents();
    struct IdentityBinding;
    engine::Task<void> BindIdentity(IdentityBinding& binding, std::string id);
    void BindWaitingIdentities();
    std::string AbGroupsJson(const std::vector<AbGroupDto>& groups) const;
    void EnterStep(QuorexStartupProgress::Step step);

    QuorexSettings mSettings;
    HttpUtility& mHttp;
    TimesTaskManager& mTasks;
    std::function<engine::Task<std::string>()> mDeviceId;
    std::string mPlatformName;
    std::mt19937_64 mRandom;
    std::shared_ptr<ILocalStorage> mLocalStorage;
    ConfigCacheFile mConfigCache;
    std::optional<engine::Task<void>> mLoading;
    QuorexStartupProgress mProgress;

    std::string mAppId;
    bool mIsSandbox = false;
    bool mSignerRegistered = false;
    LogLevel mLogLevel = LogLevel::Debug;
    std::optional<QuorexCoreConfig> mConfig;
    std::vector<AbGroupDto> mAbGroups;
    std::string mControlData;
    std::string mInvitationCode;
    std::optional<QuorexData> mQuorexData;
    std::string mQuorexId;
    // Empty until attribution or the service's binding reply decides: the default (organic) is then
    // read, never written over a verdict the record keeps.
    std::optional<bool> mIsOrganic;
    std::int64_t mDeltaTimestamp = 0;  // service clock minus true UTC
    int getConfigRetyTimes = 0;
    int initRetryTimes = 0;
    int mNextHandle = 1;
    std::vector<std::pair<int, InitialSuccessHandler>> mInitialSuccessed;
    RedeemApplicationsFile mRedeemFile;
    std::vector<UserRedeemApplicationDto> redeemApplications;
    bool mSubmittingRedeem = false;
    std::optional<UserAsset> userAsset;
    std::optional<UserBehaviour> userBehaviour;
    std::optional<AssetChangedEventGenerator> mAssetChangedEvents;
    bool mAssetInterceptOn = false;
    std::int64_t lastReportSuccessTime = 0;  // task-clock reading of the last accepted report
    bool mIsNewLogin = false;
    std::int32_t mLoginDays = 0;
    std::int64_t mTotalOnlineTime = 0;
    std::string mInvitedCode;
    bool mReportingUserInfo = false;
    // One per bound identity type: its record field, waiting id and retries so far.
    struct IdentityBinding {
        const char* Type;
        const char* Method;
        std::string QuorexData::*Field;
        std::optional<std::string> Waiting;
        int RetryTimes = 0;
    };
    IdentityBinding setAppsflyer{"Appsflyer", "SetAppsflyerId", &QuorexData::AppsflyerId, {}, 0};
    IdentityBinding setOneSignal{"OneSignal", "SetOneSignalId", &QuorexData::OneSignalId, {}, 0};
    std::shared_ptr<QuorexLogEventReporter> mLogEventReporter;
    std::optional<engine::Task<void>> mLogEventReporterAttach;
    // Held only by the session: the ticker's submission job sees it expire with the session.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};

}  // namespace QuorexCloud
