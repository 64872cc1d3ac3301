#pragma once

namespace Vrel {

// Event ids shared by the whole framework; the event module's handler tables are keyed by them.
struct EventId {
    static constexpr int kAppPause = 1;
    static constexpr int kAppResume = 2;
    static constexpr int kAppQuit = 3;
    static constexpr int kClearData = 10;
    static constexpr int kMobileMsg = 11;
    static constexpr int kUIOpen = 21;
    static constexpr int kUIHide = 22;
    static constexpr int kAppsflyerConversion = 31;
    static constexpr int kAppsflyerDeepLink = 32;
    static constexpr int kPushOpen = 35;
    static constexpr int kReceiveOneSignalUserId = 36;
    static constexpr int kRefreshAsset = 41;
    static constexpr int kReceivedUserId = 42;
    static constexpr int kUIBase = 2000;
};

}  // namespace Vrel
