#pragma once

#include <filesystem>
#include <memory>

namespace engine {
class KeyValueStore;
}

namespace lumbra {

// Opens the device's player store in `file`. A file that is not a store or is damaged is moved
// aside (with its log) to "<file>.damaged", then ".damaged.2", ..., never replacing an earlier
// one, an error names both, and a fresh store is opened: the game starts, and what the old file
// held can still be recovered by hand. Any other failure (the file is in use by another
// instance, the folder cannot be written) raises StorageError with the file untouched.
std::shared_ptr<engine::KeyValueStore> OpenPlayerStore(const std::filesystem::path& file);

}  // namespace lumbra
