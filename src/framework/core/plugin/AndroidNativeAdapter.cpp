/*
 * Answers device queries by calling static methods of two plug-in classes by name. Every such call
 * passes through Call, which turns a thrown std::exception into a log line and an empty value.
 * Cached builds on that: empty means not known yet, so a failed query is repeated on the next
 * request. RegisterNativeAdapters makes the adapters creatable by name and has to run before one
 * is asked for by that name.
 */
#include "framework/core/plugin/AndroidNativeAdapter.h"

#include <exception>

#include "engine/core/Log.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/AdapterHub.h"

namespace Vrel {

AndroidNativeAdapter::AndroidNativeAdapter()
    : mDeviceUtil(std::string(sdk::NativePlugin::kDeviceUtil)),
      mLumbraTool(std::string(sdk::NativePlugin::kLumbraTool)) {}

template <class R, class... Args>
R AndroidNativeAdapter::Call(const sdk::NativeClass& pClass, std::string_view pMethod, Args&&... pArguments) {
    try {
        return pClass.CallStatic<R>(pMethod, std::forward<Args>(pArguments)...);
    } catch (const std::exception& error) {
        TLogger::Error("TT___Native call " + pClass.Name() + "." + std::string(pMethod) +
                       " failed: " + error.what());
    }
    // Reached only after a failure. A void call has nothing to return, so the branch is compiled
    // out for it; otherwise the caller gets an empty string or 0, the same values the caches read
    // as unknown.
    if constexpr (!std::is_void_v<R>) {
        return R{};
    }
}

// pCache is one of the member strings, taken by reference so that the answer lands in the member
// itself.
std::string AndroidNativeAdapter::Cached(std::string& pCache, std::string_view pMethod) {
    if (pCache.empty()) {
        pCache = Call<std::string>(mDeviceUtil, pMethod);
    }
    return pCache;
}

std::string AndroidNativeAdapter::GetLanguage() {
    return Cached(sLang, "GetLanguage");
}
std::string AndroidNativeAdapter::GetBundleId() {
    return Cached(sBundleId, "GetBundleID");
}
std::string AndroidNativeAdapter::GetTimeZone() {
    return Cached(sTimeZone, "GetTimeZone");
}
std::string AndroidNativeAdapter::GetVersionName() {
    return Cached(sVersionName, "GetVersionName");
}
std::string AndroidNativeAdapter::GetMacAddress() {
    return Cached(sMacAddress, "GetMacAddress");
}
std::string AndroidNativeAdapter::GetLocation() {
    return Cached(sLocation, "StartLocation");
}
std::string AndroidNativeAdapter::GetAndroidId() {
    return Cached(sAndroidId, "GetAndroidId");
}

int AndroidNativeAdapter::GetVersionCode() {
    // 0 marks the code as unknown, so a failed call, which also gives 0, is asked again.
    if (sVersionCode == 0) {
        sVersionCode = Call<std::int32_t>(mDeviceUtil, "GetVersionCode");
    }
    return sVersionCode;
}

// Not cached here: GetUDID calls it only when neither memory nor storage holds an id. An empty
// result leaves mUUID empty until GetUDID puts its fallback there.
std::string AndroidNativeAdapter::GetUdidInternal() {
    mUUID = Call<std::string>(mDeviceUtil, "GetUUID");
    engine::Log::Info("TT___mUUID " + mUUID);
    return mUUID;
}

// The id arrives later, as a native message; until then there is none.
std::string AndroidNativeAdapter::GetIdfa() {
    if (mIdfa.empty()) {
        // The request is sent again on each call until SetIdfa has stored a value in mIdfa.
        Call<void>(mDeviceUtil, "GetGAID");
        return {};
    }
    return mIdfa;
}

void AndroidNativeAdapter::SendEmail(const std::string& pTo, const std::string& pContent) {
    Call<void>(mLumbraTool, "OpenEmail", pTo, pContent);
}

void AndroidNativeAdapter::ShakePhone(std::int64_t pMills, int pAmplitude) {
    // CallStatic deduces its argument types, so the widths are fixed here: 64 bits for the
    // duration, 32 for the amplitude.
    Call<void>(mLumbraTool, "ShakePhone", pMills, static_cast<std::int32_t>(pAmplitude));
}

void AndroidNativeAdapter::LongShakePhone() {
    // A duration of 30 with an amplitude of 30.
    ShakePhone(30, 30);
}

void RegisterNativeAdapters() {
    // The lookup guards against registering a class twice when a new PluginManager gets its Init.
    // With no module found, both classes are registered; with one that holds only the Android
    // class, just the iOS one is added.
    const AssemblyModule* module = AssemblyHelper::FindAssembly(AdapterHub::kNativeModule);
    if (!module || !module->HasClass(AdapterHub::kAndroidClass)) {
        AssemblyHelper::Register(AdapterHub::kNativeModule, AdapterHub::kAndroidClass,
                                 [] { return std::make_unique<AndroidNativeAdapter>(); });
    }
    if (!module || !module->HasClass(AdapterHub::kIosClass)) {
        AssemblyHelper::Register(AdapterHub::kNativeModule, AdapterHub::kIosClass,
                                 [] { return std::make_unique<IosNativeAdapter>(); });
    }
}

}  // namespace Vrel
