#pragma once

#include <cstdint>
#include <string_view>

namespace sdk {

// The package the plug-in ships in: its identifier and version, as the platform reports them.
struct AppIdentity {
    static constexpr std::string_view kBundleId = "com.lumbra.game";
    static constexpr std::string_view kVersionName = "1.0.0";
    static constexpr std::int32_t kVersionCode = 1;
};

}  // namespace sdk
