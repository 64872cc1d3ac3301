/*
 * Connects the shared ad runtime to one ad network SDK object that the runtime owns. OnInit
 * applies the optional script, subscribes to the SDK's events and then initialises it; Pump hands
 * it the game clock, and pause changes and the user id are passed on. The two ad instances ask the
 * SDK whether an advert is ready and tell it to show one, while its events return through
 * Subscribe as the base class's OnAd calls. Impressions take a path of their own into the shared
 * AdImpressionData.
 */
#include "framework/ads/IronSourceRuntime.h"

#include <charconv>

#include "engine/core/World.h"
#include "framework/ads/StandInAdvert.h"
#include "framework/core/agent/MonoManager.h"
#include "framework/core/event/EventManager.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/EventId.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/util/StringUtil.h"

namespace Vrel {
namespace {

// The cast is unchecked. It holds because the two instance classes below are private to this
// source and are created by IronSourceRuntime's own providers.
IronSourceRuntime& Owner(AdRuntimeBase* pRuntime) {
    return static_cast<IronSourceRuntime&>(*pRuntime);
}

class IronSourceRewardInst final : public AdInst {
  public:
    // The network loads rewarded videos by itself: this instance stays Loading.
    void Load() override {}
    // hasLoadVideo follows the availability event, and the SDK is asked as well, so an advert
    // counts only when both agree.
    bool HasAd() const override {
        IronSourceRuntime& runtime = Owner(mRuntime);
        return runtime.hasLoadVideo && runtime.Sdk().IsRewardedVideoAvailable();
    }
    // Returns false before anything has been started when no video is available.
    bool Show() override {
        sdk::AdNetworkSdk& network = Owner(mRuntime).Sdk();
        if (!network.IsRewardedVideoAvailable()) {
            return false;
        }
        // The show call must come before PresentAdvert, which looks at the advert the SDK is
        // showing at that moment.
        network.ShowRewardedVideo();
        Owner(mRuntime).PresentAdvert();
        return true;
    }
};

class IronSourceFullInst final : public AdInst {
  public:
    // Only starts the request. The outcome arrives later through interstitialReady or
    // interstitialLoadFailed.
    void Load() override { Owner(mRuntime).Sdk().LoadInterstitial(); }
    // Subscribe sets hasLoadFull at the first ready event and does not clear it on close, so from
    // then on IsInterstitialReady decides.
    bool HasAd() const override {
        IronSourceRuntime& runtime = Owner(mRuntime);
        return runtime.hasLoadFull && runtime.Sdk().IsInterstitialReady();
    }
    bool Show() override {
        sdk::AdNetworkSdk& network = Owner(mRuntime).Sdk();
        if (!network.IsInterstitialReady()) {
            return false;
        }
        network.ShowInterstitial();
        Owner(mRuntime).PresentAdvert();
        return true;
    }
};

// An absent revenue and a failed conversion both give "0", so the result is never empty for those
// cases.
std::string RevenueText(const std::optional<double>& pRevenue) {
    if (!pRevenue) {
        return "0";
    }
    char buffer[64];
    // to_chars writes the shortest text that reads back as the same double, whatever the locale.
    // That can be exponent form: 0.00001 becomes 1e-05, which is why the text goes through
    // ChangeEToF.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, *pRevenue);
    if (error != std::errc()) {
        return "0";
    }
    return StringUtil::ChangeEToF(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

}  // namespace

IronSourceRuntime::IronSourceRuntime() : mSdk(std::make_unique<sdk::AdNetworkSdk>()) {}

// Takes back the callbacks that Subscribe registered, as they would otherwise point at a destroyed
// runtime. Each is rebuilt from the same object and method that were added, and a manager that no
// longer exists is skipped.
IronSourceRuntime::~IronSourceRuntime() {
    if (MonoManager* mono = ModuleHub::ExistingMono(); mono && mIsInit) {
        mono->RemoveUpdate(LuGameAction<>::From(this, &IronSourceRuntime::Pump));
        mono->RemoveApplicationPause(LuGameAction<bool>::From(this, &IronSourceRuntime::OnPause));
    }
    if (mWaitingUserId) {
        if (EventManager* events = ModuleEntry::FindModule<EventManager>()) {
            events->Remove(EventId::kReceivedUserId,
                           LuGameAction<>::From(this, &IronSourceRuntime::OnUserId));
        }
    }
}

AdRuntimeBase::Provider IronSourceRuntime::VideoProvider() {
    return [] { return std::make_unique<IronSourceRewardInst>(); };
}

AdRuntimeBase::Provider IronSourceRuntime::FullProvider() {
    return [] { return std::make_unique<IronSourceFullInst>(); };
}

// With fewer than two parameters the SDK keeps the script it was built with. A script with a read
// error is logged and dropped whole, not applied in part.
void IronSourceRuntime::ApplyScript() {
    if (!mSettingData || mSettingData->param.size() < 2) {
        return;
    }
    sdk::AdNetworkScriptRead read = sdk::ParseAdNetworkScript(mSettingData->GetParam(1));
    if (!read.error.empty()) {
        TLogger::Error("NuvrelSetting IronSource parameter 1: " + read.error);
        return;
    }
    mSdk->script = read.script;
}

// Runs once, behind mIsInit. The handlers capture this, which works because the SDK holding them
// is owned by this runtime.
void IronSourceRuntime::Subscribe() {
    sdk::AdNetworkSdk::Events& e = mSdk->events;
    e.rewardedVideoAvailabilityChanged = [this](bool pAvailable) { hasLoadVideo = pAvailable; };
    e.rewardedVideoEnded = [this] { OnAdShown(); };
    e.rewardedVideoRewarded = [this](const std::string&) { OnAdReceivedReward(); };
    e.rewardedVideoClicked = [this](const std::string&) { OnAdClicked(); };
    e.rewardedVideoClosed = [this] { OnAdClosed(); };
    e.rewardedVideoShowFailed = [this](const std::string&) { OnAdFailedToPlay(); };
    // The flag is set before the success report, so a HasAd call made during that report already
    // sees it. The event names no advert, so FirstFullId stands for it.
    e.interstitialReady = [this] {
        hasLoadFull = true;
        OnAdLoadSuccess(FirstFullId());
    };
    e.interstitialLoadFailed = [this](const std::string&) { OnAdLoadFailed(FirstFullId()); };
    e.interstitialShowSucceeded = [this] { OnAdShown(); };
    e.interstitialShowFailed = [this](const std::string&) { OnAdFailedToPlay(); };
    e.interstitialClicked = [this] { OnAdClicked(); };
    // The SDK events used here have no reward for interstitials, so closing one counts as earning
    // it. The reward is reported before the close.
    e.interstitialClosed = [this] {
        OnAdReceivedReward();
        OnAdClosed();
    };
    e.offerWallAvailable = [this](bool pAvailable) { SetOfferWallReady(pAvailable); };
    // A missing key gives an empty string and the wall still counts as credited; isError is set
    // only by the failure event below.
    e.offerWallCredited = [this](const std::map<std::string, std::string>& pCredits) {
        OfferWallShowData data;
        const auto credits = pCredits.find("credits");
        const auto total = pCredits.find("totalCredits");
        data.credits = credits == pCredits.end() ? std::string() : credits->second;
        data.totalCredits = total == pCredits.end() ? std::string() : total->second;
        OnOfferWallClose(data);
    };
    e.offerWallCreditsFailed = [this](const std::string&) {
        OfferWallShowData data;
        data.isError = true;
        OnOfferWallClose(data);
    };
    e.impressionSucceeded = [this](const sdk::AdNetworkImpression& pData) { OnImpression(pData); };

    MonoManager& mono = ModuleHub::Mono();
    mono.AddUpdate(LuGameAction<>::From(this, &IronSourceRuntime::Pump));
    mono.AddApplicationPause(LuGameAction<bool>::From(this, &IronSourceRuntime::OnPause));
    ModuleHub::Event().Add(EventId::kReceivedUserId,
                           LuGameAction<>::From(this, &IronSourceRuntime::OnUserId));
    mWaitingUserId = true;
}

// The script goes in before Init so that the SDK starts with it. A repeated call skips the script
// and the subscriptions but initialises the SDK again, and success is reported as soon as Init
// returns.
void IronSourceRuntime::OnInit() {
    if (!mIsInit) {
        mIsInit = true;
        ApplyScript();
        Subscribe();
    }
    mSdk->SetAdaptersDebug(false);
    mSdk->SetConsent(true);
    mSdk->Init(mAppKey);
    OnInitSuccess();
}

// Time comes from the world's clock, so without a world the SDK is not advanced from here.
void IronSourceRuntime::Pump() {
    if (engine::World* world = LumbraApp::World()) {
        mSdk->Pump(world->GetClock().Time());
    }
}

// With a world the player sees the advert and closes it; a bare network (no world) closes it
// as it ends.
void IronSourceRuntime::PresentAdvert() {
    engine::World* world = LumbraApp::World();
    const bool drawn = world != nullptr && mSdk->shownAdvert().has_value();
    mSdk->SetPlayerCloses(drawn);
    if (drawn) {
        StandInAdvert::Show(*world);
    }
}

void IronSourceRuntime::OnPause(const bool& pPaused) {
    mSdk->OnApplicationPause(pPaused);
}

// An event that arrives while the id is still empty leaves the subscription in place. The first
// real id is handed over and ends it, and clearing mWaitingUserId tells the destructor that
// nothing is left to remove.
void IronSourceRuntime::OnUserId() {
    if (LumbraApp::userId().empty()) {
        return;
    }
    mSdk->SetUserId(LumbraApp::userId());
    ModuleHub::Event().Remove(EventId::kReceivedUserId,
                              LuGameAction<>::From(this, &IronSourceRuntime::OnUserId));
    mWaitingUserId = false;
}

// An empty placement is passed as no placement at all, not as an empty name.
void IronSourceRuntime::ShowOfferWall(const AdShowParam& pParam) {
    mSdk->ShowOfferWall(pParam.placement.empty() ? std::nullopt
                                                 : std::optional<std::string>(pParam.placement));
}

// Overwrites the one shared AdImpressionData, so a receiver that needs the values later must copy
// them.
void IronSourceRuntime::OnImpression(const sdk::AdNetworkImpression& pData) {
    AdImpressionData& data = AdImpressionData::instance();
    data.rawData = pData.allData;
    data.networkName = pData.adNetwork;
    data.placementId = pData.placement;
    data.groupId = pData.adUnit;
    data.unitId = pData.adUnit;
    if (data.placementId.empty()) {
        // The ad unit fills both ids above, so a missing placement becomes the ad unit, and "NONE"
        // when that is empty too. No placement with ad unit "full_1" gives "full_1".
        data.placementId = !data.groupId.empty() ? data.groupId : !data.unitId.empty() ? data.unitId : "NONE";
    }
    data.revalue = RevenueText(pData.revenue);
    // An impression can arrive with no current show instance; showType is then left untouched.
    if (mCurShowInst) {
        data.showType = mCurShowInst->curAdType;
    }
    OnAdImpression(data);
}

void RegisterAdRuntimes() {
    AssemblyHelper::Register(IronSourceRuntime::kModule, IronSourceRuntime::kClass,
                             [] { return std::make_unique<IronSourceRuntime>(); });
}

}  // namespace Vrel
