/*
 * Answers asset reads from packed bundles. ForAssets loads the manifest and gives null if there is
 * none or it is invalid; Read then looks a name up in the manifest, and Open loads the bundle on
 * first use and keeps it in mOpened. Failures of the bundle format are logged and turned into an
 * empty answer, so the caller can fall back.
 */
#include "framework/ui/bundle/BundleResourceSource.h"

#include "framework/core/log/TLogger.h"
#include "framework/ui/asset/LoadHelper.h"

namespace Vrel {

std::unique_ptr<engine::ResourceSource> BundleResourceSource::ForAssets(
    const std::filesystem::path& pAssetsFolder) {
    const std::filesystem::path folder = pAssetsFolder / kFolderName;
    const std::filesystem::path index = folder / LoadHelper::ManifestAbName();
    std::error_code error;
    // The error_code form does not throw, so a folder that cannot be examined counts as having no
    // bundles.
    if (!std::filesystem::is_regular_file(index, error)) {
        return nullptr;
    }
    try {
        const BundleFile file = BundleFile::ReadFile(index);
        const BundleEntry* entry = file.Find(BundleManifest::kEntryName);
        if (!entry) {
            throw BundleFormatError("bundle " + index.string() + ": holds no " +
                                    std::string(BundleManifest::kEntryName));
        }
        return std::make_unique<BundleResourceSource>(folder,
                                                      BundleManifest::Parse(entry->data, index.string()));
    } catch (const BundleFormatError& failure) {
        TLogger::Error(std::string(failure.what()) + "; assets are read from the folder");
        return nullptr;
    }
}

BundleResourceSource::BundleResourceSource(std::filesystem::path pFolder, BundleManifest pManifest)
    : mFolder(std::move(pFolder)), mManifest(std::move(pManifest)) {}

const BundleFile* BundleResourceSource::Open(const std::string& pBundle) {
    if (const auto found = mOpened.find(pBundle); found != mOpened.end()) {
        // An empty optional marks a bundle that failed before; it gives null without another
        // attempt to read it.
        return found->second ? &*found->second : nullptr;
    }
    std::optional<BundleFile> file;
    try {
        file = BundleFile::ReadFile(mFolder / pBundle);
    } catch (const BundleFormatError& failure) {
        // Remembered as unreadable, so the error is logged once and the folder answers.
        TLogger::Error(std::string(failure.what()) + "; its assets are read from the folder");
    }
    const auto& kept = mOpened.emplace(pBundle, std::move(file)).first->second;
    return kept ? &*kept : nullptr;
}

std::optional<std::string> BundleResourceSource::Read(std::string_view pPath,
                                                      std::initializer_list<std::string_view> pExtensions) {
    // Extensions are tried in the order given and the first hit wins. They are joined as they
    // stand, so "ui/main" needs ".json" with its dot. An unreadable bundle does not end the
    // search; the next extension is still tried.
    for (const std::string_view extension : pExtensions) {
        std::string name(pPath);
        name += extension;
        const std::string_view bundle = mManifest.BundleOf(name);
        if (bundle.empty()) {
            continue;
        }
        if (const BundleFile* file = Open(std::string(bundle))) {
            if (const BundleEntry* entry = file->Find(name)) {
                return entry->data;
            }
        }
    }
    return std::nullopt;
}

// Builds text for messages and opens nothing. For a path the manifest does not list, the bundle
// part is empty and only the folder stands before the colon.
std::string BundleResourceSource::Describe(std::string_view pPath) const {
    std::string name(pPath);
    name += ".json";
    const std::string_view bundle = mManifest.BundleOf(name);
    return (mFolder / bundle).string() + ":" + name;
}

}  // namespace Vrel
