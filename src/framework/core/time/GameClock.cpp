/*
 * Routes static clock readings through the framework's shared state to the engine clock bound
 * there. A reading passes two checks, whether the shared state exists and whether its BoundClock
 * holds a clock, and gives a neutral value when either fails. The clock is not owned here, so it
 * has to be unbound before it is destroyed.
 */
#include "framework/core/time/GameClock.h"

#include "engine/time/Clock.h"
#include "framework/core/module/FrameworkShared.h"

namespace Vrel {
namespace {
// Readings never create the framework's state: a log line written before anything attached
// reads an unbound clock.
const BoundClock* Existing() {
    const FrameworkShared* shared = FrameworkShared::Existing();
    return shared ? &shared->clock : nullptr;
}
}  // namespace

double BoundClock::Time() const {
    // One load, then only the local is used: a rebind on another thread between the test and the
    // call cannot turn the pointer null.
    const engine::Clock* clock = mClock.load();
    return clock ? clock->Time() : 0.0;
}

double BoundClock::RealtimeSinceStartup() const {
    const engine::Clock* clock = mClock.load();
    return clock ? clock->RealtimeSinceStartup() : 0.0;
}

std::int64_t BoundClock::FrameCount() const {
    const engine::Clock* clock = mClock.load();
    return clock ? clock->FrameCount() : 0;
}

double BoundClock::TimeScale() const {
    const engine::Clock* clock = mClock.load();
    // 1.0 is normal speed, so code that multiplies by the scale keeps working while unbound.
    return clock ? clock->TimeScale() : 1.0;
}

void BoundClock::SetTimeScale(double pScale) {
    if (engine::Clock* clock = mClock.load()) {
        clock->SetTimeScale(pScale);
    }
}

void GameClock::Bind(engine::Clock* pClock) {
    // Only a real clock may create the shared state; unbinding when there is none has nothing to
    // clear.
    if (pClock) {
        FrameworkShared::Of().clock.Bind(pClock);
    } else if (FrameworkShared* shared = FrameworkShared::Existing()) {
        shared->clock.Bind(nullptr);
    }
}
bool GameClock::IsBound() {
    const BoundClock* clock = Existing();
    return clock && clock->IsBound();
}

double GameClock::Time() {
    const BoundClock* clock = Existing();
    return clock ? clock->Time() : 0.0;
}

double GameClock::RealtimeSinceStartup() {
    const BoundClock* clock = Existing();
    return clock ? clock->RealtimeSinceStartup() : 0.0;
}

std::int64_t GameClock::FrameCount() {
    const BoundClock* clock = Existing();
    return clock ? clock->FrameCount() : 0;
}

double GameClock::TimeScale() {
    const BoundClock* clock = Existing();
    return clock ? clock->TimeScale() : 1.0;
}

void GameClock::SetTimeScale(double pScale) {
    if (FrameworkShared* shared = FrameworkShared::Existing()) {
        shared->clock.SetTimeScale(pScale);
    }
}

}  // namespace Vrel
