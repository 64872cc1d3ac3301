/*
 * Supplies instances that need no network: a load succeeds after a fixed delay, and a show reports
 * its reward and its close before it returns.
 */
#include "framework/ads/FavourRuntime.h"

#include "framework/core/module/ModuleHub.h"
#include "framework/core/timer/TimerManager.h"

namespace Vrel {
namespace {

class FavourInst : public AdInst {
  public:
    // The timer callback captures this, so a pending one must go with the instance. The module is
    // looked up because it may already be gone.
    ~FavourInst() override {
        if (!mLoadTimer.IsNone()) {
            if (TimerManager* timers = ModuleEntry::FindModule<TimerManager>()) {
                timers->Remove(mLoadTimer);
            }
        }
    }
    void Load() override {
        TimerManager& timers = ModuleHub::Timer();
        // A repeated Load restarts the wait instead of reporting twice.
        timers.Remove(mLoadTimer);
        mLoadTimer = timers.WaitSecond(FavourRuntime::kLoadSeconds, [this] {
            // Cleared before reporting, so a Load started from that report keeps its new handle.
            mLoadTimer = {};
            mRuntime->OnAdLoadSuccess(id);
        });
    }
    bool Show() override {
        mRuntime->OnAdReceivedReward();
        mRuntime->OnAdClosed();
        return true;
    }

  private:
    ITimerOperation mLoadTimer;
};

class FavourRewardInst final : public FavourInst {};
class FavourFullInst final : public FavourInst {};

}  // namespace

AdRuntimeBase::Provider FavourRuntime::VideoProvider() {
    return [] { return std::make_unique<FavourRewardInst>(); };
}

AdRuntimeBase::Provider FavourRuntime::FullProvider() {
    return [] { return std::make_unique<FavourFullInst>(); };
}

}  // namespace Vrel
