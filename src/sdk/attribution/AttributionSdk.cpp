/*
 * Keeps attribution state in memory and answers through callbacks. InitSdk stores the key, app id
 * and listener; StartSdk then checks the key and calls the listener before it returns. Events go
 * into a bounded queue that does not depend on a start.
 */
#include "sdk/attribution/AttributionSdk.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/crypto/Uuid.h"

namespace sdk::attribution {
namespace {

bool IsDevKey(const std::string& key) {
    // The lambda takes unsigned char because std::isalnum is undefined for negative values, which
    // a plain char can hold.
    return key.size() == 22 &&
           std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

}  // namespace

AttributionSdk::AttributionSdk() : mDeviceId(engine::NewUuidV4()) {}

void AttributionSdk::InitSdk(std::string devKey, std::string appId, ConversionListener listener) {
    mDevKey = std::move(devKey);
    mAppId = std::move(appId);
    mListener = std::move(listener);
    mInitialised = true;
}

void AttributionSdk::StartSdk() {
    std::string failure;
    if (!mInitialised) {
        failure = "the SDK was started before it was initialised";
    } else if (!IsDevKey(mDevKey)) {
        // The key is a secret of the build: its length is enough to say what is wrong.
        failure = "the developer key must be 22 letters and digits (it has " +
                  std::to_string(mDevKey.size()) + " characters)";
    }
    // Set before the callbacks run, so a listener that asks Started() sees this start's result; a
    // failed restart turns it back to false.
    mStarted = failure.empty();
    if (mDebugLog) {
        engine::Log::Info(mStarted ? "attribution stand-in started" : "attribution stand-in: " + failure);
    }
    if (!failure.empty()) {
        // Calling an empty std::function throws, and ClearListener leaves the callbacks empty.
        if (mListener.onConversionDataFail) {
            mListener.onConversionDataFail(failure);
        }
        return;
    }
    if (mListener.onConversionDataSuccess) {
        mListener.onConversionDataSuccess(mSettings.ConversionData);
    }
}

void AttributionSdk::SendEvent(std::string name,
                               std::vector<std::pair<std::string, std::string>> parameters) {
    mSent.push_back(SentEvent{std::move(name), std::move(parameters)});
    // Checked after the push, so event 1001 drops the first.
    if (mSent.size() > kMaxKeptEvents) {
        mSent.pop_front();
    }
}

}  // namespace sdk::attribution
