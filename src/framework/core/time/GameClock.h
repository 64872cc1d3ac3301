#pragma once

#include <cstdint>

namespace engine {
class Clock;
}

namespace Vrel {

// The framework's view of the engine clock of the world it is attached to. The framework is a
// set of process-wide singletons while the engine's clock belongs to a world, so the attach step
// binds one world's clock here; unbound, every reading is 0 and the time scale cannot change.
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
