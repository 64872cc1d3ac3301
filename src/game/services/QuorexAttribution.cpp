/*
 * Connects the service client and the attribution SDK in both directions. QuorexAttribution hands
 * one shared port to the client's AppsFlyer extensions. Calls made on that port go on to the SDK,
 * and the SDK's conversion results come back through the listener the port remembers. Start and
 * AttachReporter each act on their first call only.
 */
#include "game/services/QuorexAttribution.h"

#include "sdk/attribution/AttributionSdk.h"
#include "service/attribution/AppsFlyerQuorexExtensions.h"

namespace lumbra {

void AttributionSdkPort::InitSdk(const std::string& devKey, const std::string& appId,
                                 QuorexCloud::IConversionDataListener& listener) {
    // Set before the SDK call, so a result delivered while InitSdk is still running already finds
    // its listener.
    mListener = &listener;
    mSdk.InitSdk(devKey, appId,
                 sdk::attribution::ConversionListener{
                     [this](const std::string& data) {
                         // The callbacks capture the port and not the listener, so each result
                         // goes to whichever listener is current and is dropped once that one is
                         // removed.
                         if (mListener != nullptr) {
                             mListener->onConversionDataSuccess(data);
                         }
                     },
                     [this](const std::string& error) {
                         if (mListener != nullptr) {
                             mListener->onConversionDataFail(error);
                         }
                     },
                     [this](const std::string& data) {
                         if (mListener != nullptr) {
                             mListener->onAppOpenAttribution(data);
                         }
                     },
                     [this](const std::string& error) {
                         if (mListener != nullptr) {
                             mListener->onAppOpenAttributionFailure(error);
                         }
                     },
                 });
}

void AttributionSdkPort::RemoveListener(QuorexCloud::IConversionDataListener& listener) {
    // Only the current listener can be removed: if a later InitSdk replaced A with B, removing A
    // leaves B connected.
    if (mListener == &listener) {
        mListener = nullptr;
        mSdk.ClearListener();
    }
}

void AttributionSdkPort::StartSdk() {
    mSdk.StartSdk();
}

std::string AttributionSdkPort::GetAppsFlyerId() {
    return mSdk.GetAppsFlyerId();
}

void AttributionSdkPort::SetCustomerUserId(const std::string& id) {
    mSdk.SetCustomerUserId(id);
}

void AttributionSdkPort::SendEvent(const std::string& name, const QuorexCloud::EventParameters& parameters) {
    std::vector<std::pair<std::string, std::string>> copied;
    for (const auto& [key, value] : parameters) {
        // Keys and values are copied because the caller's parameters are const, while the SDK call
        // is handed a vector of its own.
        copied.emplace_back(key, value);
    }
    mSdk.SendEvent(name, std::move(copied));
}

QuorexAttribution::QuorexAttribution(QuorexCloud::Quorex& quorex, sdk::attribution::AttributionSdk& sdk)
    : mQuorex(quorex), mSdk(sdk), mPort(std::make_shared<AttributionSdkPort>(sdk)) {}

void QuorexAttribution::SetDebugLog(bool enabled) {
    mSdk.SetDebugLog(enabled);
}

void QuorexAttribution::Start(const std::string& attributionKey) {
    // mStart stays filled after the task has completed, so a second call is ignored even with
    // another key. It also owns the task, which would otherwise be destroyed at the end of the
    // statement.
    if (!mStart) {
        mStart.emplace(QuorexCloud::AppsFlyerQuorexExtensions::InitAppsFlyer(mQuorex, mPort, attributionKey));
    }
}

void QuorexAttribution::AttachReporter() {
    if (!mReporterAttached) {
        // Set before the registration, so a call that comes back in during it cannot register a
        // second time.
        mReporterAttached = true;
        QuorexCloud::AppsFlyerQuorexExtensions::UseAppsFlyerLogEvent(mQuorex, mPort);
    }
}

}  // namespace lumbra
