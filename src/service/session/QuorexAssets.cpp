#include <algorithm>
#include <limits>

#include "logevents/assets/PeriodicAssets.h"
#include "logevents/pipeline/LogEventReporter.h"
#include "service/model/UserInfoDtos.h"
#include "service/session/Quorex.h"
#include "service/session/QuorexAssetAccessor.h"

namespace QuorexCloud {

engine::Task<UserAsset*> Quorex::GetUserAsset() {
    if (!userAsset) {
        std::optional<UserAsset> stored = co_await mLocalStorage->Get<UserAsset>(AssetsLocalStoragePrefixKey);
        // Another change may have loaded it while this one waited for the storage.
        if (!userAsset) {
            const bool created = !stored;
            userAsset = stored ? std::move(*stored) : UserAsset{};
            userAsset->AssetIncreased = [this](const std::string& code, std::int64_t newValue,
                                               std::int64_t oldValue) {
                if (mAssetChangedEvents) {
                    (void)mAssetChangedEvents->AssetIncreasedCallback(code, newValue, oldValue);
                }
            };
            if (created) {
                SetUserAsset();
            }
        }
    }
    co_return &*userAsset;
}

engine::Task<UserBehaviour*> Quorex::GetUserBehaviour() {
    if (!userBehaviour) {
        std::optional<UserBehaviour> stored =
            co_await mLocalStorage->Get<UserBehaviour>(BehavioursLocalStoragePrefixKey);
        if (!userBehaviour) {
            const bool created = !stored;
            userBehaviour = stored ? std::move(*stored) : UserBehaviour{};
            // The handler is not stored: a loaded state is connected as a new one is.
            userBehaviour->BehaviourChanged = [this](const std::string& code, std::int64_t newValue,
                                                     std::int64_t oldValue) {
                if (BehaviourChanged) {
                    BehaviourChanged(code, newValue, oldValue);
                }
            };
            if (created) {
                SetUserBehaviour();
            }
        }
    }
    co_return &*userBehaviour;
}

void Quorex::SetUserAsset() {
    const Json json = *userAsset;
    Logger().LogDebug("set userAssets:Key:{0},{1}", AssetsLocalStoragePrefixKey, json.dump());
    (void)mLocalStorage->Set<UserAsset>(AssetsLocalStoragePrefixKey, *userAsset);
}

void Quorex::SetUserBehaviour() {
    (void)mLocalStorage->Set<UserBehaviour>(BehavioursLocalStoragePrefixKey, *userBehaviour);
}

engine::Task<std::int64_t> Quorex::AddAsset(std::string code, std::int64_t value) {
    UserAsset* assets = co_await GetUserAsset();
    // Counted first: a throwing increase subscriber reaches the caller after the ledger changed.
    PeriodicAssets::Count(assets->PeriodicAssets, mQuorexId, code, value, RemoteUtcTimestamp());
    const std::int64_t balance = assets->AddAsset(code, value);
    SetUserAsset();
    co_return balance;
}

engine::Task<std::int64_t> Quorex::SubAsset(std::string code, std::int64_t value) {
    UserAsset* assets = co_await GetUserAsset();
    PeriodicAssets::Count(
        assets->PeriodicAssets, mQuorexId, code,
        value == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max() : -value,
        RemoteUtcTimestamp());
    const std::int64_t balance = assets->SubAsset(code, value, "", "");
    SetUserAsset();
    co_return balance;
}

engine::Task<std::int64_t> Quorex::AddBehaviour(std::string code, std::int64_t value) {
    UserBehaviour* behaviours = co_await GetUserBehaviour();
    const std::int64_t counted = behaviours->AddBehaviour(code, value);
    SetUserBehaviour();
    co_return counted;
}

engine::Task<std::vector<Asset>> Quorex::GetAssets() {
    UserAsset* assets = co_await GetUserAsset();
    co_return assets->Assets;
}

void Quorex::EnableAssetChangedEvent(std::vector<AssetChangedEventConfiguration> configurations) {
    mAssetChangedEvents.emplace(std::move(configurations));
    (void)GetUserAsset();
}

void Quorex::EnableAssetEventParameter(std::string name) {
    if (LogEventReporter* pipeline = LogEventReporter::Instance()) {
        pipeline->AddIntercept(std::make_shared<AssetEventIntercept>(
            std::make_shared<QuorexAssetAccessor>(*this), std::move(name)));
        mAssetInterceptOn = true;
    }
}

void Quorex::ApplyAssetChangedEvents() {
    std::vector<AssetChangedEventConfiguration> configurations;
    try {
        configurations = mConfig->AssetChangedEvents.get<std::vector<AssetChangedEventConfiguration>>();
    } catch (const std::exception& error) {
        Logger().LogError(
            "The configuration's AssetChangedEvents do not read, no asset events are raised:{0}",
            error.what());
    }
    EnableAssetChangedEvent(std::move(configurations));
}

engine::Task<void> Quorex::ReportUserInfo() {
    // One report at a time: two in flight would both count the same online time.
    if (mReportingUserInfo) {
        co_return;
    }
    mReportingUserInfo = true;
    // Online time is counted on the session's task clock, which only runs forward: a device clock
    // set ahead must not report days of play.
    const std::int64_t utcNow = mTasks.Now();
    Logger().LogDebug("Start report user info.");
    UserInfoDto info;
    info.AppId = mAppId;
    info.AccountId = mQuorexId;
    info.IsOrganic = IsOrganic();
    // A long time offline (or a clock set back) must not wrap the 32-bit interval.
    info.OnlineTimeIncreased = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        utcNow - lastReportSuccessTime, 0, std::numeric_limits<std::int32_t>::max()));
    info.AbGroups = mAbGroups;
    info.InvitationCode = mInvitationCode;
    info.Level = Level();
    UserAsset* assets = co_await GetUserAsset();
    for (const Asset& asset : assets->Assets) {
        info.Assets.push_back(AssetDto{asset.Code, asset.Value});
    }
    // A day that is over goes out once more, marked ended, and is let go when the service has it.
    PeriodicAssets::EndFinished(assets->PeriodicAssets, RemoteUtcTimestamp());
    std::vector<UserPeriodicAsset> sentEnded;
    for (const UserPeriodicAsset& period : assets->PeriodicAssets) {
        if (period.IsPeriodEnded) {
            sentEnded.push_back(period);
        }
        info.PeriodicAssets.push_back(UserPeriodicAssetDto{
            period.PeriodCode, period.StartTime, period.EndTime, period.AssetCode, period.Income,
            period.Consumption, period.AssetDeltaValue, period.IsPeriodEnded});
    }
    UserBehaviour* behaviours = co_await GetUserBehaviour();
    for (const Behaviour& behaviour : behaviours->Behaviours) {
        info.Behaviours.push_back(BehaviourDto{behaviour.Code, behaviour.Value});
    }
    std::optional<QuorexHttpResponse<UserInfoResponseDto>> reply;
    try {
        reply = co_await mHttp.Post<UserInfoResponseDto>(BaseUrl() + "application/userInfo", info);
    } catch (const std::exception& error) {
        Logger().LogDebug("Report user info error:{0}", error.what());
    }
    mReportingUserInfo = false;
    if (!reply) {
        co_return;
    }
    if (!reply->IsSuccessful) {
        Logger().LogDebug("Report user info error:{0}", reply->Message);
        co_return;
    }
    TakeServiceClock(reply->Timestamp, reply->DeltaTimestamp());
    lastReportSuccessTime = utcNow;
    mIsNewLogin = reply->Data.IsNewLogin;
    mLoginDays = reply->Data.LoginDays;
    mTotalOnlineTime = reply->Data.TotalOnlineTime;
    mInvitedCode = reply->Data.InvitedCode;
    mInvitationCode = reply->Data.InvitationCode;
    if (mQuorexData) {
        mQuorexData->Name = reply->Data.Name;
        mQuorexData->HeadImageUrl = reply->Data.HeadImage;
        mQuorexData->InvitationCode = reply->Data.InvitationCode;
        SaveRecord();
    }
    // Only the ended days this report carried: a day that ended while it was on the way (a change
    // came in the next day) has not been sent yet.
    std::erase_if(userAsset->PeriodicAssets, [&](const UserPeriodicAsset& period) {
        return period.IsPeriodEnded &&
               std::any_of(sentEnded.begin(), sentEnded.end(), [&](const UserPeriodicAsset& sent) {
                   return sent.AssetCode == period.AssetCode && sent.PeriodCode == period.PeriodCode &&
                          sent.StartTime == period.StartTime;
               });
    });
    SetUserAsset();
}

}  // namespace QuorexCloud
