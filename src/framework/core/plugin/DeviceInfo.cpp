/*
 * Reads device facts from the current native plug-in on each call, keeping no copy, and turns its
 * reachability into a short network name.
 */
#include "framework/core/plugin/DeviceInfo.h"

#include "sdk/native/NativePlugin.h"

namespace Vrel {

std::string DeviceInfo::model() {
    return sdk::NativePlugin::Current().Facts().model;
}
std::string DeviceInfo::sysVersion() {
    return sdk::NativePlugin::Current().Facts().osVersion;
}
std::string DeviceInfo::cpuType() {
    return sdk::NativePlugin::Current().Facts().cpuType;
}
int DeviceInfo::memorySize() {
    return sdk::NativePlugin::Current().Facts().memoryMb;
}
std::string DeviceInfo::deviceUniqueIdentifier() {
    return sdk::NativePlugin::Current().Facts().deviceId;
}

std::string DeviceInfo::netType() {
    return std::string(NetTypeOf(sdk::NativePlugin::Current().Reachability()));
}

// Kept apart from netType so that a given reachability can be named without asking the plug-in.
std::string_view DeviceInfo::NetTypeOf(engine::NetworkReachability pReachability) {
    switch (pReachability) {
        case engine::NetworkReachability::NotReachable:
            return kNetNone;
        case engine::NetworkReachability::ViaLocalAreaNetwork:
            return kNetWifi;
        case engine::NetworkReachability::ViaCarrierDataNetwork:
            // Leaves the switch for the shared return below, so a value outside the three cases is
            // also named as carrier, "4G".
            break;
    }
    return kNetCarrier;
}

}  // namespace Vrel
