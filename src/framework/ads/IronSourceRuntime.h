#pragma once

#include <memory>
#include <string_view>

#include "framework/ads/AdRuntimeBase.h"
#include "sdk/ads/AdNetworkSdk.h"

namespace Vrel {

// The ad-network runtime, over the network SDK's stand-in. Rewarded videos are loaded by the
// network itself; interstitials on request. The IronSource setting's first parameter is the
// parameter string; an optional second one scripts the stand-in (see sdk::ParseAdNetworkScript).
class IronSourceRuntime : public AdRuntimeBase {
  public:
    static constexpr std::string_view kModule = "Nuvrel.Ad.IronSource.Runtime";
    static constexpr std::string_view kClass = "IronSourceRuntime";

    IronSourceRuntime();
    ~IronSourceRuntime() override;

    void OnInit() override;
    Provider VideoProvider() override;
    Provider FullProvider() override;
    void ShowOfferWall(const AdShowParam& pParam) override;

    sdk::AdNetworkSdk& Sdk() { return *mSdk; }
    // Draws the advert the network has just started showing, if there is a screen to draw on.
    void PresentAdvert();
    bool mIsInit = false;
    bool hasLoadVideo = false;
    bool hasLoadFull = false;

  private:
    void Subscribe();
    void Pump();
    void OnPause(const bool& pPaused);
    void OnUserId();
    void OnImpression(const sdk::AdNetworkImpression& pData);
    void ApplyScript();

    std::unique_ptr<sdk::AdNetworkSdk> mSdk;
    bool mPumping = false;
    bool mWaitingUserId = false;
};

// Makes the ad runtimes of this build findable by AdFactory (a program calls it before the ad
// module initialises).
void RegisterAdRuntimes();

}  // namespace Vrel
