/*
 * Settles which folders hold the program's data and its assets, and joins relative names to them.
 * Resolve keeps a folder the caller passes without checking it; it looks up only a missing one,
 * and raises StorageError when the lookup finds nothing. The asset search tries the folders near
 * the running program first, then the installed location, then LUMBRA_ASSETS, noting each place so
 * that a failure can list them. Only Resolve and FindProgramAssets read the environment; the
 * functions beneath them take its values as arguments.
 */
#include "engine/storage/Paths.h"

#include <cstdlib>
#include <system_error>
#include <utility>

#include "engine/storage/Files.h"
#include "engine/storage/StorageError.h"

namespace engine {
namespace {

// build/src/app/<program> is three levels below the source tree's root.
constexpr int kAssetsSearchDepth = 4;
// The install rules put the programs in <prefix>/bin and the assets in <prefix>/share/lumbra.
constexpr const char* kInstalledAssets = "../share/lumbra";

// An error, such as a folder that may not be read, counts as "not a folder", so a search moves on
// instead of throwing.
bool IsFolder(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_directory(folder, error);
}

// Nearest first: /w/build/src/app/game gives /w/build/src/app/assets, /w/build/src/assets,
// /w/build/assets, /w/assets and /assets. A bare file name has an empty parent and gives no
// candidates.
std::vector<std::filesystem::path> AssetsFoldersNear(const std::filesystem::path& programFile) {
    std::vector<std::filesystem::path> candidates;
    std::filesystem::path folder = programFile.parent_path();
    for (int level = 0; level <= kAssetsSearchDepth && !folder.empty(); ++level) {
        candidates.push_back(folder / "assets");
        // The root is its own parent; without this stop it would be listed again for each level
        // left.
        if (folder == folder.parent_path()) {
            break;
        }
        folder = folder.parent_path();
    }
    return candidates;
}

std::optional<std::filesystem::path> RunningProgram() {
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::nullopt;
    }
    return program;
}

}  // namespace

Paths::Paths(std::filesystem::path dataDir, std::filesystem::path assetsDir)
    : mDataDir(std::move(dataDir)), mAssetsDir(std::move(assetsDir)) {}

Paths Paths::Resolve(std::optional<std::filesystem::path> dataDir,
                     std::optional<std::filesystem::path> assetsDir) {
    if (!dataDir) {
        dataDir = DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        if (!dataDir) {
            throw StorageError("no data folder: HOME and XDG_DATA_HOME are unset; pass --data-dir");
        }
    }
    if (!assetsDir) {
        const AssetsSearch search = FindProgramAssets();
        if (!search.found) {
            throw StorageError(search.Failure() + "; pass --assets DIR or set LUMBRA_ASSETS");
        }
        assetsDir = search.found;
    }
    return Paths(std::move(*dataDir), std::move(*assetsDir));
}

std::filesystem::path Paths::DataFile(std::string_view relativeName) const {
    return ResolveUnder(mDataDir, relativeName);
}

std::filesystem::path Paths::AssetFile(std::string_view relativeName) const {
    return ResolveUnder(mAssetsDir, relativeName);
}

// An empty or relative variable is passed over like an unset one, so the result never depends on
// the working directory. The folder need not exist yet.
std::optional<std::filesystem::path> DefaultDataDir(const char* xdgDataHome, const char* home) {
    if (xdgDataHome != nullptr && std::filesystem::path(xdgDataHome).is_absolute()) {
        return std::filesystem::path(xdgDataHome) / "lumbra";
    }
    if (home != nullptr && std::filesystem::path(home).is_absolute()) {
        return std::filesystem::path(home) / ".local" / "share" / "lumbra";
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> FindAssetsNear(const std::filesystem::path& programFile) {
    for (const auto& candidate : AssetsFoldersNear(programFile)) {
        if (IsFolder(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::string AssetsSearch::Failure() const {
    std::string text = "no assets folder: looked in ";
    for (std::size_t i = 0; i < looked.size(); ++i) {
        // Three places read "a, b and c"; a single one gets no separator, because the first index
        // is tested before the last.
        text += i == 0 ? "" : i + 1 == looked.size() ? " and " : ", ";
        text += looked[i];
    }
    return text;
}

AssetsSearch FindAssets(const std::optional<std::filesystem::path>& programFile, const char* assetsVariable) {
    AssetsSearch search;
    // Records the place even when it fails, since Failure reads that list; the first folder found
    // is kept.
    const auto tryFolder = [&search](const std::filesystem::path& folder, std::string shown) {
        search.looked.push_back(std::move(shown));
        if (!search.found && IsFolder(folder)) {
            search.found = folder;
        }
        return search.found.has_value();
    };
    if (programFile) {
        for (const auto& candidate : AssetsFoldersNear(*programFile)) {
            if (tryFolder(candidate, candidate.string())) {
                return search;
            }
        }
        // Normalised as text, so /usr/bin/game gives /usr/share/lumbra, both for the check and in
        // the message.
        const auto installed = (programFile->parent_path() / kInstalledAssets).lexically_normal();
        if (tryFolder(installed, installed.string())) {
            return search;
        }
    } else {
        search.looked.push_back("(the running program could not be found, so nowhere near it)");
    }
    if (assetsVariable == nullptr || *assetsVariable == '\0') {
        search.looked.push_back("LUMBRA_ASSETS (unset)");
    } else {
        // The last place to try, so the result is not needed here: search.found already holds it.
        tryFolder(assetsVariable, std::string("LUMBRA_ASSETS=") + assetsVariable +
                                      (IsFolder(assetsVariable) ? "" : " (not a folder)"));
    }
    return search;
}

AssetsSearch FindProgramAssets() {
    return FindAssets(RunningProgram(), std::getenv("LUMBRA_ASSETS"));
}

}  // namespace engine
