#pragma once

#include <memory>
#include <string_view>

#include "framework/ads/AdRuntimeBase.h"
#include "framework/ads/AdTypes.h"
#include "framework/core/callback/LuGameAction.h"
#include "framework/core/module/LuGameModule.h"

namespace Vrel {

// The ad module (LumbraApp::Ad): whether a rewarded video or an interstitial is ready, showing
// one with a result code to a callback, and the load, shown and close events. One runtime stands
// behind it, found by AdFactory when the module initialises and advanced once per frame.
class AdManager : public LuGameModule {
  public:
    static constexpr std::string_view kInitLock = "AdManagerInit";
    static constexpr std::string_view kNoRuntime = "Can Not Found Ad";

    AdManager();
    ~AdManager() override;

    void OnEvent(ModuleState state) override;

    // Starts the runtime once per process; a non-empty key replaces its parameter string.
    void StartInit(std::string_view pKey = {});
    bool HasVideo() const;
    bool HasFull() const;
    void ShowVideo(const LuGameAction<AdErrorCode>& pCallback, const AdShowParam& pParam = {});
    void ShowFull(const LuGameAction<AdErrorCode>& pCallback, const AdShowParam& pParam = {});
    bool HasOfferWall() const;
    void ShowOfferWall(const LuGameAction<OfferWallShowData>& pCallback, const AdShowParam& pParam = {});
    void UseDummy();
    void UseFavour();

    void AddAdSuccessShown(const LuGameAction<AdImpressionData>& pAction) { adSuccessShown += pAction; }
    void RemoveAdSuccessShown(const LuGameAction<AdImpressionData>& pAction) { adSuccessShown -= pAction; }
    void AddAdClose(const LuGameAction<AdType>& pAction) { adClose += pAction; }
    void RemoveAdClose(const LuGameAction<AdType>& pAction) { adClose -= pAction; }
    void AddAdLoaded(const LuGameAction<AdType>& pAction) { adLoaded += pAction; }
    void RemoveAdLoaded(const LuGameAction<AdType>& pAction) { adLoaded -= pAction; }

    // The runtime in use, or none.
    AdRuntimeBase* runtime() const { return mRuntime; }
    // Puts a runtime of the caller's in place of the current one (tests and integrators),
    // wired like the found one; StartInit still runs only once per process.
    void UseRuntime(std::unique_ptr<AdRuntimeBase> pRuntime);

  private:
    void Wire(AdRuntimeBase& pRuntime);
    void AdUpdate();
    void AdLoaded(const AdType& pType);
    void AdShown(const AdImpressionData& pData);
    void AdClose(const AdType& pType);

    LuGameAction<AdImpressionData> adSuccessShown;
    LuGameAction<AdType> adClose;
    LuGameAction<AdType> adLoaded;
    std::unique_ptr<AdRuntimeBase> mInstalled;
    std::unique_ptr<AdRuntimeBase> mDummy;
    std::unique_ptr<AdRuntimeBase> mFavour;
    AdRuntimeBase* mRuntime = nullptr;
    bool mUpdating = false;
};

}  // namespace Vrel
