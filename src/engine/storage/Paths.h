#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where the application keeps its own data (settings, caches, saves) and where its packaged,
// read-only assets are. A plain value: the application resolves it once and hands it down.
class Paths {
  public:
    Paths(std::filesystem::path dataDir, std::filesystem::path assetsDir);

    // Fills in what the command line left out. The data folder defaults to
    // $XDG_DATA_HOME/lumbra, else ~/.local/share/lumbra; the assets folder is looked for as
    // FindProgramAssets does. Raises StorageError when a default cannot be found, naming every
    // place it looked.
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
// runs from somewhere inside the build tree, which sits inside or beside the source tree (a build
// tree elsewhere holds a link to the source's assets).
std::optional<std::filesystem::path> FindAssetsNear(const std::filesystem::path& programFile);

// Where a program's assets were looked for, and found or not.
struct AssetsSearch {
    std::optional<std::filesystem::path> found;
    std::vector<std::string> looked;  // every place tried, in order

    // "no assets folder: looked in A, B, ... and LUMBRA_ASSETS (unset)".
    std::string Failure() const;
};

// When no assets folder is named, a program looks: near itself (FindAssetsNear, as in the build
// tree), then in the data folder of the install it belongs to (bin/../share/lumbra), then in the
// folder the LUMBRA_ASSETS variable names. `programFile` is absent when the running program cannot
// be told; `assetsVariable` is the variable's value (null when unset).
AssetsSearch FindAssets(const std::optional<std::filesystem::path>& programFile, const char* assetsVariable);
// The same for the running program and the process's environment.
AssetsSearch FindProgramAssets();

}  // namespace engine
