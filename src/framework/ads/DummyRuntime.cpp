/*
 * Supplies instances that report failure to their runtime from inside the Load or Show call
 * itself, with no delay.
 */
#include "framework/ads/DummyRuntime.h"

namespace Vrel {
namespace {

class DummyInst : public AdInst {
  public:
    void Load() override { mRuntime->OnAdLoadFailed(id); }
    bool Show() override {
        mRuntime->OnAdFailedToPlay();
        // The failure travels through OnAdFailedToPlay, not through this result.
        return true;
    }
};

class DummyRewardInst final : public DummyInst {};
class DummyFullInst final : public DummyInst {};

}  // namespace

AdRuntimeBase::Provider DummyRuntime::VideoProvider() {
    return [] { return std::make_unique<DummyRewardInst>(); };
}

AdRuntimeBase::Provider DummyRuntime::FullProvider() {
    return [] { return std::make_unique<DummyFullInst>(); };
}

}  // namespace Vrel
