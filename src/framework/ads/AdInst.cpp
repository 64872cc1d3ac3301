/*
 * Steps an ad unit through its reload delays and removes its pending timer on destruction, since
 * the timer's callback holds a bare pointer to the unit.
 */
#include "framework/ads/AdInst.h"

#include <algorithm>

#include "framework/core/module/ModuleEntry.h"
#include "framework/core/timer/TimerManager.h"

namespace Vrel {

AdInst::~AdInst() {
    if (!mReloadTimer.IsNone()) {
        if (TimerManager* timers = ModuleEntry::FindModule<TimerManager>()) {
            timers->Remove(mReloadTimer);
        }
    }
}

int AdInst::nextReloadTime() {
    // Clamped before the read because the last step leaves the index at 4, one past the end; the
    // next call brings it back to 3 and returns 15 again.
    mReLoadIndex = std::clamp(mReLoadIndex, 0, static_cast<int>(mAdReloadTime.size()) - 1);
    const int delay = mAdReloadTime[static_cast<std::size_t>(mReLoadIndex)];
    ++mReLoadIndex;
    return delay;
}

}  // namespace Vrel
