/*
 * Finds optional SDK and native adapters by module and class name and keeps them in slots of the
 * current runtime. Each accessor picks a slot and its names, Resolve fills the slot if it is
 * empty, and NativeAdapter adds a fallback on top. An accessor goes through Of and so makes a
 * runtime if there is none, while Reset leaves a missing one missing.
 */
#include "framework/core/module/AdapterHub.h"

#include "framework/core/module/FrameworkRuntime.h"
#include "framework/core/util/AssemblyHelper.h"

namespace Vrel {
namespace {

// The slot keeps ownership and the caller borrows the pointer, which is null when no instance
// could be created.
template <class T>
T* Resolve(std::unique_ptr<T>& adapter, std::string_view module, std::string_view className) {
    if (!adapter) {
        adapter = AssemblyHelper::CreateInstance<T>(module, className);
    }
    return adapter.get();
}

DefaultNativeAdapter& NativeAdapter(std::unique_ptr<DefaultNativeAdapter>& adapter,
                                    std::string_view className) {
    if (!Resolve(adapter, AdapterHub::kNativeModule, className)) {
        // The fallback fills the slot, so later calls skip the lookup until Reset.
        adapter = std::make_unique<DefaultNativeAdapter>();
    }
    return *adapter;
}

FrameworkRuntime::Adapters& Adapters() {
    return FrameworkRuntime::Of().adapters;
}

}  // namespace

IBaseSdk* AdapterHub::Bugly() {
    return Resolve(Adapters().bugly, kBuglyModule, kBuglyClass);
}
IStatisticSdk* AdapterHub::Appsflyer() {
    return Resolve(Adapters().appsflyer, kAppsflyerModule, kAppsflyerClass);
}
IStatisticSdk* AdapterHub::Firebase() {
    return Resolve(Adapters().firebase, kFirebaseModule, kFirebaseClass);
}
IBaseSdk* AdapterHub::Onesingal() {
    return Resolve(Adapters().onesignal, kOneSignalModule, kOneSignalClass);
}
ILoginSdk* AdapterHub::Weixin() {
    return Resolve(Adapters().weixin, AssemblyHelper::kGameModule, kWeixinClass);
}

DefaultNativeAdapter& AdapterHub::IosAdapter() {
    return NativeAdapter(Adapters().ios, kIosClass);
}
DefaultNativeAdapter& AdapterHub::AndroidAdapter() {
    return NativeAdapter(Adapters().android, kAndroidClass);
}

void AdapterHub::Reset() {
    if (FrameworkRuntime* runtime = FrameworkRuntime::Existing()) {
        // Assigning an empty set destroys the adapters, so pointers and references handed out
        // earlier dangle.
        runtime->adapters = FrameworkRuntime::Adapters{};
    }
}

}  // namespace Vrel
