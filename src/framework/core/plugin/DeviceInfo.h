#pragma once

#include <string>
#include <string_view>

#include "engine/web/NetworkReachability.h"

namespace Vrel {

// Device facts, as the native plug-in reports them for this machine. A fact the machine does not
// tell is empty (or 0): a desktop names no graphics device without a window.
class DeviceInfo {
  public:
    static constexpr std::string_view kNetNone = "NONE";
    static constexpr std::string_view kNetWifi = "WIFI";
    static constexpr std::string_view kNetCarrier = "4G";

    static std::string model();
    static std::string sysVersion();
    static std::string cpuType();
    static int memorySize();
    static std::string gpuType() { return {}; }
    static std::string gpuVendor() { return {}; }
    static int gpuMemorySize() { return 0; }
    static std::string netType();
    // A stable id of this machine for when the platform gives none.
    static std::string deviceUniqueIdentifier();

    static std::string_view NetTypeOf(engine::NetworkReachability pReachability);
};

}  // namespace Vrel
