/*
 * Keeps one configuration in one file and turns failures into log lines, so callers of Read see
 * only a value or nothing and callers of Write see no error.
 */
#include "service/session/ConfigCacheFile.h"

#include <exception>

#include "engine/storage/Files.h"

namespace QuorexCloud {

ConfigCacheFile::ConfigCacheFile(const std::filesystem::path& dataFolder)
    : mPath(dataFolder / (std::string(quorexCoreConfigKey) + ".dat")) {}

std::optional<QuorexCoreConfig> ConfigCacheFile::Read() {
    try {
        const std::optional<std::string> text = engine::ReadFileIfExists(mPath);
        if (!text) {
            // A missing file is normal on a first start and is not logged.
            return std::nullopt;
        }
        return ParseOutsideJson(*text).get<QuorexCoreConfig>();
    } catch (const std::exception& error) {
        Logger().LogError("Read config from file error, file:{0}\nmessge:{1}", mPath.string(), error.what());
        return std::nullopt;
    }
}

void ConfigCacheFile::Write(const QuorexCoreConfig& config) {
    try {
        // The text is complete before the write begins, so a failing dump leaves the old file
        // untouched.
        engine::WriteFileAtomic(mPath, Json(config).dump());
    } catch (const std::exception& error) {
        Logger().LogError("Save config to file error,file:{0}\nmessage:{1}", mPath.string(), error.what());
    }
}

}  // namespace QuorexCloud
