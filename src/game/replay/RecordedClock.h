#pragma once

#include <cstdint>
#include <functional>

namespace engine {
class Clock;
}

namespace lumbra {

// The game's now in a recorded session that runs at the real pace (a window): the start plus the
// real seconds its frames were given, which a replay gives its frames too, so it sees the same
// dates. Game time would not do: it stands still while the app is paused and loses the part of a
// stalled frame past the clock's cap. When the real seconds stray from the wall clock's own
// progress by more than kMostDriftMs (a suspended machine, the system clock set), the game's now
// is set back in step with the wall and the log says so: a replay's dates differ from that frame.
class RecordedClock {
  public:
    static constexpr std::int64_t kMostDriftMs = 5000;

    // `wallMs` reads the wall clock (ms since 1970 UTC); it is read once here and at every NowMs.
    RecordedClock(const engine::Clock& clock, std::int64_t startMs, std::function<std::int64_t()> wallMs);

    std::int64_t NowMs();

  private:
    const engine::Clock* mClock;
    std::int64_t mStartMs;
    std::function<std::int64_t()> mWallMs;
    std::int64_t mWallAtStartMs;
    std::int64_t mOffsetMs = 0;
};

}  // namespace lumbra
