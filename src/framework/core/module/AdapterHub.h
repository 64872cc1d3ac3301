#pragma once

#include <memory>
#include <string_view>

#include "framework/ads/IBaseSdk.h"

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

    static IBaseSdk* Bugly();
    static IStatisticSdk* Appsflyer();
    static IStatisticSdk* Firebase();
    static IBaseSdk* Onesingal();
    static ILoginSdk* Weixin();

    // Forgets every cached adapter (the framework's detach step).
    static void Reset();
};

}  // namespace Vrel
