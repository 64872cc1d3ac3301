#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Vrel {

// The dependency manifest, kept in the manifest bundle under kEntryName as JSON:
//   {"bundles": {"<name>.mn": ["<dependency>.mn", ...]}, "assets": {"<asset path>": "<name>.mn"}}
// Names come from a file, so every bundle name must be a plain file name (no folder part) of the
// bundle alphabet, and the dependency graph must have no cycle (a cycle would wait for ever).
class BundleManifest {
  public:
    static constexpr std::string_view kEntryName = "BundleManifest";

    // Throws BundleFormatError naming `pWhere` and the faulty member.
    static BundleManifest Parse(std::string_view pText, std::string_view pWhere);
    std::string Serialize() const;

    static bool IsBundleName(std::string_view pName);

    const std::vector<std::string>& GetAllDependencies(std::string_view pBundle) const;
    // The bundle holding an asset path, or empty.
    std::string_view BundleOf(std::string_view pAssetPath) const;
    bool Contains(std::string_view pBundle) const { return mBundles.contains(pBundle); }

    void Add(std::string pBundle, std::vector<std::string> pDependencies);
    void AddAsset(std::string pAssetPath, std::string pBundle);
    const std::map<std::string, std::string, std::less<>>& assets() const { return mAssets; }
    const std::map<std::string, std::vector<std::string>, std::less<>>& bundles() const { return mBundles; }

  private:
    std::map<std::string, std::vector<std::string>, std::less<>> mBundles;
    std::map<std::string, std::string, std::less<>> mAssets;
};

}  // namespace Vrel
