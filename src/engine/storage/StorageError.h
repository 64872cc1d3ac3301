#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace engine {

// Raised when stored data cannot be read or written. The message always names the file and the
// cause, so a player's report of a broken save says which file to look at.
class StorageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The file is not a database or its content is damaged: a caller may set it aside and start
// afresh. A file that is busy, missing its folder or unreadable for the operating system raises
// a plain StorageError instead, and setting it aside would be wrong.
class StoreDamagedError : public StorageError {
  public:
    using StorageError::StorageError;
};

// A failed file operation; keeps the path and errno so a caller can tell "missing" from "broken".
class FileError : public StorageError {
  public:
    FileError(std::filesystem::path path, int errorNumber, const std::string& what);

    const std::filesystem::path& Path() const { return mPath; }
    int ErrorNumber() const { return mErrorNumber; }

  private:
    std::filesystem::path mPath;
    int mErrorNumber;
};

}  // namespace engine
