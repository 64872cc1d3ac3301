#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/storage/KeyValueStore.h"
#include "game/replay/SessionRecording.h"

namespace lumbra {

// What a problem report gathers: the settings without secrets, the player store, the log and,
// when the session is being recorded, its recording so far.
struct ProblemReportParts {
    std::filesystem::path dataDir;
    RecordedSettings settings;
    const engine::KeyValueStore* store = nullptr;
    std::string log;
    std::optional<std::filesystem::path> recording;
    std::int64_t nowMs = 0;
};

// Writes one archive (a POSIX tar file, owner-only) in the data folder: "settings.json",
// "state.json" (the store's entries as a recording's header holds them), "log.txt" and
// "session.rec" when there is a recording, written whole and renamed into place. Returns its path;
// throws engine::StorageError naming the file when it cannot be written.
std::filesystem::path WriteProblemReport(const ProblemReportParts& parts);

}  // namespace lumbra
