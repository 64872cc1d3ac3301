#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Vrel {

enum class AdType : int { Splash = 1, Full = 2, Reward = 3, Native = 4 };

// What a show callback receives.
enum class AdErrorCode : int { None = 0, Loading = 1, DisplayErr = 2, NoInst = 3, NoReward = 4 };

enum class AdLifeStatus : int {
    None = 0,
    LoadIn = 1,
    Loading = 2,
    LoadEnd = 3,
    Loaded = 4,
    ReLoadIn = 5,
    ReLoad = 6,
    ShowIn = 7,
    Showing = 8,
    ShowEnd = 9,
};
std::string_view AdLifeStatusName(AdLifeStatus pStatus);

// Bits of what happened during one show.
namespace AdShowResult {
constexpr int None = 0;
constexpr int Expire = 1;
constexpr int Shown = 2;
constexpr int Clicked = 4;
constexpr int FailedToPlay = 8;
constexpr int ReceivedReward = 16;
constexpr int Closed = 32;
constexpr int Impression = 64;
constexpr int Failure = 128;
}  // namespace AdShowResult

enum class AdLoadResult : int { Success = 1, Failed = 2 };

struct AdShowParam {
    std::string customData;
    std::string placement;
};

struct AdLoadParam {
    std::string customId;
};

struct OfferWallShowData {
    bool isError = false;
    std::string credits;
    std::string totalCredits;
};

// The details of the latest impression; one per process (kept in the process context).
struct AdImpressionData {
    std::string revalue = "0";
    std::string networkName = "NONE";
    std::string groupId = "NONE";
    std::string placementId = "NONE";
    std::string unitId = "NONE";
    std::string rawData;
    AdType showType = AdType::Reward;

    static AdImpressionData& instance();
};

struct AdAssistData {
    // "app key|rewarded ids|interstitial ids" of the sources that need no network: placeholder
    // keys, so they come from the program's settings (SetPlaceholderKeys) rather than the code.
    // Empty until set: such a source then has no instances.
    static const std::string& kDummyAppKey();
    static const std::string& kFavourAppKey();
    static void SetPlaceholderKeys(std::string pDummy, std::string pFavour);
    static constexpr int standard = AdShowResult::Shown | AdShowResult::Closed | AdShowResult::Impression;

    // The fallback-video catalogue's address; empty leaves the fallback video out.
    static const std::string& customAdUrl();
    static void SetCustomAdUrl(std::string pUrl);
};

}  // namespace Vrel
