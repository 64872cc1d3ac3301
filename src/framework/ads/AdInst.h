#pragma once

#include <array>
#include <string>

#include "framework/ads/AdTypes.h"
#include "framework/core/callback/LuGameAction.h"
#include "framework/core/timer/TimerOperation.h"

namespace Vrel {

class AdRuntimeBase;

// One ad unit of a runtime, driven through load, reload, show and show end by its runtime.
class AdInst {
  public:
    AdInst() = default;
    virtual ~AdInst();
    AdInst(const AdInst&) = delete;
    AdInst& operator=(const AdInst&) = delete;

    std::string id;
    AdType curAdType = AdType::Reward;
    AdLifeStatus mLifeStatus = AdLifeStatus::None;
    AdErrorCode mErrorCode = AdErrorCode::None;
    int mShowResult = AdShowResult::None;
    LuGameAction<AdErrorCode> mShowCallback;
    AdShowParam mShowParam;
    static constexpr std::array<int, 4> mAdReloadTime{5, 10, 12, 15};
    int mReLoadIndex = 0;
    AdRuntimeBase* mRuntime = nullptr;

    virtual void Load() = 0;
    // Returns whether anything was started: a show that starts nothing is ended by the
    // runtime at once, so the show slot does not stay taken with no event coming to free it.
    virtual bool Show() = 0;
    virtual bool HasAd() const { return mLifeStatus == AdLifeStatus::Loaded; }

    bool isRewardClose() const {
        return (mShowResult & (AdShowResult::ReceivedReward | AdShowResult::Impression)) != 0 &&
               (mShowResult & AdShowResult::Closed) != 0;
    }
    bool isNormalClose() const { return (mShowResult & AdShowResult::Closed) != 0; }
    bool isNeedLoad() const { return mLifeStatus == AdLifeStatus::LoadIn; }
    bool isNeedLoadEnd() const { return mLifeStatus == AdLifeStatus::LoadEnd; }
    bool isNeedReLoad() const { return mLifeStatus == AdLifeStatus::ReLoadIn; }
    bool isNeedShow() const { return mLifeStatus == AdLifeStatus::ShowIn; }
    bool isNeedShowEnd() const { return mLifeStatus == AdLifeStatus::ShowEnd; }

    void StandardResult() {
        mShowResult = AdShowResult::Shown | AdShowResult::Clicked | AdShowResult::ReceivedReward |
                      AdShowResult::Closed | AdShowResult::Impression;
    }
    // The delay of the next reload in seconds: 5, 10, 12, then 15 for ever.
    int nextReloadTime();

    // The pending reload; an instance that goes away takes its timer with it.
    ITimerOperation mReloadTimer;
};

}  // namespace Vrel
