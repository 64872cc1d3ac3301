#include "framework/ads/SdkManager.h"

#include "framework/core/event/EventManager.h"
#include "framework/core/module/AdapterHub.h"
#include "framework/core/module/BoolLock.h"
#include "framework/core/module/EventId.h"
#include "framework/core/module/ModuleHub.h"

namespace Vrel {

void SdkManager::OnEvent(ModuleState state) {
    if (state != ModuleState::Init) {
        return;
    }
    mAdapters.clear();
    for (IBaseSdk* adapter : std::initializer_list<IBaseSdk*>{AdapterHub::Bugly(), AdapterHub::Appsflyer(),
                                                              AdapterHub::Firebase(), AdapterHub::Onesingal(),
                                                              AdapterHub::Weixin()}) {
        if (adapter) {
            mAdapters.push_back(adapter);
        }
    }
    ModuleHub::Event().Add(EventId::kReceiveOneSignalUserId,
                           LuGameAction<std::string>::From(this, &SdkManager::OnReceiveOneSignalUserId));
}

void SdkManager::Init() {
    if (BoolLock::Enter(kInitLock)) {
        return;
    }
    for (IBaseSdk* adapter : mAdapters) {
        adapter->Init();
    }
}

void SdkManager::OnReceiveOneSignalUserId(const std::string& pUserId) {
    onReceiveOneSignalUserId.Invoke(pUserId);
}

}  // namespace Vrel
