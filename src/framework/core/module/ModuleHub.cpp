/*
 * Hands out the framework's modules through shortcut pointers held in the process context's
 * FrameworkRuntime. An accessor gives its slot to Cached, which asks ModuleEntry::GetModule to
 * find or create the module while the slot is null and returns the stored pointer afterwards. The
 * slots do not own their modules, ModuleEntry's list does, so the shortcuts must not outlive the
 * modules they point to. The MonoManager stands apart: the runtime owns it directly and the list
 * does not know it.
 */
#include "framework/core/module/ModuleHub.h"

#include "framework/ads/AdManager.h"
#include "framework/ads/SdkManager.h"
#include "framework/core/agent/MonoManager.h"
#include "framework/core/agent/ThreadManager.h"
#include "framework/core/event/EventManager.h"
#include "framework/core/io/IoManager.h"
#include "framework/core/module/FrameworkRuntime.h"
#include "framework/core/module/UpdateManager.h"
#include "framework/core/plugin/PluginManager.h"
#include "framework/core/saver/SaverManager.h"
#include "framework/core/setting/SettingManager.h"
#include "framework/core/task/TaskManager.h"
#include "framework/core/timer/TimerManager.h"
#include "framework/core/web/WebRequestManager.h"
#include "framework/ui/load/AssetManager.h"
#include "framework/ui/load/PreloadManager.h"
#include "framework/ui/load/SceneManager.h"
#include "framework/ui/pool/ThingManager.h"
#include "framework/ui/sound/SoundManager.h"
#include "framework/ui/window/UIManager.h"

namespace Vrel {

EventManager& ModuleHub::Event() {
    // The slot is filled only once GetModule returns. A call made from the module's own Init still
    // sees null and goes through the registry, where the module is already listed, so no second
    // one is made.
    return Cached(FrameworkRuntime::Of().shortcuts.event);
}
TimerManager& ModuleHub::Timer() {
    return Cached(FrameworkRuntime::Of().shortcuts.timer);
}
ThreadManager& ModuleHub::Thread() {
    return Cached(FrameworkRuntime::Of().shortcuts.thread);
}
SdkManager& ModuleHub::SDK() {
    return Cached(FrameworkRuntime::Of().shortcuts.sdk);
}
TaskManager& ModuleHub::Task() {
    return Cached(FrameworkRuntime::Of().shortcuts.task);
}
IoManager& ModuleHub::IO() {
    return Cached(FrameworkRuntime::Of().shortcuts.io);
}
PluginManager& ModuleHub::Plugin() {
    return Cached(FrameworkRuntime::Of().shortcuts.plugin);
}
UpdateManager& ModuleHub::Updater() {
    return Cached(FrameworkRuntime::Of().shortcuts.updater);
}
SettingManager& ModuleHub::Setting() {
    return Cached(FrameworkRuntime::Of().shortcuts.setting);
}
WebRequestManager& ModuleHub::Web() {
    return Cached(FrameworkRuntime::Of().shortcuts.web);
}
SaverManager& ModuleHub::Saver() {
    return Cached(FrameworkRuntime::Of().shortcuts.saver);
}

AdManager& ModuleHub::Ad() {
    return Cached(FrameworkRuntime::Of().shortcuts.ad);
}
UIManager& ModuleHub::UI() {
    return Cached(FrameworkRuntime::Of().shortcuts.ui);
}
AssetManager& ModuleHub::Asset() {
    return Cached(FrameworkRuntime::Of().shortcuts.asset);
}
PreloadManager& ModuleHub::Preload() {
    return Cached(FrameworkRuntime::Of().shortcuts.preload);
}
ThingManager& ModuleHub::Thing() {
    return Cached(FrameworkRuntime::Of().shortcuts.thing);
}
SceneManager& ModuleHub::Scene() {
    return Cached(FrameworkRuntime::Of().shortcuts.scene);
}
SoundManager& ModuleHub::Sound() {
    return Cached(FrameworkRuntime::Of().shortcuts.sound);
}

MonoManager& ModuleHub::Mono() {
    // A reference, so that the new object is stored in the runtime and the next call finds it.
    std::unique_ptr<MonoManager>& slot = FrameworkRuntime::Of().mono;
    if (!slot) {
        slot = std::make_unique<MonoManager>();
    }
    return *slot;
}

// Makes neither a runtime nor a MonoManager, so teardown and the Dispose broadcast can ask without
// bringing one to life.
MonoManager* ModuleHub::ExistingMono() {
    const FrameworkRuntime* runtime = FrameworkRuntime::Existing();
    return runtime ? runtime->mono.get() : nullptr;
}

void ModuleHub::Reset() {
    if (FrameworkRuntime* runtime = FrameworkRuntime::Existing()) {
        runtime->shortcuts = FrameworkRuntime::Shortcuts{};
        // The runtime itself stays. ExistingMono already answers null while the MonoManager's
        // destructor runs, since reset clears the pointer before it deletes.
        runtime->mono.reset();
    }
}

}  // namespace Vrel
