#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace lumbra {

// Keeps a replay shown in a window at a multiple of its recorded pace: a frame recorded with
// `seconds` of real time is shown for seconds / speed of the wall clock. Time lost to a slow
// frame is made up by the frames after it only up to kMostBehind, so that a speed the drawing
// cannot keep up with runs as fast as drawing allows instead of racing after a stall.
class ReplayPace {
  public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;
    using SleepUntil = std::function<void(Clock::time_point)>;

    static constexpr std::chrono::milliseconds kMostBehind{250};

    // `speed` above 0: 1 the recorded pace, 4 four times as fast.
    explicit ReplayPace(double speed, Now now = &Clock::now, SleepUntil sleepUntil = {});

    // After a frame recorded with `seconds` of real time has been shown: waits out its share.
    void Wait(double seconds);

  private:
    double mSpeed;
    Now mNow;
    SleepUntil mSleepUntil;
    std::optional<Clock::time_point> mDue;
};

}  // namespace lumbra
