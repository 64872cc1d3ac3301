#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

// How the stand-in ad network behaves. Every field can be set by tests and, through
// ParseAdNetworkScript, by a settings text; the defaults are those of a healthy network.
struct AdNetworkScript {
    double fillRate = 1.0;       // chance in [0, 1] that a load finds an advert
    double loadSeconds = 2.0;    // from a load request to its answer
    double videoSeconds = 15.0;  // how long a shown advert plays before it can be closed
    int failLoads = 0;           // this many loads fail first, whatever the fill rate
    int failShows = 0;           // this many shows fail to play first
    bool closeEarly = false;     // the player closes rewarded videos before they end
    std::uint32_t seed = 1;      // the fill draws' seed, so a run can be repeated
};

// Reads "fill=0.5;load=3;video=15;failLoads=2;failShows=1;closeEarly=1;seed=7" (any subset, in
// any order). A text that does not read gives the defaults and an error naming the bad piece.
struct AdNetworkScriptRead {
    AdNetworkScript script;
    std::string error;
};
AdNetworkScriptRead ParseAdNetworkScript(std::string_view pText);

struct AdNetworkImpression {
    std::string allData;
    std::string adNetwork;
    std::string placement;
    std::string adUnit;
    std::optional<double> revenue;
};

// A stand-in of the ad-network SDK: rewarded videos (loaded by the network itself), interstitials
// (loaded on request), an offer wall and impression data. Nothing happens on its own thread:
// the owner calls Pump with the game time every frame, and every event is delivered from there.
class AdNetworkSdk {
  public:
    struct Events {
        std::function<void(bool)> rewardedVideoAvailabilityChanged;
        std::function<void()> rewardedVideoOpened;
        std::function<void()> rewardedVideoStarted;
        std::function<void()> rewardedVideoEnded;
        std::function<void(const std::string&)> rewardedVideoRewarded;
        std::function<void(const std::string&)> rewardedVideoClicked;
        std::function<void()> rewardedVideoClosed;
        std::function<void(const std::string&)> rewardedVideoShowFailed;
        std::function<void()> interstitialReady;
        std::function<void(const std::string&)> interstitialLoadFailed;
        std::function<void()> interstitialShowSucceeded;
        std::function<void(const std::string&)> interstitialShowFailed;
        std::function<void()> interstitialClicked;
        std::function<void()> interstitialOpened;
        std::function<void()> interstitialClosed;
        std::function<void(bool)> offerWallAvailable;
        std::function<void(const std::map<std::string, std::string>&)> offerWallCredited;
        std::function<void(const std::string&)> offerWallCreditsFailed;
        std::function<void(const AdNetworkImpression&)> impressionSucceeded;
    };

    AdNetworkSdk();

    Events events;
    AdNetworkScript script;

    void Init(std::string pAppKey);
    void SetAdaptersDebug(bool pOn) { mAdaptersDebug = pOn; }
    void SetConsent(bool pConsent) { mConsent = pConsent; }
    void SetUserId(std::string pUserId) { mUserId = std::move(pUserId); }
    void OnApplicationPause(bool pPaused) { mPaused = pPaused; }
    void LoadInterstitial();
    bool IsInterstitialReady() const { return mInterstitialReady; }
    void ShowInterstitial();
    bool IsRewardedVideoAvailable() const { return mVideoAvailable; }
    void ShowRewardedVideo();
    void ShowOfferWall(std::optional<std::string> pPlacement = std::nullopt);

    // With a player watching (an overlay drawn over the game), a shown advert that has ended
    // (played out, or left early by the scripted player) stays open until CloseAdvert; without
    // one it closes on its own as it ends.
    void SetPlayerCloses(bool pOn) { mPlayerCloses = pOn; }
    bool playerCloses() const { return mPlayerCloses; }
    // The player's close of an ended advert; false, changing nothing, when none waits for it.
    bool CloseAdvert();

    // What a shown advert looks like to whoever draws it.
    struct ShownAdvert {
        bool rewarded = false;
        double startedAt = 0;
        double length = 0;
        bool ended = false;
        bool closedEarly = false;
    };
    const std::optional<ShownAdvert>& shownAdvert() const { return mShown; }

    // Delivers every event due at or before `pNow` (game seconds), in order.
    void Pump(double pNow);

    const std::string& appKey() const { return mAppKey; }
    const std::string& userId() const { return mUserId; }
    bool initialised() const { return mInitialised; }
    bool consent() const { return mConsent; }
    bool adaptersDebug() const { return mAdaptersDebug; }
    bool paused() const { return mPaused; }
    bool showing() const { return mShowing; }
    int loadsRequested() const { return mLoadsRequested; }
    int showsStarted() const { return mShowsStarted; }
    const std::optional<std::string>& lastOfferWallPlacement() const { return mOfferWallPlacement; }

  private:
    struct Pending {
        double due;
        std::uint64_t order;
        std::function<void()> deliver;
    };
    void At(double pDelay, std::function<void()> pDeliver);
    // Each kind of advert draws its fills from a stream of its own: when one kind's loads end
    // relative to the other's depends on the play's timing, and must not change either's draws.
    enum class FillStream { Video, Interstitial };
    bool DrawFill(FillStream pStream);
    void LoadVideo();
    void Impression(std::string_view pUnit);
    void EndShow(std::function<void()> pClosed);

    std::vector<Pending> mPending;
    std::uint64_t mNextOrder = 0;
    double mNow = 0;
    std::mt19937 mVideoRandom;
    std::mt19937 mInterstitialRandom;
    std::uint32_t mSeededWith = 0;
    std::string mAppKey;
    std::string mUserId;
    std::optional<std::string> mOfferWallPlacement;
    bool mInitialised = false;
    bool mConsent = false;
    bool mAdaptersDebug = true;
    bool mPaused = false;
    bool mVideoAvailable = false;
    bool mVideoLoading = false;
    bool mInterstitialReady = false;
    bool mInterstitialLoading = false;
    bool mShowing = false;
    bool mPlayerCloses = false;
    std::optional<ShownAdvert> mShown;
    std::function<void()> mAwaitingClose;
    int mLoadsRequested = 0;
    int mShowsStarted = 0;
};

}  // namespace sdk
