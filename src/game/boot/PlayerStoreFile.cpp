/*
 * Opens the player's key-value store and, when the first open reports damage, clears the path and
 * opens it again. The damage error leads to picking an unused aside name, moving the file and its
 * companions there and logging the outcome; only then does the second open run. Other errors pass
 * straight through to the caller.
 */
#include "game/boot/PlayerStoreFile.h"

#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/StorageError.h"

namespace lumbra {
namespace {

constexpr int kMaxAsideCopies = 100;

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
    return file.parent_path() / (file.filename().string() + suffix);
}

// The store's own companions travel with it, so the copy opens as it was.
void MoveAside(const std::filesystem::path& file, const std::filesystem::path& aside) {
    // The suffix goes after the whole name on both sides, so "p.db-wal" becomes "p.db.damaged-wal"
    // and still matches the moved store. A companion that does not exist is skipped.
    for (const char* companion : {"", "-wal", "-shm"}) {
        const std::filesystem::path from = WithSuffix(file, companion);
        std::error_code error;
        if (!std::filesystem::exists(from, error)) {
            continue;
        }
        std::filesystem::rename(from, WithSuffix(aside, companion), error);
        if (error) {
            throw engine::StorageError("cannot move the damaged store '" + from.string() + "' aside to '" +
                                       WithSuffix(aside, companion).string() + "': " + error.message());
        }
    }
}

std::filesystem::path FreeAsideName(const std::filesystem::path& file) {
    for (int copy = 1; copy <= kMaxAsideCopies; ++copy) {
        const std::filesystem::path name =
            WithSuffix(file, copy == 1 ? ".damaged" : ".damaged." + std::to_string(copy));
        std::error_code error;
        // exists() also returns false when the check itself fails, so a name that cannot be
        // examined counts as taken.
        if (!std::filesystem::exists(name, error) && !error) {
            return name;
        }
    }
    throw engine::StorageError("the store '" + file.string() + "' is damaged and " +
                               std::to_string(kMaxAsideCopies) +
                               " damaged copies are already kept beside it");
}

}  // namespace

std::shared_ptr<engine::KeyValueStore> OpenPlayerStore(const std::filesystem::path& file) {
    try {
        return std::make_shared<engine::KeyValueStore>(file);
    } catch (const engine::StoreDamagedError& damage) {
        const std::filesystem::path aside = FreeAsideName(file);
        MoveAside(file, aside);
        engine::Log::Error(std::string(damage.what()) + "; it is kept as '" + aside.string() +
                           "' and the player starts with a fresh store");
    }
    // This stands outside the try, so a second damage report reaches the caller instead of
    // starting another move.
    return std::make_shared<engine::KeyValueStore>(file);
}

}  // namespace lumbra
