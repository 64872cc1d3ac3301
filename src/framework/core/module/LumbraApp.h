#pragma once

#include <string>
#include <string_view>

#include "framework/core/module/ModuleDeclarations.h"

namespace engine {
class World;
}

namespace Vrel {

// The framework's facade for the game: start-up, process-wide flags and the module accessors.
class LumbraApp {
  public:
    static constexpr std::string_view osName() { return "android"; }
    static constexpr double kFullScreenRatio = 1.97;
    static constexpr std::string_view kAttachSdkLock = "ApplicationAttachSDK";

    // Binds the framework to the world it runs in: its clock, and the scene-loaded hook that
    // creates the agent once the first scene is loaded. Detach undoes everything (every module,
    // the agent, the flags) so that another world can be attached. All of it lives in the
    // process context, so a context that goes away takes it too.
    static void Attach(engine::World& pWorld);
    static void Detach();
    static engine::World* World();

    // The launch: Launch broadcast, event module, present SDK adapters, EnterGame broadcast.
    static void Init();
    static void Pause();
    static void Resume();
    static void SetUesrId(std::string pUserId);

    static bool isOrganic();
    static bool isPushOpen();
    static bool isWin();
    static bool isEditor();
    static bool isAndroid();
    static bool isIOS();
    static bool isMobile();
    static bool isIphoneX();
    static bool isFullScreen();
    static void SetIphoneX(bool pValue);
    static void SetFullScreen(bool pValue);
    static const std::string& userId();
    static float oldTimeScale();

    // Framework-internal.
    static void SetOrganic(bool pValue);
    static void OnSceneLoaded();
    static void PlatformCheck(double pScreenWidth, double pScreenHeight);

    static MonoManager& Mono();
    static SdkManager& SDK();
    static TimerManager& Timer();
    static ThreadManager& Thread();
    static IoManager& IO();
    static PluginManager& Plugin();
    static EventManager& Event();
    static SettingManager& Setting();
    static WebRequestManager& Web();
    static SaverManager& Saver();
    static AdManager& Ad();
    static UIManager& UI();
    static AssetManager& Asset();
    static PreloadManager& Preload();
    static ThingManager& Thing();
    static SceneManager& Scene();
    static SoundManager& Sound();

  private:
    static void OnPushOpen();
};

}  // namespace Vrel
