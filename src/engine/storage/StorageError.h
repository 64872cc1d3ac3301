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
