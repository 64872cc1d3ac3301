#pragma once

#include <sys/stat.h>

#include <filesystem>

namespace engine::testing {

// Sets the process's umask for a scope: with 0, nothing masks a mode, so a test sees the modes
// the code asked for, not the ones a strict umask would have given anyway.
class ScopedUmask {
  public:
    explicit ScopedUmask(mode_t mask) : mPrevious(::umask(mask)) {}
    ~ScopedUmask() { ::umask(mPrevious); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

  private:
    mode_t mPrevious;
};

inline std::filesystem::perms ModeOf(const std::filesystem::path& path) {
    return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
}

inline constexpr std::filesystem::perms kOwnerOnlyFile =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
inline constexpr std::filesystem::perms kOwnerOnlyFolder = std::filesystem::perms::owner_all;

}  // namespace engine::testing
