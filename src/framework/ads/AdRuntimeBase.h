#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/ads/AdInst.h"
#include "framework/ads/AdTypes.h"
#include "framework/core/callback/LuGameAction.h"
#include "framework/core/setting/GameSettingData.h"
#include "framework/core/util/AssemblyHelper.h"

namespace Vrel {

// One source of adverts: it owns the ad instances, one per unit id, and advances their life
// cycle by one queued state change per frame. Subclasses start their source in OnInit, name the
// instance types and report what the source does through the On... services below.
class AdRuntimeBase : public AssemblyObject {
  public:
    using Provider = std::function<std::unique_ptr<AdInst>()>;
    static constexpr std::string_view kReInitTimer = "AdRuntimeReInit";
    static constexpr std::string_view kCustomVideoId = "custom_video_0001";
    static constexpr float kReInitSeconds = 3;

    AdRuntimeBase() = default;
    ~AdRuntimeBase() override;
    AdRuntimeBase(const AdRuntimeBase&) = delete;
    AdRuntimeBase& operator=(const AdRuntimeBase&) = delete;

    std::map<std::string, AdInst*> mValideInst;
    std::map<AdType, int> mShowIndex;
    std::vector<std::unique_ptr<AdInst>> mAllInst;
    std::deque<AdInst*> mRequesList;
    std::string mOriginalParam;
    std::string mAppKey;
    std::vector<std::string> mAppParam1;
    std::vector<std::string> mAppParam2;
    std::optional<GameSettingData> mSettingData;
    AdInst* mCurShowInst = nullptr;
    LuGameAction<AdType> mOnAdLoadComplete;
    LuGameAction<AdImpressionData> mOnAdShown;
    LuGameAction<AdType> mOnAdClose;
    LuGameAction<OfferWallShowData> mOfferWallCallback;

    virtual void OnInit() = 0;
    virtual Provider VideoProvider() = 0;
    virtual Provider FullProvider() = 0;
    virtual void SetOfferWallReady(bool pReady) { mIsOfferWallReady = pReady; }
    virtual bool isOfferWallReady() const { return mIsOfferWallReady; }
    virtual void ShowOfferWall(const AdShowParam& /*pParam*/) {}

    // Rebuilds the instance list from the parameter string "app key|video ids|interstitial ids".
    void ParseParam();
    void UpdateFrame();
    void ShowWithType(AdType pType, const LuGameAction<AdErrorCode>& pCallback, const AdShowParam& pParam);
    AdInst* FindNextInst(AdType pType);
    bool HasType(AdType pType) const;
    bool ShowSlotTaken() const;

    // The services the sources report through.
    void OnInitSuccess();
    void OnInitError();
    void OnAdLoadSuccess(const std::string& pId);
    void OnAdLoadFailed(const std::string& pId);
    void OnAdShown();
    void OnAdClicked();
    void OnAdImpression(const AdImpressionData& pData);
    void OnAdReceivedReward();
    void OnAdClosed();
    void OnAdExpire();
    void OnAdFailedToPlay();
    void CheckCompleteShow();
    void FinishShow();
    void OnOfferWallClose(const OfferWallShowData& pData);
    std::string FirstVideoId() const;
    std::string FirstFullId() const;

    void AddHandleList(AdInst& pInst, AdLifeStatus pStatus);
    AdInst* Find(const std::string& pId) const;

  protected:
    void AddInst(const Provider& pProvider, AdType pType, const std::vector<std::string>& pIds);

  private:
    void StepLoad(AdInst& pInst);
    void StepLoadEnd(AdInst& pInst);
    void StepReLoad(AdInst& pInst);
    void StepShow(AdInst& pInst);
    void StepShowEnd(AdInst& pInst);
    void ClearInstances();

    bool mIsOfferWallReady = false;
};

}  // namespace Vrel
