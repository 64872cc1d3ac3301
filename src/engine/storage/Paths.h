#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// Where the application keeps its own data (settings, caches, saves) and where its packaged,
// read-only assets are. A plain value: the application resolves it once and hands it down.
class Paths {
  public:
    Paths(std::filesystem::path dataDir, std::filesystem::path assetsDir);

    // Fills in what the command line left out. The data folder defaults to
    // $XDG_DATA_HOME/lumbra, else ~/.local/share/lumbra; the assets folder to the "assets" folder
    // nearest above the running program. Raises StorageError when a default cannot be found.
    static Paths Resolve(std::optional<std::filesystem::path> dataDir,
                         std::optional<std::filesystem::path> assetsDir);

    const std::filesystem::path& DataDir() const { return mDataDir; }
    const std::filesystem::path& AssetsDir() const { return mAssetsDir; }

    // A file in either folder by a name that comes from data; see ResolveUnder.
    std::filesystem::path DataFile(std::string_view relativeName) const;
    std::filesystem::path AssetFile(std::string_view relativeName) const;

  private:
    std::filesystem::path mDataDir;
    std::filesystem::path mAssetsDir;
};

// The default data folder from the two variables that decide it (null when unset). A relative
// XDG_DATA_HOME is ignored, as the XDG rules ask. Nothing when neither gives an absolute folder.
std::optional<std::filesystem::path> DefaultDataDir(const char* xdgDataHome, const char* home);

// The first "assets" folder in the program's folder or one of its nearest parents: the program
// runs from somewhere inside the build tree, which sits inside or beside the source tree.
std::optional<std::filesystem::path> FindAssetsNear(const std::filesystem::path& programFile);

}  // namespace engine
