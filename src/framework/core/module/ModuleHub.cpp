#include "framework/core/module/ModuleHub.h"

#include "framework/ads/SdkManager.h"
#include "framework/core/agent/MonoManager.h"
#include "framework/core/agent/ThreadManager.h"
#include "framework/core/event/EventManager.h"
#include "framework/core/module/UpdateManager.h"
#include "framework/core/timer/TimerManager.h"

namespace Vrel {

EventManager& ModuleHub::Event() {
    return Cached(sEventModule);
}
TimerManager& ModuleHub::Timer() {
    return Cached(sTimerModule);
}
ThreadManager& ModuleHub::Thread() {
    return Cached(sThreadModule);
}
SdkManager& ModuleHub::SDK() {
    return Cached(sSdkModule);
}
UpdateManager& ModuleHub::Updater() {
    return Cached(sUpdateModule);
}

std::unique_ptr<MonoManager>& ModuleHub::MonoSlot() {
    static std::unique_ptr<MonoManager> sMonoModule;
    return sMonoModule;
}

MonoManager& ModuleHub::Mono() {
    std::unique_ptr<MonoManager>& slot = MonoSlot();
    if (!slot) {
        slot = std::make_unique<MonoManager>();
    }
    return *slot;
}

MonoManager* ModuleHub::ExistingMono() {
    return MonoSlot().get();
}

void ModuleHub::Reset() {
    sEventModule = nullptr;
    sTimerModule = nullptr;
    sThreadModule = nullptr;
    sSdkModule = nullptr;
    sUpdateModule = nullptr;
    MonoSlot().reset();
}

}  // namespace Vrel
