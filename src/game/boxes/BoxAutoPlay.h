#pragma once

#include <cstdint>

namespace engine {
class World;
}

namespace lumbra {

// How the built-in player plays the lucky boxes: it waits a moment, opens one box (in turn, the
// first, second, third in successive games), waits for the others to show and presses "Close",
// all through the real pointer input.
class BoxAutoPlay {
  public:
    static constexpr double kThinkSeconds = 1.0;
    static constexpr double kLookSeconds = 1.5;

    // True while the box screen is open (the caller then leaves the rest of the screen alone).
    bool Play(engine::World& world);

    std::int64_t Opened() const { return mOpened; }
    std::int64_t Closed() const { return mClosed; }

  private:
    std::int64_t mOpened = 0;
    std::int64_t mClosed = 0;
    double mOpenSince = -1;
    double mCloseableSince = -1;
};

}  // namespace lumbra
