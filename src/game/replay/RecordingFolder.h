#pragma once

#include <cstdint>
#include <filesystem>

namespace lumbra {

// The data folder's own recordings. Every session that is not recorded to a file the player named
// records to "recordings/current.rec"; as a session starts, the one before it becomes
// "recordings/last.rec", so the folder never holds more than the two a problem report sends.
class RecordingFolder {
  public:
    // Past this many bytes a session's own recording stops writing frames: an hour of autoplay
    // without a service takes under 1 MiB, so this holds many hours, and two still fit in a problem
    // report.
    static constexpr std::uintmax_t kSizeCap = 64ull << 20;

    explicit RecordingFolder(const std::filesystem::path& dataDir) : mFolder(dataDir / "recordings") {}

    std::filesystem::path Current() const { return mFolder / "current.rec"; }
    std::filesystem::path Last() const { return mFolder / "last.rec"; }

    // Makes the folder (owner-only) and keeps the previous session's recording as Last(), replacing
    // the one before it. Throws engine::StorageError or std::filesystem::filesystem_error naming the
    // path when the folder cannot be made or the file cannot be moved.
    void Rotate() const;

  private:
    std::filesystem::path mFolder;
};

}  // namespace lumbra
