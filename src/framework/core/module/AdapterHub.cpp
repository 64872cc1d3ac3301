#include "framework/core/module/AdapterHub.h"

namespace Vrel {
namespace {

template <class T>
struct Slot {
    std::unique_ptr<T> adapter;
    T* Resolve(std::string_view module, std::string_view className) {
        if (!adapter) {
            adapter = AssemblyHelper::CreateInstance<T>(module, className);
        }
        return adapter.get();
    }
};

Slot<IBaseSdk> sBugly;
Slot<IStatisticSdk> sAppsflyer;
Slot<IStatisticSdk> sFirebase;
Slot<IBaseSdk> sOnesingal;
Slot<ILoginSdk> sWeixin;

}  // namespace

IBaseSdk* AdapterHub::Bugly() {
    return sBugly.Resolve(kBuglyModule, kBuglyClass);
}
IStatisticSdk* AdapterHub::Appsflyer() {
    return sAppsflyer.Resolve(kAppsflyerModule, kAppsflyerClass);
}
IStatisticSdk* AdapterHub::Firebase() {
    return sFirebase.Resolve(kFirebaseModule, kFirebaseClass);
}
IBaseSdk* AdapterHub::Onesingal() {
    return sOnesingal.Resolve(kOneSignalModule, kOneSignalClass);
}
ILoginSdk* AdapterHub::Weixin() {
    return sWeixin.Resolve(AssemblyHelper::kGameModule, kWeixinClass);
}

void AdapterHub::Reset() {
    sBugly.adapter.reset();
    sAppsflyer.adapter.reset();
    sFirebase.adapter.reset();
    sOnesingal.adapter.reset();
    sWeixin.adapter.reset();
}

}  // namespace Vrel
