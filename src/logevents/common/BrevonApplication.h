#pragma once

#include <string>

#include "engine/async/Task.h"
#include "logevents/common/DeviceIdProvider.h"

namespace QuorexCloud {

// The process's device id and platform name.
class BrevonApplication {
  public:
    // The platform layer installs its advertising-id query here before the first GetDeviceId.
    static void SetAdvertisingIdSource(DeviceIdProvider::AdvertisingIdSource source);

    static engine::Task<std::string> GetDeviceId();

    static std::string PlatfromName();

  private:
    static DeviceIdProvider& Provider();
};

}  // namespace QuorexCloud
