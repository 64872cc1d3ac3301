#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/storage/KeyValueStore.h"
#include "game/replay/SessionRecording.h"

namespace lumbra {

// What a problem report gathers: the settings without secrets, the player store, the log, the
// session's recording so far and the previous session's, when there are.
struct ProblemReportParts {
    std::filesystem::path dataDir;
    RecordedSettings settings;
    const engine::KeyValueStore* store = nullptr;
    std::string log;
    std::optional<std::filesystem::path> recording;
    std::optional<std::filesystem::path> previousRecording;
    std::int64_t nowMs = 0;
};

// Writes one archive (a POSIX tar file, owner-only) in the data folder: "settings.json",
// "state.json" (the store's entries as a recording's header holds them), "log.txt",
// "session.rec" and "previous-session.rec" when those files exist, written whole and renamed
// into place. Returns its path;
// throws engine::StorageError naming the file when it cannot be written.
std::filesystem::path WriteProblemReport(const ProblemReportParts& parts);

}  // namespace lumbra
