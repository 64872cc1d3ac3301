#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

namespace lumbra::server {

// A misbehaviour the service can be told to show on one path, for testing how clients cope.
struct FaultSpec {
    enum class Body { Normal, Garbage, Empty };

    std::chrono::milliseconds delay{0};
    // Answer with this status and an envelope that is not successful, instead of handling the request.
    std::optional<int> status = std::nullopt;
    Body body = Body::Normal;
    // Close the connection after the status line and headers, before any of the promised body.
    bool dropConnection = false;
    // How many requests the fault applies to; none means until cleared.
    std::optional<int> times = std::nullopt;
};

class FaultsDisabledError : public std::logic_error {
  public:
    FaultsDisabledError()
        : std::logic_error("fault injection is off; start the service with faults allowed") {}
};

// Faults by route path ("thirdPartyUser/bind"); the path "*" applies to every route without its own.
class FaultInjector {
  public:
    explicit FaultInjector(bool allowed) : mAllowed(allowed) {}

    bool Allowed() const { return mAllowed; }
    // Throws FaultsDisabledError unless faults are allowed.
    void Set(const std::string& path, const FaultSpec& fault);
    void Clear();

    // The fault for one incoming request, counting it against the fault's number of times.
    std::optional<FaultSpec> Take(const std::string& path);

    // Sleeps for the fault's delay, returning early when the service stops.
    void Delay(std::chrono::milliseconds delay);
    void Interrupt();

  private:
    const bool mAllowed;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mInterrupted = false;
    std::map<std::string, FaultSpec> mFaults;
};

}  // namespace lumbra::server
