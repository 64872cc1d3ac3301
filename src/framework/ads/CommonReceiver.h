#pragma once

#include <string_view>

namespace Vrel {

// Reports a start from a push notification, once per run.
class CommonReceiver {
  public:
    static constexpr std::string_view kPushOpenLock = "PushOpenHandler";

    static void Init() {}
    static void PushOpenHandler();
};

}  // namespace Vrel
