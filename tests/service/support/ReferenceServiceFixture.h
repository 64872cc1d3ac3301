#pragma once

#include <functional>
#include <memory>
#include <string>

#include "server/ReferenceService.h"

namespace QuorexCloud {

// Credentials of the test service only; the game gets its own from its settings file.
struct TestCredentials {
    static constexpr const char* AppId = "1234567890123456789";
    static constexpr const char* AppKey = "0123456789abcdef0123456789abcdef";
    static constexpr const char* SigningPrefix = "TESTPX";
};

// The reference service on a free loopback port, with test-only faults allowed; `adjust` may change
// further settings.
inline std::unique_ptr<lumbra::server::ReferenceService> StartReferenceService(
    int64_t clockOffsetMs = 0, const std::function<void(lumbra::server::ServiceSettings&)>& adjust = {}) {
    lumbra::server::ServiceSettings settings;
    settings.appId = TestCredentials::AppId;
    settings.appKey = TestCredentials::AppKey;
    settings.signingPrefix = TestCredentials::SigningPrefix;
    settings.configPath = std::string(LUMBRA_SOURCE_DIR) + "/tests/service/data/service_config.json";
    settings.allowFaults = true;
    settings.clockOffsetMs = clockOffsetMs;
    if (adjust) {
        adjust(settings);
    }
    auto service = std::make_unique<lumbra::server::ReferenceService>(settings);
    service->Start();
    return service;
}

}  // namespace QuorexCloud
