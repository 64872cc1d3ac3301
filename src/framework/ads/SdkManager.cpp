/*
 * Gathers the SDK adapters that exist in this process and passes calls on to them. The module's
 * Init event fills the list and the typed pointers, so it has to come before Init or any tracking
 * call reaches an adapter. Optional abilities such as tracking, tags or an id are found by
 * dynamic_cast at the time of the call.
 */
#include "framework/ads/SdkManager.h"

#include "framework/ads/StatisticsState.h"
#include "framework/core/event/EventManager.h"
#include "framework/core/module/AdapterHub.h"
#include "framework/core/module/BoolLock.h"
#include "framework/core/module/EventId.h"
#include "framework/core/module/ModuleHub.h"

namespace Vrel {

SdkManager::SdkManager() : mStatistics(std::make_unique<StatisticsState>()) {}

// Defined here because the header only declares StatisticsState, and unique_ptr needs the full
// type to delete it.
SdkManager::~SdkManager() = default;

void SdkManager::OnEvent(ModuleState state) {
    if (state != ModuleState::Init) {
        return;
    }
    // Emptied first so that a second Init event does not list an adapter twice.
    mAdapters.clear();
    mAppsflyer = AdapterHub::Appsflyer();
    mFirebase = AdapterHub::Firebase();
    mOneSignal = AdapterHub::Onesingal();
    // This order is the one in which Init and TrackEvent visit the adapters, with Bugly first.
    // Absent adapters are null and left out.
    for (IBaseSdk* adapter : std::initializer_list<IBaseSdk*>{AdapterHub::Bugly(), mAppsflyer, mFirebase,
                                                              mOneSignal, AdapterHub::Weixin()}) {
        if (adapter) {
            mAdapters.push_back(adapter);
        }
    }
    ModuleHub::Event().Add(EventId::kReceiveOneSignalUserId,
                           LuGameAction<std::string>::From(this, &SdkManager::OnReceiveOneSignalUserId));
}

void SdkManager::Init() {
    // Enter returns true when the lock has already been taken, which turns later calls into
    // no-ops.
    if (BoolLock::Enter(kInitLock)) {
        return;
    }
    for (IBaseSdk* adapter : mAdapters) {
        adapter->Init();
    }
}

void SdkManager::TrackEvent(const std::string& pName) {
    if (pName.empty()) {
        return;
    }
    for (IBaseSdk* adapter : mAdapters) {
        if (auto* tracker = dynamic_cast<IStatisticSdk*>(adapter)) {
            tracker->TrackEvent(pName);
        }
    }
}

void SdkManager::TrackEvent(const std::string& pName, const std::string& pJson) {
    if (pName.empty()) {
        return;
    }
    for (IBaseSdk* adapter : mAdapters) {
        if (auto* tracker = dynamic_cast<IStatisticSdk*>(adapter)) {
            tracker->TrackEvent(pName, pJson);
        }
    }
}

void SdkManager::TrackEvent(const std::string& pName, const std::map<std::string, std::string>& pValues) {
    if (pName.empty()) {
        return;
    }
    for (IBaseSdk* adapter : mAdapters) {
        if (auto* tracker = dynamic_cast<IStatisticSdk*>(adapter)) {
            tracker->TrackEvent(pName, pValues);
        }
    }
}

IStatisticSdk* SdkManager::GetEvent(GameSettingNames pPlatform) const {
    switch (pPlatform) {
        case GameSettingNames::FireBase:
            return mFirebase;
        case GameSettingNames::Appsflyer:
            return mAppsflyer;
        default:
            return nullptr;
    }
}

IConversionSdk* SdkManager::GetConversion(GameSettingNames pPlatform) const {
    // A dynamic_cast of a null pointer gives null, so an absent adapter and one without this
    // interface look the same to the caller.
    return pPlatform == GameSettingNames::Appsflyer ? dynamic_cast<IConversionSdk*>(mAppsflyer) : nullptr;
}

std::optional<std::string> SdkManager::GetAppsflyerId() const {
    // IIdSdk is not derived from IBaseSdk, so this casts across to a sibling interface of the same
    // object.
    if (auto* id = dynamic_cast<IIdSdk*>(mAppsflyer)) {
        return id->GetId();
    }
    return std::nullopt;
}

void SdkManager::SetTag(const std::string& pTag) {
    if (auto* tagger = dynamic_cast<ITagSdk*>(mOneSignal)) {
        tagger->SetTag(pTag);
    }
}

void SdkManager::OnReceiveOneSignalUserId(const std::string& pUserId) {
    onReceiveOneSignalUserId.Invoke(pUserId);
}

}  // namespace Vrel
