/*
 * Keeps scripted faults in a map by path and hands them to request threads, with one mutex
 * guarding both the map and the stop flag.
 */
#include "server/FaultInjector.h"

namespace lumbra::server {

void FaultInjector::Set(const std::string& path, const FaultSpec& fault) {
    if (!mAllowed) {
        throw FaultsDisabledError();
    }
    if (fault.times && *fault.times < 1) {
        throw std::invalid_argument("a fault must apply to at least one request");
    }
    std::lock_guard lock(mMutex);
    mFaults[path] = fault;
}

void FaultInjector::Clear() {
    std::lock_guard lock(mMutex);
    mFaults.clear();
}

std::optional<FaultSpec> FaultInjector::Take(const std::string& path) {
    if (!mAllowed) {
        return std::nullopt;
    }
    std::lock_guard lock(mMutex);
    auto found = mFaults.find(path);
    if (found == mFaults.end()) {
        found = mFaults.find("*");
    }
    if (found == mFaults.end()) {
        return std::nullopt;
    }
    FaultSpec fault = found->second;
    // With times at 2, the first call leaves 1 and the second reaches 0 and erases the entry. The
    // copy taken above outlives that erase.
    if (found->second.times && --*found->second.times <= 0) {
        mFaults.erase(found);
    }
    return fault;
}

void FaultInjector::Delay(std::chrono::milliseconds delay) {
    std::unique_lock lock(mMutex);
    // The predicate is checked before sleeping, so an Interrupt that came first is not missed.
    mWake.wait_for(lock, delay, [this] { return mInterrupted; });
}

void FaultInjector::Interrupt() {
    {
        std::lock_guard lock(mMutex);
        mInterrupted = true;
    }
    mWake.notify_all();
}

}  // namespace lumbra::server
