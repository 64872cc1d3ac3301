/*
 * Keeps the pending redeem applications on disk as one JSON array. Read returns the stored list,
 * or an empty one when the file is missing or does not parse, and Write replaces the whole file.
 * Neither lets a std::exception through: problems are logged, and MoveAside renames a damaged file
 * so that the next Write cannot replace it.
 */
#include "service/session/RedeemApplicationsFile.h"

#include <exception>
#include <optional>
#include <string>
#include <system_error>

#include "engine/storage/Files.h"

namespace QuorexCloud {

RedeemApplicationsFile::RedeemApplicationsFile(const std::filesystem::path& dataFolder)
    : mPath(dataFolder / (std::string(UserRedeemApplicationsFileName) + ".dat")) {}

std::vector<UserRedeemApplicationDto> RedeemApplicationsFile::Read() {
    // Declared outside the try so the handler can tell the cases apart: with text present the
    // content is bad and the file is moved aside, without it the reading itself failed and the
    // file stays where it is.
    std::optional<std::string> text;
    try {
        text = engine::ReadFileIfExists(mPath);
        if (!text) {
            return {};
        }
        const Json json = ParseOutsideJson(*text);
        if (!json.is_array()) {
            throw std::invalid_argument("expected a JSON array of redeem applications, found " +
                                        std::string(json.type_name()));
        }
        return json.get<std::vector<UserRedeemApplicationDto>>();
    } catch (const std::exception& error) {
        Logger().LogError("Read config from file error, file:{0}\nmessge:{1}", mPath.string(), error.what());
        if (text) {
            MoveAside();
        }
        return {};
    }
}

void RedeemApplicationsFile::Write(const std::vector<UserRedeemApplicationDto>& applications) {
    try {
        // The JSON text is built before the write starts, so a failure in dump leaves the old file
        // as it was.
        engine::WriteFileAtomic(mPath, Json(applications).dump());
    } catch (const std::exception& error) {
        Logger().LogError("Save app data to file error,file:{0}\nmessage:{1}", mPath.string(), error.what());
    }
}

void RedeemApplicationsFile::MoveAside() {
    // The first free name, so an earlier damaged file is not replaced by a later one.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path aside = mPath;
        // Tries UserRedeemApplications.dat.damaged first, then .damaged.1 up to .damaged.99. When
        // all are taken the file stays in place.
        aside += attempt == 0 ? ".damaged" : ".damaged." + std::to_string(attempt);
        std::error_code error;
        if (std::filesystem::exists(aside, error)) {
            continue;
        }
        std::filesystem::rename(mPath, aside, error);
        if (error) {
            Logger().LogError("Could not move the damaged file {0} aside:{1}", mPath.string(),
                              error.message());
        } else {
            Logger().LogWarning("Moved the damaged file {0} aside to {1}", mPath.string(), aside.string());
        }
        return;
    }
    Logger().LogError("Could not move the damaged file {0} aside: too many damaged files beside it",
                      mPath.string());
}

}  // namespace QuorexCloud
