/*
 * Ties the framework to one world and starts and stops it. Attach makes a fresh runtime, binds the
 * clock and leaves a listener with the world; the first scene load then sets the platform flags
 * and initialises the agent. Init broadcasts the launch, subscribes to push opens and starts the
 * SDK module. Flags, user id and saved time scale live in FrameworkRuntime, so Detach drops them
 * together, and the module accessors forward to ModuleHub.
 */
#include "framework/core/module/LumbraApp.h"

#include "engine/core/ProcessContext.h"
#include "engine/core/World.h"
#include "framework/ads/SdkManager.h"
#include "framework/core/agent/MonoManager.h"
#include "framework/core/event/EventManager.h"
#include "framework/core/io/IoManager.h"
#include "framework/core/module/BoolLock.h"
#include "framework/core/module/EventId.h"
#include "framework/core/module/FrameworkRuntime.h"
#include "framework/core/module/FrameworkShared.h"
#include "framework/core/module/ModuleEntry.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/module/UpdateManager.h"
#include "framework/core/plugin/PluginManager.h"
#include "framework/core/setting/SettingManager.h"
#include "framework/core/time/GameClock.h"

namespace Vrel {
namespace {

// For writers: this makes a runtime when none exists, unlike Flag below.
FrameworkRuntime::AppFlags& Flags() {
    return FrameworkRuntime::Of().flags;
}

// Reading a flag never makes a framework: with none attached, every flag is down.
bool Flag(bool FrameworkRuntime::AppFlags::*pFlag) {
    const FrameworkRuntime* runtime = FrameworkRuntime::Existing();
    return runtime && runtime->flags.*pFlag;
}

}  // namespace

void LumbraApp::Attach(engine::World& pWorld) {
    // Detaching first means that even attaching the same world again starts from new modules and
    // lowered flags.
    Detach();
    FrameworkRuntime& runtime = FrameworkRuntime::Of();
    runtime.world = &pWorld;
    runtime.shared.clock.Bind(&pWorld.GetClock());
    // The first attach in a new context gets serial 1. Attaching again raises the count to 2 in
    // Detach and to 3 here, so the old listener, which still holds 1, no longer matches.
    const std::uint64_t serial = ++runtime.shared.attachSerial;
    // The listener stays with the world; the serial keeps a detached framework from answering it.
    pWorld.AddSceneLoadedListener([serial, world = &pWorld] {
        FrameworkRuntime* current = FrameworkRuntime::Existing();
        if (current && current->world == world && current->shared.attachSerial == serial &&
            !current->sceneLoaded) {
            // Raised before the call, so a scene loaded later, or during OnSceneLoaded itself,
            // does not start the agent twice.
            current->sceneLoaded = true;
            OnSceneLoaded();
        }
    });
}

// The modules, the agent, the adapters, the anchors, the guards and the flags go with the
// runtime; the pools keep only what is still handed out, and the clock is unbound.
void LumbraApp::Detach() {
    engine::ProcessContext* context = engine::ProcessContext::TryCurrent();
    if (!context) {
        return;
    }
    // The runtime goes first because its modules return records to the shared pools as they are
    // destroyed; clearing the pools earlier would miss those records.
    context->Remove<FrameworkRuntime>();
    if (FrameworkShared* shared = context->Find<FrameworkShared>()) {
        ++shared->attachSerial;
        shared->references.ClearAll();
        shared->clock.Bind(nullptr);
    }
}

engine::World* LumbraApp::World() {
    const FrameworkRuntime* runtime = FrameworkRuntime::Existing();
    return runtime ? runtime->world : nullptr;
}

// Each of these getters passes a pointer to its member, so the check for a missing runtime stays
// in Flag alone.
bool LumbraApp::isOrganic() {
    return Flag(&FrameworkRuntime::AppFlags::organic);
}
bool LumbraApp::isPushOpen() {
    return Flag(&FrameworkRuntime::AppFlags::pushOpen);
}
bool LumbraApp::isWin() {
    return Flag(&FrameworkRuntime::AppFlags::win);
}
bool LumbraApp::isEditor() {
    return Flag(&FrameworkRuntime::AppFlags::editor);
}
bool LumbraApp::isAndroid() {
    return Flag(&FrameworkRuntime::AppFlags::android);
}
bool LumbraApp::isIOS() {
    return Flag(&FrameworkRuntime::AppFlags::ios);
}
bool LumbraApp::isMobile() {
    return Flag(&FrameworkRuntime::AppFlags::mobile);
}
bool LumbraApp::isIphoneX() {
    return Flag(&FrameworkRuntime::AppFlags::iphoneX);
}
bool LumbraApp::isFullScreen() {
    return Flag(&FrameworkRuntime::AppFlags::fullScreen);
}
void LumbraApp::SetIphoneX(bool pValue) {
    Flags().iphoneX = pValue;
}
void LumbraApp::SetFullScreen(bool pValue) {
    Flags().fullScreen = pValue;
}
void LumbraApp::SetOrganic(bool pValue) {
    Flags().organic = pValue;
}
// The reference points into the runtime: SetUesrId changes the text behind it and Detach leaves it
// dangling. Copy the string to keep it.
const std::string& LumbraApp::userId() {
    return FrameworkRuntime::Of().userId;
}
float LumbraApp::oldTimeScale() {
    const FrameworkRuntime* runtime = FrameworkRuntime::Existing();
    // With no runtime this gives 1, the same as the field's initial value.
    return runtime ? runtime->oldTimeScale : 1.0f;
}

void LumbraApp::PlatformCheck(double pScreenWidth, double pScreenHeight) {
    FrameworkRuntime::AppFlags& flags = Flags();
    flags.win = flags.editor = flags.android = flags.ios = flags.mobile = false;
#if defined(__ANDROID__)
    flags.android = true;
    flags.mobile = true;
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    flags.ios = true;
    flags.mobile = true;
#else
    // Builds for neither Android nor iOS land here, a Linux one included.
    flags.win = true;
#endif
    flags.iphoneX = false;
    // The width test comes first to prevent a division by zero. A 1080 by 2160 canvas gives 2.0
    // and raises the flag; 1080 by 1920 gives about 1.78 and does not reach the limit.
    if (pScreenWidth > 0 && pScreenHeight / pScreenWidth >= kFullScreenRatio) {
        flags.fullScreen = true;
    }
}

void LumbraApp::OnSceneLoaded() {
    engine::World* world = World();
    if (!world) {
        return;
    }
    const auto screen = world->CanvasSize();
    // The platform flags are set before the agent starts, so code run by its Init can already read
    // them.
    PlatformCheck(screen.x, screen.y);
    Mono().Init(*world);
}

void LumbraApp::Init() {
    ModuleEntry::OnEvent(ModuleState::Launch);
    Event().Add(EventId::kPushOpen, LuGameAction<>(&LumbraApp::OnPushOpen));
    // The build's settings are read here, before the adapters that look up their ids in them.
    Setting();
    // Enter returns false on the first call for this name, so a repeated Init does not start the
    // SDK module again. The guard belongs to the runtime, so after a new Attach it starts once
    // more.
    if (!BoolLock::Enter(kAttachSdkLock)) {
        SDK().Init();
    }
    ModuleHub::Updater().Check();
}

void LumbraApp::OnPushOpen() {
    Flags().pushOpen = true;
}

void LumbraApp::Pause() {
    FrameworkRuntime& runtime = FrameworkRuntime::Of();
    // The scale must be read before it is zeroed: at 1.5, Pause stores 1.5 and sets 0, and Resume
    // sets 1.5 again.
    runtime.oldTimeScale = static_cast<float>(runtime.shared.clock.TimeScale());
    runtime.shared.clock.SetTimeScale(0);
}

void LumbraApp::Resume() {
    FrameworkRuntime& runtime = FrameworkRuntime::Of();
    // With no Pause before it, this applies the stored default of 1.
    runtime.shared.clock.SetTimeScale(runtime.oldTimeScale);
}

void LumbraApp::SetUesrId(std::string pUserId) {
    FrameworkRuntime::Of().userId = std::move(pUserId);
    // Dispatched after the id is stored, so handlers that call userId() see the new value.
    Event().Dispatch(EventId::kReceivedUserId);
}

// The accessors from here on return references to objects the runtime owns, so do not keep them
// across Detach.
MonoManager& LumbraApp::Mono() {
    return ModuleHub::Mono();
}
SdkManager& LumbraApp::SDK() {
    return ModuleHub::SDK();
}
TimerManager& LumbraApp::Timer() {
    return ModuleHub::Timer();
}
ThreadManager& LumbraApp::Thread() {
    return ModuleHub::Thread();
}
IoManager& LumbraApp::IO() {
    return ModuleHub::IO();
}
PluginManager& LumbraApp::Plugin() {
    return ModuleHub::Plugin();
}
EventManager& LumbraApp::Event() {
    return ModuleHub::Event();
}
SettingManager& LumbraApp::Setting() {
    return ModuleHub::Setting();
}
WebRequestManager& LumbraApp::Web() {
    return ModuleHub::Web();
}
SaverManager& LumbraApp::Saver() {
    return ModuleHub::Saver();
}

AdManager& LumbraApp::Ad() {
    return ModuleHub::Ad();
}
UIManager& LumbraApp::UI() {
    return ModuleHub::UI();
}
AssetManager& LumbraApp::Asset() {
    return ModuleHub::Asset();
}
PreloadManager& LumbraApp::Preload() {
    return ModuleHub::Preload();
}
ThingManager& LumbraApp::Thing() {
    return ModuleHub::Thing();
}
SceneManager& LumbraApp::Scene() {
    return ModuleHub::Scene();
}
SoundManager& LumbraApp::Sound() {
    return ModuleHub::Sound();
}

}  // namespace Vrel
