#pragma once

namespace Vrel {

// Command codes of the native plug-in's messages (there is no 11).
enum class PluginCmd : int {
    None = 0,
    Location = 1,
    Idfa = 2,
    HealthData = 3,
    LoadNative = 4,
    ShowNative = 5,
    CloseNative = 6,
    ShakePhone = 7,
    OpenHealth = 8,
    WxLogin = 9,
    AppleLogin = 10,
    LongShakePhone = 12,
};

}  // namespace Vrel
