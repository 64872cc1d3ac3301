/*
 * Ties a file descriptor's lifetime to an object: moving hands it over and leaves -1 behind, so
 * one owner closes it.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace lumbra::server {

// Owns one file descriptor and closes it once.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : mFd(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : mFd(std::exchange(other.mFd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        // Without this test, moving an object onto itself would close its own descriptor.
        if (this != &other) {
            Reset();
            mFd = std::exchange(other.mFd, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return mFd; }
    // Descriptor 0 is a valid one; only negative values mean empty.
    bool Valid() const { return mFd >= 0; }
    void Reset() {
        if (mFd >= 0) {
            ::close(mFd);
            mFd = -1;
        }
    }

  private:
    int mFd = -1;
};

}  // namespace lumbra::server
