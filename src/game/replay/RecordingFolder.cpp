/*
 * Moves the previous session's recording aside, which has to happen before a new recorder opens
 * and truncates that path.
 */
#include "game/replay/RecordingFolder.h"

#include "engine/storage/Files.h"

namespace lumbra {

void RecordingFolder::Rotate() const {
    engine::CreatePrivateFolders(mFolder);
    if (std::filesystem::exists(Current())) {
        std::filesystem::rename(Current(), Last());
    }
}

}  // namespace lumbra
