#pragma once

#include "framework/core/module/ModuleDeclarations.h"
#include "framework/core/module/ModuleEntry.h"

namespace Vrel {

// The framework's own module accessors, each keeping a shortcut to its module on first use.
// A module of a later area adds its shortcut to FrameworkRuntime::Shortcuts.
class ModuleHub {
  public:
    static EventManager& Event();
    static TimerManager& Timer();
    static ThreadManager& Thread();
    static SdkManager& SDK();
    static TaskManager& Task();
    static IoManager& IO();
    static PluginManager& Plugin();
    static UpdateManager& Updater();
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
    // Not a module: made by its accessor, never registered and never told states.
    static MonoManager& Mono();
    static MonoManager* ExistingMono();

    // Empties every shortcut and destroys the agent facade (the framework's detach step).
    static void Reset();

  private:
    template <class T>
    static T& Cached(T*& pSlot) {
        if (!pSlot) {
            pSlot = &ModuleEntry::GetModule<T>();
        }
        return *pSlot;
    }
};

}  // namespace Vrel
