#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/resources/ResourceSource.h"
#include "framework/ui/bundle/BundleFile.h"
#include "framework/ui/bundle/BundleManifest.h"

namespace Vrel {

// The game's packed assets under the engine's resources: "<assets>/bundles/" holds the manifest
// bundle and the bundles it lists. A bundle is read whole the first time one of its assets is
// asked for and kept while the source lives (templates are parsed once and kept anyway).
class BundleResourceSource : public engine::ResourceSource {
  public:
    static constexpr std::string_view kFolderName = "bundles";

    // The source for an assets folder, or none when it has no readable manifest bundle (the
    // folder is used alone; a broken one is logged).
    static std::unique_ptr<engine::ResourceSource> ForAssets(const std::filesystem::path& pAssetsFolder);

    BundleResourceSource(std::filesystem::path pFolder, BundleManifest pManifest);

    std::optional<std::string> Read(std::string_view pPath,
                                    std::initializer_list<std::string_view> pExtensions) override;
    std::string Describe(std::string_view pPath) const override;

  private:
    const BundleFile* Open(const std::string& pBundle);

    std::filesystem::path mFolder;
    BundleManifest mManifest;
    std::map<std::string, std::optional<BundleFile>, std::less<>> mOpened;
};

}  // namespace Vrel
