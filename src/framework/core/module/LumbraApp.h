#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace Vrel {

class EventManager;
class MonoManager;
class SdkManager;
class ThreadManager;
class TimerManager;

// The framework's facade for the game: start-up, process-wide flags and the module accessors.
class LumbraApp {
  public:
    static constexpr std::string_view osName() { return "android"; }
    static constexpr double kFullScreenRatio = 1.97;
    static constexpr std::string_view kAttachSdkLock = "ApplicationAttachSDK";

    // Binds the framework to the world it runs in: its clock, and the scene-loaded hook that
    // creates the agent once the first scene is loaded. Detach undoes everything (every module,
    // the agent, the flags) so that another world can be attached.
    static void Attach(engine::World& pWorld);
    static void Detach();
    static engine::World* World() { return sWorld; }

    // The launch: Launch broadcast, event module, present SDK adapters, EnterGame broadcast.
    static void Init();
    static void Pause();
    static void Resume();
    static void SetUesrId(std::string pUserId);

    static bool isOrganic() { return sIsOrganic; }
    static bool isPushOpen() { return sIsPushOpen; }
    static bool isWin() { return sIsWin; }
    static bool isEditor() { return sIsEditor; }
    static bool isAndroid() { return sIsAndroid; }
    static bool isIOS() { return sIsIOS; }
    static bool isMobile() { return sIsMobile; }
    static bool isIphoneX() { return sIsIphoneX; }
    static bool isFullScreen() { return sIsFullScreen; }
    static void SetIphoneX(bool pValue) { sIsIphoneX = pValue; }
    static void SetFullScreen(bool pValue) { sIsFullScreen = pValue; }
    static const std::string& userId() { return sUserId; }
    static float oldTimeScale() { return sOldTimeScale; }

    // Framework-internal.
    static void SetOrganic(bool pValue) { sIsOrganic = pValue; }
    static void OnSceneLoaded();
    static void PlatformCheck(double pScreenWidth, double pScreenHeight);

    static MonoManager& Mono();
    static SdkManager& SDK();
    static TimerManager& Timer();
    static ThreadManager& Thread();
    static EventManager& Event();

  private:
    static void OnPushOpen();

    static inline engine::World* sWorld = nullptr;
    static inline std::uint64_t sAttachSerial = 0;
    static inline bool sSceneLoaded = false;
    static inline bool sIsOrganic = false;
    static inline bool sIsPushOpen = false;
    static inline bool sIsWin = false;
    static inline bool sIsEditor = false;
    static inline bool sIsAndroid = false;
    static inline bool sIsIOS = false;
    static inline bool sIsMobile = false;
    static inline bool sIsIphoneX = false;
    static inline bool sIsFullScreen = false;
    static inline std::string sUserId;
    static inline float sOldTimeScale = 1;
};

}  // namespace Vrel
