#pragma once

#include "server/AbGroupAssigner.h"
#include "server/ServiceStore.h"
#include "server/lottery/LotteryStore.h"

#include <cstdint>
#include <string>

namespace lumbra::server {

// What a handler may use: the stores, the service's identity, address and clock, and its limits.
struct ServiceContext {
    ServiceStore& store;
    AbGroupAssigner& groups;
    const std::string& appId;
    int64_t nowMs;
    size_t maxEventsPerUpload;
    LotteryStore& lottery;
    // "http://host:port/": where the service's own pictures are served.
    const std::string& baseUrl;
};

}  // namespace lumbra::server
