/*
 * Simulates an ad network on the game's clock. Load and show requests update the state flags and
 * queue their answers through At; Pump later runs the queued callbacks, which raise the handlers
 * in `events`. Rewarded videos cycle by themselves from load to show to close to the next load,
 * while interstitials load only when asked. One mShowing flag covers both kinds, so only one
 * advert is on screen at a time. Handlers may be left unset, as each is tested before it is
 * called.
 */
#include "sdk/ads/AdNetworkSdk.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <utility>

namespace sdk {
namespace {

constexpr std::string_view kRewardedPlacement = "DefaultRewardedVideo";

// Succeeds only when the whole text is a number, so "3x" and an empty text fail.
template <class Number>
bool ReadNumber(std::string_view pText, Number& pOut) {
    if constexpr (std::is_floating_point_v<Number>) {
        // from_chars for doubles is not in every standard library this builds with.
        std::string copy(pText);
        // strtod needs a terminated string, which a string_view does not promise, hence the copy.
        char* end = nullptr;
        const double value = std::strtod(copy.c_str(), &end);
        if (copy.empty() || end != copy.c_str() + copy.size()) {
            return false;
        }
        pOut = static_cast<Number>(value);
        return true;
    } else {
        const auto [end, error] = std::from_chars(pText.data(), pText.data() + pText.size(), pOut);
        return error == std::errc() && end == pText.data() + pText.size();
    }
}

}  // namespace

AdNetworkScriptRead ParseAdNetworkScript(std::string_view pText) {
    AdNetworkScriptRead read;
    AdNetworkScript& s = read.script;
    while (!pText.empty()) {
        const std::size_t cut = pText.find(';');
        const std::string_view piece = pText.substr(0, cut);
        // Advancing before the piece is looked at lets the `continue` below skip empty pieces, so
        // "fill=1;;seed=2;" reads without error.
        pText = cut == std::string_view::npos ? std::string_view() : pText.substr(cut + 1);
        if (piece.empty()) {
            continue;
        }
        const std::size_t eq = piece.find('=');
        const std::string_view key = piece.substr(0, eq);
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
        int flag = 0;
        bool ok = eq != std::string_view::npos;
        // A piece without "=" skips the key tests and goes straight to the error below.
        if (!ok) {
        } else if (key == "fill") {
            // The range test also turns away "nan", which strtod accepts, because every comparison
            // with it is false.
            ok = ReadNumber(value, s.fillRate) && s.fillRate >= 0 && s.fillRate <= 1;
        } else if (key == "load") {
            ok = ReadNumber(value, s.loadSeconds) && s.loadSeconds >= 0 && s.loadSeconds <= 3600;
        } else if (key == "video") {
            ok = ReadNumber(value, s.videoSeconds) && s.videoSeconds >= 0 && s.videoSeconds <= 3600;
        } else if (key == "failLoads") {
            ok = ReadNumber(value, s.failLoads) && s.failLoads >= 0;
        } else if (key == "failShows") {
            ok = ReadNumber(value, s.failShows) && s.failShows >= 0;
        } else if (key == "closeEarly") {
            ok = ReadNumber(value, flag) && (flag == 0 || flag == 1);
            s.closeEarly = flag == 1;
        } else if (key == "seed") {
            ok = ReadNumber(value, s.seed);
        } else {
            ok = false;
        }
        if (!ok) {
            read.error = "ad network script: cannot read \"" + std::string(piece) + "\"";
            // Drops the values already read too: "fill=0.5;load=x" leaves fillRate at 1.0, not
            // 0.5.
            read.script = AdNetworkScript{};
            return read;
        }
    }
    return read;
}

namespace {

// The interstitials' stream is seeded apart from the videos' so the two never repeat each other.
std::uint32_t InterstitialSeed(std::uint32_t pSeed) {
    return pSeed ^ 0x9e3779b9u;
}

}  // namespace

// The generators can be seeded from `script` here because it is declared before them and so is
// initialised first.
AdNetworkSdk::AdNetworkSdk()
    : mVideoRandom(script.seed),
      mInterstitialRandom(InterstitialSeed(script.seed)),
      mSeededWith(script.seed) {}

void AdNetworkSdk::At(double pDelay, std::function<void()> pDeliver) {
    // Due times count from the last Pump's time. The rising order number keeps callbacks with
    // equal due times in the order they were queued.
    mPending.push_back(Pending{mNow + std::max(0.0, pDelay), mNextOrder++, std::move(pDeliver)});
}

bool AdNetworkSdk::DrawFill(FillStream pStream) {
    // The owner may set `script` after construction, so a changed seed is picked up at the next
    // draw and restarts both streams.
    if (mSeededWith != script.seed) {
        mVideoRandom.seed(script.seed);
        mInterstitialRandom.seed(InterstitialSeed(script.seed));
        mSeededWith = script.seed;
    }
    // Both kinds of advert use up this one counter, and a forced failure takes no number from
    // either stream.
    if (script.failLoads > 0) {
        --script.failLoads;
        return false;
    }
    std::mt19937& random = pStream == FillStream::Video ? mVideoRandom : mInterstitialRandom;
    // Draws lie in [0, 1), so a fillRate of 1 fills and one of 0 does not.
    return std::uniform_real_distribution<double>(0.0, 1.0)(random) < script.fillRate;
}

void AdNetworkSdk::Init(std::string pAppKey) {
    // A repeated call changes nothing, not even the app key.
    if (mInitialised) {
        return;
    }
    mInitialised = true;
    mAppKey = std::move(pAppKey);
    LoadVideo();
    // Queued after the video load, so with equal delays the video's answer comes first. The fill
    // rate is read at delivery, not now.
    At(script.loadSeconds, [this] {
        if (events.offerWallAvailable) {
            events.offerWallAvailable(script.fillRate > 0);
        }
    });
}

// The network loads rewarded videos by itself and keeps trying until one fills.
void AdNetworkSdk::LoadVideo() {
    // At most one video is held or being loaded at a time.
    if (mVideoLoading || mVideoAvailable) {
        return;
    }
    mVideoLoading = true;
    ++mLoadsRequested;
    At(script.loadSeconds, [this] {
        // Must be cleared before the retry below, or LoadVideo would return at once and loading
        // would stop.
        mVideoLoading = false;
        if (DrawFill(FillStream::Video)) {
            mVideoAvailable = true;
            if (events.rewardedVideoAvailabilityChanged) {
                events.rewardedVideoAvailabilityChanged(true);
            }
        } else {
            LoadVideo();
        }
    });
}

void AdNetworkSdk::LoadInterstitial() {
    if (!mInitialised || mInterstitialLoading) {
        return;
    }
    mInterstitialLoading = true;
    ++mLoadsRequested;
    At(script.loadSeconds, [this] {
        mInterstitialLoading = false;
        if (DrawFill(FillStream::Interstitial)) {
            mInterstitialReady = true;
            if (events.interstitialReady) {
                events.interstitialReady();
            }
        } else if (events.interstitialLoadFailed) {
            // Unlike a video, a failed interstitial is not retried here; the owner has to call
            // LoadInterstitial again.
            events.interstitialLoadFailed("no fill");
        }
    });
}

void AdNetworkSdk::Impression(std::string_view pUnit) {
    AdNetworkImpression data;
    data.adNetwork = "standin";
    data.adUnit = std::string(pUnit);
    // Only rewarded videos carry a placement; for other units it stays empty.
    data.placement = pUnit == "rewarded_video" ? std::string(kRewardedPlacement) : std::string();
    data.revenue = 0.00042;
    data.allData = "{\"adNetwork\":\"standin\",\"adUnit\":\"" + data.adUnit + "\"}";
    if (events.impressionSucceeded) {
        events.impressionSucceeded(data);
    }
}

void AdNetworkSdk::ShowRewardedVideo() {
    if (!mVideoAvailable || mShowing || script.failShows > 0) {
        // A scripted failure is used up only by a show that could otherwise have played. The video
        // stays available, so with failShows at 1 the second attempt plays.
        if (mVideoAvailable && !mShowing) {
            --script.failShows;
        }
        // Queued even with no delay, so the handler runs from Pump and not inside the caller's
        // ShowRewardedVideo.
        At(0, [this] {
            if (events.rewardedVideoShowFailed) {
                events.rewardedVideoShowFailed("show failed");
            }
        });
        return;
    }
    mVideoAvailable = false;
    mShowing = true;
    ++mShowsStarted;
    // Captured now, so changing the script during the advert does not alter how this one ends.
    const bool early = script.closeEarly;
    // Queued ahead of the ending below, so these events come first even when videoSeconds is 0.
    At(0, [this] {
        if (events.rewardedVideoAvailabilityChanged) {
            events.rewardedVideoAvailabilityChanged(false);
        }
        if (events.rewardedVideoOpened) {
            events.rewardedVideoOpened();
        }
        if (events.rewardedVideoStarted) {
            events.rewardedVideoStarted();
        }
    });
    mShown = ShownAdvert{true, mNow, script.videoSeconds, false, false};
    // A 15-second video left early stops at 7.5 seconds and raises neither the ended, impression
    // nor rewarded event, only the close.
    At(early ? script.videoSeconds / 2 : script.videoSeconds, [this, early] {
        if (!early) {
            if (events.rewardedVideoEnded) {
                events.rewardedVideoEnded();
            }
            Impression("rewarded_video");
            if (events.rewardedVideoRewarded) {
                events.rewardedVideoRewarded(std::string(kRewardedPlacement));
            }
        }
        // Has to be set before EndShow, which may close the advert at once and reset mShown.
        mShown->closedEarly = early;
        EndShow([this] {
            if (events.rewardedVideoClosed) {
                events.rewardedVideoClosed();
            }
            LoadVideo();
        });
    });
}

// The network reports the close only once the advert is off the screen: at its end, or when a
// watching player presses close.
void AdNetworkSdk::EndShow(std::function<void()> pClosed) {
    mShown->ended = true;
    // The state is cleared before `closed` runs, so a handler of the closed event already sees
    // showing() as false and may start another show.
    mAwaitingClose = [this, closed = std::move(pClosed)] {
        mShowing = false;
        mShown.reset();
        closed();
    };
    if (!mPlayerCloses) {
        CloseAdvert();
    }
}

bool AdNetworkSdk::CloseAdvert() {
    if (!mAwaitingClose) {
        return false;
    }
    // Emptied before the call, so a handler that calls CloseAdvert again gets false instead of
    // closing twice. When the player closes the advert, the closed event runs inside this call.
    std::function<void()> close = std::exchange(mAwaitingClose, {});
    close();
    return true;
}

void AdNetworkSdk::ShowInterstitial() {
    // Follows the rules of ShowRewardedVideo and draws on the same failShows counter.
    if (!mInterstitialReady || mShowing || script.failShows > 0) {
        if (mInterstitialReady && !mShowing) {
            --script.failShows;
        }
        At(0, [this] {
            if (events.interstitialShowFailed) {
                events.interstitialShowFailed("show failed");
            }
        });
        return;
    }
    mInterstitialReady = false;
    mShowing = true;
    ++mShowsStarted;
    At(0, [this] {
        if (events.interstitialOpened) {
            events.interstitialOpened();
        }
        if (events.interstitialShowSucceeded) {
            events.interstitialShowSucceeded();
        }
    });
    mShown = ShownAdvert{false, mNow, script.videoSeconds, false, false};
    // closeEarly is not consulted: an interstitial runs its full length and reports its
    // impression. Closing it starts no new load.
    At(script.videoSeconds, [this] {
        Impression("interstitial");
        EndShow([this] {
            if (events.interstitialClosed) {
                events.interstitialClosed();
            }
        });
    });
}

void AdNetworkSdk::ShowOfferWall(std::optional<std::string> pPlacement) {
    mOfferWallPlacement = std::move(pPlacement);
    // Availability is settled at the request, though the answer comes loadSeconds later. It takes
    // no random draw and ignores failLoads.
    const bool available = mInitialised && script.fillRate > 0;
    At(script.loadSeconds, [this, available] {
        if (!available) {
            if (events.offerWallCreditsFailed) {
                events.offerWallCreditsFailed("offer wall not available");
            }
        } else if (events.offerWallCredited) {
            events.offerWallCredited({{"credits", "10"}, {"totalCredits", "10"}});
        }
    });
}

void AdNetworkSdk::Pump(double pNow) {
    // Set before the deliveries, so what they schedule counts from pNow rather than from their own
    // due time: a load due at 2 but pumped at 5 retries at 7 with a 2-second delay.
    mNow = pNow;
    // Delivered one at a time, earliest first: a delivery may schedule more.
    for (;;) {
        auto due = std::min_element(mPending.begin(), mPending.end(), [](const Pending& a, const Pending& b) {
            return a.due < b.due || (a.due == b.due && a.order < b.order);
        });
        if (due == mPending.end() || due->due > pNow) {
            return;
        }
        // Moved out and erased before the call, because the callback may add to mPending and so
        // invalidate `due`.
        std::function<void()> deliver = std::move(due->deliver);
        mPending.erase(due);
        deliver();
    }
}

}  // namespace sdk
