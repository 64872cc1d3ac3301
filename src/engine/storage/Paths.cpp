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
        if (const auto program = RunningProgram()) {
            assetsDir = FindAssetsNear(*program);
        }
        if (!assetsDir) {
            throw StorageError("no assets folder found near the program; pass the assets folder explicitly");
        }
    }
    return Paths(std::move(*dataDir), std::move(*assetsDir));
}

std::filesystem::path Paths::DataFile(std::string_view relativeName) const {
    return ResolveUnder(mDataDir, relativeName);
}

std::filesystem::path Paths::AssetFile(std::string_view relativeName) const {
    return ResolveUnder(mAssetsDir, relativeName);
}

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
    std::filesystem::path folder = programFile.parent_path();
    for (int level = 0; level <= kAssetsSearchDepth && !folder.empty(); ++level) {
        std::error_code error;
        if (std::filesystem::is_directory(folder / "assets", error)) {
            return folder / "assets";
        }
        if (folder == folder.parent_path()) {
            break;
        }
        folder = folder.parent_path();
    }
    return std::nullopt;
}

}  // namespace engine
