#pragma once

#include <cstdint>

namespace engine {

// Game time as a Unity-style engine keeps it. The clock never reads the wall clock itself:
// the backend feeds it the real seconds of each frame (measured, or chosen by a test), which is
// what makes the headless virtual clock deterministic.
class Clock {
  public:
    static constexpr double kFixedDeltaTime = 0.02;
    // A long stall (a debugger, a suspended laptop) must not turn into hundreds of fixed steps.
    static constexpr double kMaximumDeltaTime = 1.0 / 3.0;
    // Sums of frame times drift by a few ulps; anything due within this much of now is due.
    static constexpr double kTimeTolerance = 1e-9;

    void BeginFrame(double realSeconds);

    double Time() const { return mTime; }
    double DeltaTime() const { return mDeltaTime; }
    double UnscaledTime() const { return mUnscaledTime; }
    double UnscaledDeltaTime() const { return mUnscaledDeltaTime; }
    double FixedDeltaTime() const { return kFixedDeltaTime; }
    double FixedTime() const { return mFixedTime; }
    double RealtimeSinceStartup() const { return mRealtime; }
    // The real seconds this frame was given, exactly: a recording keeps them to replay the frame.
    double RealDeltaTime() const { return mRealDelta; }
    double TimeScale() const { return mTimeScale; }
    void SetTimeScale(double scale) { mTimeScale = scale < 0 ? 0 : scale; }
    std::int64_t FrameCount() const { return mFrameCount; }

    // Fixed steps are owed from scaled time; the world consumes them one at a time.
    bool TakeFixedStep();

  private:
    double mTime = 0;
    double mDeltaTime = 0;
    double mUnscaledTime = 0;
    double mUnscaledDeltaTime = 0;
    double mFixedTime = 0;
    double mRealtime = 0;
    double mRealDelta = 0;
    double mTimeScale = 1;
    std::int64_t mFrameCount = 0;
};

}  // namespace engine
