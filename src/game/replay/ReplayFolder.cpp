/*
 * Ties a temporary folder to one object's life, from constructor to destructor.
 */
#include "game/replay/ReplayFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/storage/StorageError.h"

namespace lumbra {

ReplayFolder::ReplayFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumbra-replay-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so `pattern` holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw engine::StorageError("cannot make a folder for the replay (" + pattern +
                                   "): " + std::strerror(errno));
    }
    mPath = pattern;
}

ReplayFolder::~ReplayFolder() {
    // The error_code overload is used because a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

}  // namespace lumbra
