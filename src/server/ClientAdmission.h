#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace lumbra::server {

// Counts open connections per client address and in total, so that one client (or many idle
// ones) cannot hold every slot the service has.
class ClientAdmission {
  public:
    ClientAdmission(size_t perClient, size_t total) : mPerClient(perClient), mTotal(total) {}

    // True, and counted, when the address may open one more connection.
    bool TryAdmit(const std::string& address);
    void Release(const std::string& address);
    size_t Open() const;

  private:
    const size_t mPerClient;
    const size_t mTotal;
    mutable std::mutex mMutex;
    std::map<std::string, size_t> mByAddress;
    size_t mOpen = 0;
};

}  // namespace lumbra::server
