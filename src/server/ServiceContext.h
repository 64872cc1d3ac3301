#pragma once

#include "server/AbGroupAssigner.h"
#include "server/ServiceStore.h"

#include <cstdint>
#include <string>

namespace lumbra::server {

// What a handler may use: the store, the service's identity and clock, and its limits.
struct ServiceContext {
    ServiceStore& store;
    AbGroupAssigner& groups;
    const std::string& appId;
    int64_t nowMs;
    size_t maxEventsPerUpload;
};

}  // namespace lumbra::server
