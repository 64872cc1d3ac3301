#pragma once

#include <atomic>
#include <cstdint>

namespace engine {
class Clock;
}

namespace Vrel {

// One framework's binding to the clock of the world it is attached to. Atomic because the
// main-thread queues stamp work queued from worker threads with it.
class BoundClock {
  public:
    void Bind(engine::Clock* pClock) { mClock.store(pClock); }
    bool IsBound() const { return mClock.load() != nullptr; }

    double Time() const;
    double RealtimeSinceStartup() const;
    std::int64_t FrameCount() const;
    double TimeScale() const;
    void SetTimeScale(double pScale);

  private:
    std::atomic<engine::Clock*> mClock{nullptr};
};

// The framework's view of the engine clock of the world it is attached to. The engine's clock
// belongs to a world, so the attach step binds one world's clock here; unbound (or outside any
// process context), every reading is 0 and the time scale cannot change.
class GameClock {
  public:
    static void Bind(engine::Clock* pClock);
    static bool IsBound();

    static double Time();
    static double RealtimeSinceStartup();
    static std::int64_t FrameCount();
    static double TimeScale();
    static void SetTimeScale(double pScale);
};

}  // namespace Vrel
