/*
 * Collects the text assets below a folder, groups them by top-level folder into bundles in memory,
 * then writes the bundles and lastly the manifest that lists them. Assets are recorded in the
 * manifest during grouping and bundles while writing, so it is complete only after the second
 * loop.
 */
#include "framework/ui/bundle/BundlePacker.h"

#include <algorithm>
#include <map>

#include "engine/storage/Files.h"
#include "framework/ui/asset/LoadHelper.h"
#include "framework/ui/bundle/BundleFile.h"
#include "framework/ui/bundle/BundleManifest.h"

namespace Vrel {
namespace {

// The comparison is case-sensitive, so "a.JSON" is left out.
bool IsTextAsset(const std::filesystem::path& pFile) {
    const std::string ext = pFile.extension().string();
    return ext == ".json" || ext == ".txt" || ext == ".csv";
}

}  // namespace

BundlePackResult PackAssets(const std::filesystem::path& pAssetsFolder,
                            const std::filesystem::path& pOutFolder) {
    std::map<std::string, BundleFile> bundles;
    BundleManifest manifest;
    BundlePackResult result;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(pAssetsFolder)) {
        if (entry.is_regular_file() && IsTextAsset(entry.path())) {
            files.push_back(entry.path());
        }
    }
    // Directory order differs between machines; sorted, the same assets give the same bytes.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        const std::string relative = std::filesystem::relative(file, pAssetsFolder).generic_string();
        // A folder packed before is not packed again.
        if (relative.starts_with("bundles/")) {
            continue;
        }
        const std::size_t slash = relative.find('/');
        // "ui/menu/main.json" goes to "assets/ui", as does "ui/main.json"; "main.json" has no
        // folder and goes to "assets".
        const std::string group =
            slash == std::string::npos ? "assets" : "assets/" + relative.substr(0, slash);
        const std::string bundle = LoadHelper::AbNameWithExtention(LoadHelper::PathToAbName(group));
        bundles[bundle].entries.push_back({relative, engine::ReadFile(file)});
        manifest.AddAsset(relative, bundle);
        ++result.assets;
    }
    std::filesystem::create_directories(pOutFolder);
    for (const auto& [name, file] : bundles) {
        // The bundle must be listed even with no dependencies, because Parse refuses an asset
        // whose bundle is not.
        manifest.Add(name, {});
        engine::WriteFileAtomic(pOutFolder / name, file.Write());
        result.bundles.push_back(name);
    }
    BundleFile index;
    index.entries.push_back({std::string(BundleManifest::kEntryName), manifest.Serialize()});
    const std::string indexName = LoadHelper::ManifestAbName();
    // Written last, so the new manifest does not appear before the bundles it names.
    engine::WriteFileAtomic(pOutFolder / indexName, index.Write());
    result.bundles.push_back(indexName);
    return result;
}

}  // namespace Vrel
