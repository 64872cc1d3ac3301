#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/ads/IBaseSdk.h"
#include "framework/core/module/LuGameModule.h"
#include "framework/core/module/ModuleDeclarations.h"
#include "framework/core/plugin/DefaultNativeAdapter.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace Vrel {

struct FrameworkShared;

// Everything one attach of the framework holds in its process context: the modules, the agent
// facade, the adapters, the scene anchors, the once-only guards and the application's flags.
// Detach removes it from the context; a context that goes away destroys it before the pools
// and registries (FrameworkShared) that its modules return their records to.
//
// While it is being destroyed it can no longer be found: a module's destructor or an agent
// component's OnDestroy that looks for a module finds none.
struct FrameworkRuntime {
    // Both on the main thread only: a worker uses the module it was handed, not the accessors.
    // Of makes one on first use; Existing never does.
    static FrameworkRuntime& Of();
    static FrameworkRuntime* Existing();

    FrameworkRuntime();
    ~FrameworkRuntime();
    FrameworkRuntime(const FrameworkRuntime&) = delete;
    FrameworkRuntime& operator=(const FrameworkRuntime&) = delete;

    // Destroys every module, newest first: a module may use an older one while it goes.
    void DestroyModules();

    struct AppFlags {
        bool organic = false;
        bool pushOpen = false;
        bool win = false;
        bool editor = false;
        bool android = false;
        bool ios = false;
        bool mobile = false;
        bool iphoneX = false;
        bool fullScreen = false;
    };
    struct Anchors {
        engine::GameObject* uiCamera = nullptr;
        engine::GameObject* eventSystem = nullptr;
        engine::GameObject* mainCanvas = nullptr;
        engine::GameObject* rootUI = nullptr;
        engine::GameObject* bottomUI = nullptr;
        engine::GameObject* middleUI = nullptr;
        engine::GameObject* topUI = nullptr;
        engine::GameObject* screenUI = nullptr;
        engine::GameObject* rootSound = nullptr;
        engine::GameObject* poolUI = nullptr;
        engine::GameObject* poolScene = nullptr;
    };
    struct Adapters {
        std::unique_ptr<IBaseSdk> bugly;
        std::unique_ptr<IStatisticSdk> appsflyer;
        std::unique_ptr<IStatisticSdk> firebase;
        std::unique_ptr<IBaseSdk> onesignal;
        std::unique_ptr<ILoginSdk> weixin;
        std::unique_ptr<DefaultNativeAdapter> ios;
        std::unique_ptr<DefaultNativeAdapter> android;
    };
    // ModuleHub's shortcuts into the module list.
    struct Shortcuts {
        EventManager* event = nullptr;
        TimerManager* timer = nullptr;
        ThreadManager* thread = nullptr;
        SdkManager* sdk = nullptr;
        TaskManager* task = nullptr;
        IoManager* io = nullptr;
        PluginManager* plugin = nullptr;
        UpdateManager* updater = nullptr;
        SettingManager* setting = nullptr;
        WebRequestManager* web = nullptr;
        SaverManager* saver = nullptr;
        AdManager* ad = nullptr;
        UIManager* ui = nullptr;
        AssetManager* asset = nullptr;
        PreloadManager* preload = nullptr;
        ThingManager* thing = nullptr;
        SceneManager* scene = nullptr;
        SoundManager* sound = nullptr;
    };

    FrameworkShared& shared;

    engine::World* world = nullptr;
    bool sceneLoaded = false;
    AppFlags flags;
    std::string userId;
    float oldTimeScale = 1;
    Anchors anchors;
    std::unordered_map<std::string, bool> locks;
    Adapters adapters;
    std::unique_ptr<MonoManager> mono;
    Shortcuts shortcuts;
    std::vector<std::unique_ptr<LuGameModule>> modules;
};

}  // namespace Vrel
