/*
 * Supplies the defaults taken from the app's identity and settles the device id, trying the
 * cheapest source first and keeping the result in mUUID.
 */
#include "framework/core/plugin/DefaultNativeAdapter.h"

#include "framework/core/plugin/DeviceInfo.h"
#include "framework/core/tool/PersistHelper.h"
#include "sdk/native/AppIdentity.h"

namespace Vrel {

std::string DefaultNativeAdapter::GetBundleId() {
    return std::string(sdk::AppIdentity::kBundleId);
}

std::string DefaultNativeAdapter::GetVersionName() {
    return std::string(sdk::AppIdentity::kVersionName);
}

std::string DefaultNativeAdapter::GetUDID() {
    if (!mUUID.empty()) {
        return mUUID;
    }
    if (std::string stored = PersistHelper::LoadUDID(); !stored.empty()) {
        mUUID = std::move(stored);
        return mUUID;
    }
    // Virtual, so a derived adapter can supply the platform's id; the base answers empty, which
    // leads to the machine's id.
    std::string id = GetUdidInternal();
    if (id.empty()) {
        id = DeviceInfo::deviceUniqueIdentifier();
    }
    mUUID = id;
    PersistHelper::SaveUDID(mUUID);
    return mUUID;
}

}  // namespace Vrel
