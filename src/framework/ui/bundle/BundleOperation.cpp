/*
 * Serves a bundle's assets from a cache of copies filled from the open file on demand, so what was
 * taken remains available after the file is closed. The two Async methods do their work and run
 * the callback before they return.
 */
#include "framework/ui/bundle/BundleOperation.h"

namespace Vrel {

const std::string* BundleOperation::GetAsset(std::string_view pName) {
    if (const auto found = mAllAssets.find(pName); found != mAllAssets.end()) {
        return &found->second;
    }
    if (!mHandle) {
        return nullptr;
    }
    const BundleEntry* entry = mHandle->Find(pName);
    if (!entry) {
        return nullptr;
    }
    // Map nodes do not move, so pointers handed out earlier survive later insertions.
    return &mAllAssets.emplace(std::string(pName), entry->data).first->second;
}

std::vector<std::string> BundleOperation::GetAllAssets() {
    std::vector<std::string> names;
    if (mHandle) {
        for (const BundleEntry& entry : mHandle->entries) {
            GetAsset(entry.name);
        }
    }
    for (const auto& [name, unused] : mAllAssets) {
        names.push_back(name);
    }
    return names;
}

IBundleResponse& BundleOperation::LoadAssetAsync(std::string_view pName, const AssetCallback& pCallback) {
    // Set before the callback, which reads it through the response; null if the name is unknown.
    mLoadedAsset = GetAsset(pName);
    if (pCallback) {
        pCallback(*this);
    }
    return *this;
}

IBundleResponse& BundleOperation::LoadAllAssetAsync(const AssetCallback& pCallback) {
    GetAllAssets();
    if (pCallback) {
        pCallback(*this);
    }
    return *this;
}

}  // namespace Vrel
