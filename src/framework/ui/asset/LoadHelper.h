#pragma once

#include <string>
#include <string_view>

#include "framework/ui/asset/AssetTypes.h"

namespace Vrel {

// Bundle file names from asset names. Computed names are remembered for the process (in the
// process context), as every window, sound and preload request asks again.
class LoadHelper {
  public:
    static constexpr std::string_view kBundleExt = "mn";
    static constexpr std::string_view kManifestName = "index";
    static constexpr std::size_t kBundleOffset = 43;

    static std::string GetAbName(std::string_view pLoadName, AssetSubType pSubType);
    static std::string PathToAbName(std::string_view pPath);
    static std::string AbNameWithExtention(std::string_view pName);
    static std::string EnMixAbName(std::string_view pName);
    static void ClearCache();
    static std::string GetEditorAssetLoadPath(AssetSubType pSubType, std::string_view pName);
    // The manifest bundle's file name.
    static std::string ManifestAbName();
    // Whether a bundle name keeps to lower-case ASCII letters, digits, '_', '-' and '.'; each
    // other character is logged.
    static bool CheckName(std::string_view pName);
};

}  // namespace Vrel
