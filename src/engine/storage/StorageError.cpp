/*
 * Builds the failed-operation error, passing the message on and keeping path and errno.
 */
#include "engine/storage/StorageError.h"

#include <utility>

namespace engine {

FileError::FileError(std::filesystem::path path, int errorNumber, const std::string& what)
    : StorageError(what), mPath(std::move(path)), mErrorNumber(errorNumber) {}

}  // namespace engine
