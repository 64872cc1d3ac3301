#pragma once

#include <chrono>
#include <string>

namespace Vrel {

// Local notifications: this platform schedules none, so every call is accepted and ignored.
class PushNotifacation {
  public:
    static void Add(int /*pId*/, const std::string& /*pTitle*/, const std::string& /*pContent*/,
                    std::chrono::system_clock::time_point /*pTime*/) {}
    static void CheckID(int /*pId*/) {}
    static void CancelAll(int /*pId*/) {}
};

}  // namespace Vrel
