#include "framework/core/module/LumbraApp.h"

#include "engine/core/World.h"
#include "framework/ads/SdkManager.h"
#include "framework/core/agent/MonoManager.h"
#include "framework/core/event/EventManager.h"
#include "framework/core/module/AdapterHub.h"
#include "framework/core/module/BoolLock.h"
#include "framework/core/module/EventId.h"
#include "framework/core/module/ModuleEntry.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/module/TransformHub.h"
#include "framework/core/module/UpdateManager.h"
#include "framework/core/pool/ReferencePool.h"
#include "framework/core/time/GameClock.h"

namespace Vrel {

void LumbraApp::Attach(engine::World& pWorld) {
    Detach();
    sWorld = &pWorld;
    GameClock::Bind(&pWorld.GetClock());
    const std::uint64_t serial = ++sAttachSerial;
    // The listener stays with the world; the serial keeps a detached framework from answering it.
    pWorld.AddSceneLoadedListener([serial] {
        if (serial == sAttachSerial && !sSceneLoaded) {
            sSceneLoaded = true;
            OnSceneLoaded();
        }
    });
}

void LumbraApp::Detach() {
    ++sAttachSerial;
    ModuleEntry::Reset();
    ModuleHub::Reset();
    AdapterHub::Reset();
    TransformHub::Reset();
    BoolLock::Reset();
    ReferencePool::ClearAll();
    GameClock::Bind(nullptr);
    sWorld = nullptr;
    sSceneLoaded = false;
    sIsOrganic = sIsPushOpen = sIsWin = sIsEditor = sIsAndroid = sIsIOS = sIsMobile = false;
    sIsIphoneX = sIsFullScreen = false;
    sUserId.clear();
    sOldTimeScale = 1;
}

void LumbraApp::PlatformCheck(double pScreenWidth, double pScreenHeight) {
    sIsWin = sIsEditor = sIsAndroid = sIsIOS = sIsMobile = false;
#if defined(__ANDROID__)
    sIsAndroid = true;
    sIsMobile = true;
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    sIsIOS = true;
    sIsMobile = true;
#else
    sIsWin = true;
#endif
    sIsIphoneX = false;
    if (pScreenWidth > 0 && pScreenHeight / pScreenWidth >= kFullScreenRatio) {
        sIsFullScreen = true;
    }
}

void LumbraApp::OnSceneLoaded() {
    if (!sWorld) {
        return;
    }
    const auto screen = sWorld->CanvasSize();
    PlatformCheck(screen.x, screen.y);
    Mono().Init(*sWorld);
}

void LumbraApp::Init() {
    ModuleEntry::OnEvent(ModuleState::Launch);
    Event().Add(EventId::kPushOpen, LuGameAction<>(&LumbraApp::OnPushOpen));
    if (!BoolLock::Enter(kAttachSdkLock)) {
        SDK().Init();
    }
    ModuleHub::Updater().Check();
}

void LumbraApp::OnPushOpen() {
    sIsPushOpen = true;
}

void LumbraApp::Pause() {
    sOldTimeScale = static_cast<float>(GameClock::TimeScale());
    GameClock::SetTimeScale(0);
}

void LumbraApp::Resume() {
    GameClock::SetTimeScale(sOldTimeScale);
}

void LumbraApp::SetUesrId(std::string pUserId) {
    sUserId = std::move(pUserId);
    Event().Dispatch(EventId::kReceivedUserId);
}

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
EventManager& LumbraApp::Event() {
    return ModuleHub::Event();
}

}  // namespace Vrel
