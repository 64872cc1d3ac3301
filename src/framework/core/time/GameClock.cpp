#include "framework/core/time/GameClock.h"

#include <atomic>

#include "engine/time/Clock.h"

namespace Vrel {
namespace {
std::atomic<engine::Clock*> sClock{nullptr};
}

void GameClock::Bind(engine::Clock* pClock) {
    sClock.store(pClock);
}
bool GameClock::IsBound() {
    return sClock.load() != nullptr;
}

double GameClock::Time() {
    const engine::Clock* clock = sClock.load();
    return clock ? clock->Time() : 0.0;
}

double GameClock::RealtimeSinceStartup() {
    const engine::Clock* clock = sClock.load();
    return clock ? clock->RealtimeSinceStartup() : 0.0;
}

std::int64_t GameClock::FrameCount() {
    const engine::Clock* clock = sClock.load();
    return clock ? clock->FrameCount() : 0;
}

double GameClock::TimeScale() {
    const engine::Clock* clock = sClock.load();
    return clock ? clock->TimeScale() : 1.0;
}

void GameClock::SetTimeScale(double pScale) {
    if (engine::Clock* clock = sClock.load()) {
        clock->SetTimeScale(pScale);
    }
}

}  // namespace Vrel
