#include "framework/ads/AdInst.h"

#include <algorithm>

#include "framework/ads/AdRuntimeBase.h"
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

void AdInst::OnTimersDropped() {
    if (mLifeStatus == AdLifeStatus::ReLoad && mReloadTimer.IsNone()) {
        // The dropped delay is waited again, not the next one.
        mReLoadIndex = std::max(0, mReLoadIndex - 1);
        mLifeStatus = AdLifeStatus::None;
        mRuntime->AddHandleList(*this, AdLifeStatus::ReLoadIn);
    }
}

int AdInst::nextReloadTime() {
    mReLoadIndex = std::clamp(mReLoadIndex, 0, static_cast<int>(mAdReloadTime.size()) - 1);
    const int delay = mAdReloadTime[static_cast<std::size_t>(mReLoadIndex)];
    ++mReLoadIndex;
    return delay;
}

}  // namespace Vrel
