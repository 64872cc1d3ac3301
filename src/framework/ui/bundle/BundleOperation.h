#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/timer/TimerOperation.h"
#include "framework/ui/bundle/BundleFile.h"
#include "framework/ui/bundle/IBundleResponse.h"

namespace Vrel {

// One bundle file while it is requested, read or cached. The loader owns it and drives it.
class BundleOperation : public IBundleResponse {
  public:
    const std::string& abName() const override { return mAbName; }
    const std::string& loadName() const override { return mLoadName; }
    AssetSubType subType() const override { return mSubType; }
    const std::string* loadedAsset() const override { return mLoadedAsset; }
    const std::string* GetAsset(std::string_view pName) override;
    std::vector<std::string> GetAllAssets() override;
    IBundleResponse& LoadAssetAsync(std::string_view pName, const AssetCallback& pCallback) override;
    IBundleResponse& LoadAllAssetAsync(const AssetCallback& pCallback) override;

    // Closes the file; the assets already taken from it stay.
    void UnLink() { mHandle.reset(); }
    bool isOpen() const { return mHandle.has_value(); }

    int referenceCount = 0;
    int dependencesCount = 0;
    bool isAssetFirst = false;
    bool reading = false;

  private:
    friend class LoadManager;

    std::string mAbName;
    std::string mLoadName;
    std::string loadPath;
    AssetSubType mSubType = AssetSubType::UIModule;
    std::optional<BundleFile> mHandle;
    std::map<std::string, std::string, std::less<>> mAllAssets;
    const std::string* mLoadedAsset = nullptr;
    std::vector<std::string> mParents;
    // The dependencies this bundle holds a reference on, as the manifest named them when it was asked for.
    std::vector<std::string> mHeld;
    std::vector<BundleCallback> mBundleLoadedCallback;
    ITimerOperation mStartTimer;
    ITimerOperation mTimerVo;
};

}  // namespace Vrel
