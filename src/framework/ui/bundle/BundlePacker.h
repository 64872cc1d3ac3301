#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Vrel {

// Packs an assets folder into bundles: the text assets (".json", ".txt", ".csv") of each top-level
// folder go into one bundle named by the bundle name rule from "assets/<folder>" (files directly
// in the assets folder: from "assets"), plus the manifest bundle listing every bundle and where
// each asset is. Pictures and sounds stay files: the drawing and audio backends read them by path.
struct BundlePackResult {
    std::vector<std::string> bundles;  // file names written, the manifest bundle last
    std::size_t assets = 0;
};

// Throws BundleFormatError (a name the bundles cannot hold) or std::filesystem::filesystem_error.
BundlePackResult PackAssets(const std::filesystem::path& pAssetsFolder,
                            const std::filesystem::path& pOutFolder);

}  // namespace Vrel
