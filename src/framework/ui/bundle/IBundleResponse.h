#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ui/asset/AssetTypes.h"

namespace Vrel {

// A caller's view of a loaded bundle. Assets are the bytes of the files packed into it.
class IBundleResponse {
  public:
    using AssetCallback = std::function<void(IBundleResponse&)>;

    virtual ~IBundleResponse() = default;
    virtual const std::string& abName() const = 0;
    virtual const std::string& loadName() const = 0;
    virtual AssetSubType subType() const = 0;
    // The last single asset loaded, or none.
    virtual const std::string* loadedAsset() const = 0;
    // An asset by its name in the bundle; none when the bundle has no such asset.
    virtual const std::string* GetAsset(std::string_view pName) = 0;
    virtual std::vector<std::string> GetAllAssets() = 0;
    // The bundle's data is already in memory once it is loaded, so these answer at once.
    virtual IBundleResponse& LoadAssetAsync(std::string_view pName, const AssetCallback& pCallback) = 0;
    virtual IBundleResponse& LoadAllAssetAsync(const AssetCallback& pCallback) = 0;
};

// Called with the loaded bundle, or with none when it could not be read (the error is logged).
using BundleCallback = std::function<void(IBundleResponse*)>;

}  // namespace Vrel
