#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/async/Task.h"

namespace QuorexCloud {

// Works out the device id once and keeps it for the life of the object: the platform's
// advertising id when it has one, else the device's own unique identifier. On platforms
// without one, that identifier is a random UUID kept in local storage, so it survives restarts.
class DeviceIdProvider {
  public:
    // Answers the platform's advertising id, "" when there is none; may fail when refused.
    using AdvertisingIdSource = std::function<engine::Task<std::string>()>;

    static constexpr const char* kUniqueIdentifierKey = "BrevonDeviceUniqueIdentifier";

    void SetAdvertisingIdSource(AdvertisingIdSource source) { mAdvertisingIdSource = std::move(source); }

    engine::Task<std::string> GetDeviceId();

  private:
    engine::Task<std::string> AskAdvertisingId();
    engine::Task<std::string> UniqueIdentifier();

    AdvertisingIdSource mAdvertisingIdSource;
    std::optional<std::string> mDeviceId;
};

}  // namespace QuorexCloud
