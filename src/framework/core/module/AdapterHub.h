#pragma once

#include <memory>
#include <string_view>

#include "framework/ads/IBaseSdk.h"
#include "framework/core/plugin/DefaultNativeAdapter.h"

namespace Vrel {

// Optional adapters located by module and class name. An absent one leaves its slot empty and is
// looked up again on the next access; a found one is created once and kept.
class AdapterHub {
  public:
    static constexpr std::string_view kBuglyModule = "Nuvrel.SDK.Bugly";
    static constexpr std::string_view kBuglyClass = "TLBuglyAdapter";
    static constexpr std::string_view kAppsflyerModule = "Nuvrel.SDK.Appsflyer";
    static constexpr std::string_view kAppsflyerClass = "TLAppsFlyerAdapter";
    static constexpr std::string_view kFirebaseModule = "Nuvrel.SDK.Firebase";
    static constexpr std::string_view kFirebaseClass = "TLFireBaseAdapter";
    static constexpr std::string_view kOneSignalModule = "Nuvrel.SDK.OneSignal";
    static constexpr std::string_view kOneSignalClass = "TLOneSignalAdapter";
    static constexpr std::string_view kWeixinClass = "TLWeiXinAdapter";
    static constexpr std::string_view kNativeModule = "Nuvrel.Native.Base";
    static constexpr std::string_view kIosClass = "IosNativeAdapter";
    static constexpr std::string_view kAndroidClass = "AndroidNativeAdapter";

    static IBaseSdk* Bugly();
    static IStatisticSdk* Appsflyer();
    static IStatisticSdk* Firebase();
    static IBaseSdk* Onesingal();
    static ILoginSdk* Weixin();
    // Never empty: an absent native adapter is replaced by a plain one, kept from then on.
    static DefaultNativeAdapter& IosAdapter();
    static DefaultNativeAdapter& AndroidAdapter();

    // Forgets every cached adapter (the framework's detach step).
    static void Reset();
};

}  // namespace Vrel
