/*
 * Holds the event names as compile-time string views, so code that sends an event shares one
 * spelling instead of repeating the literal. There is no state and nothing to initialise; a caller
 * that needs an owned string makes one, as the fallback video does before EventReporter::Send.
 */
#pragma once

#include <string_view>

namespace Vrel {

// The framework's statistics event names.
struct StatisticEventName {
    static constexpr std::string_view kGameStart = "game_start";
    static constexpr std::string_view kGameResume = "game_resume";
    static constexpr std::string_view kOpenPush = "open_from_push";
    static constexpr std::string_view kGameBackendSwitch = "game_backend_switch";
    // The constant's name and its text differ here, so search for both when tracing this event.
    static constexpr std::string_view kEnterGame = "into_game_successed";
    static constexpr std::string_view kLoginAutoStart = "login_auto_start";
    // The text is spelled "successed", as in the manual login and enter-game events; changing it
    // would send a different event name.
    static constexpr std::string_view kLoginAutoSuccess = "login_auto_successed";
    static constexpr std::string_view kLoginAutoFailed = "login_auto_failed";
    static constexpr std::string_view kLoginManualStart = "login_manual_start";
    static constexpr std::string_view kLoginManualSuccess = "login_manual_successed";
    static constexpr std::string_view kLoginManualFailed = "login_manual_failed";
    static constexpr std::string_view kRewardedVideoStart = "rewarded_video_start";
    static constexpr std::string_view kRewardedVideoLoaded = "rewarded_video_loaded";
    // Distinct from rewarded_video_failed_play below; one is a prefix of the other, so compare
    // whole names.
    static constexpr std::string_view kRewardedVideoFailed = "rewarded_video_failed";
    static constexpr std::string_view kRewardedVideoExpired = "rewarded_video_expired";
    static constexpr std::string_view kRewardedVideoShown = "rewarded_video_shown";
    static constexpr std::string_view kRewardedVideoClicked = "rewarded_video_clicked";
    static constexpr std::string_view kRewardedVideoFailedToPlay = "rewarded_video_failed_play";
    static constexpr std::string_view kRewardedVideoReceivedReward = "rewarded_video_received_reward";
    static constexpr std::string_view kRewardedVideoClosed = "rewarded_video_closed";
    static constexpr std::string_view kRewardedVideoLeavingApplication = "rewarded_video_leaving_application";
    static constexpr std::string_view kDeemUIShow = "deem_ui_show";
    static constexpr std::string_view kDeemUIClick = "deem_ui_click";
    // The sent text shares no word with the constant's name.
    static constexpr std::string_view kFeedBack = "score_ui";
    // Sent by the fallback video player when it shows.
    static constexpr std::string_view kRodeAdsShow = "rode_ads_show";
};

}  // namespace Vrel
