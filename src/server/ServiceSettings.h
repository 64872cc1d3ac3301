#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace lumbra::server {

class ServiceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ServiceSettings {
    std::string appId;
    // The application's secret; it is combined with the prefix into the HMAC key and never logged.
    std::string appKey;
    std::string signingPrefix;

    // Empty: a private in-memory database that ends with the service.
    std::string databasePath;
    // The configuration to serve: a file, or the JSON text itself when no file is named.
    std::string configPath;
    std::string configJson;

    std::string host = "127.0.0.1";
    // 0 picks a free port.
    int port = 0;

    bool allowFaults = false;
    int64_t timeWindowMs = 5 * 60 * 1000;
    size_t nonceCapacity = 200'000;
    // Added to the system clock to give the service's clock, so clients can be tested against a
    // service whose clock differs from theirs.
    int64_t clockOffsetMs = 0;
    size_t maxEventsPerUpload = 1000;

    // The lotto: how long a daily and a weekly period last (each is drawn when it ends), the seed
    // of the winner draws, and how many simulated players' entries each draw adds.
    int64_t dailyLotteryPeriodMs = 24LL * 60 * 60 * 1000;
    int64_t weeklyLotteryPeriodMs = 7 * 24LL * 60 * 60 * 1000;
    uint64_t lotterySeed = 0x4c756d627261ULL;
    int simulatedLotteryEntries = 12;
    size_t maxBodyBytes = 4 * 1024 * 1024;

    // What a client can make the service hold before its signature is checked.
    size_t maxHeaderBytes = 16 * 1024;
    size_t maxHeaderLines = 100;
    size_t maxConnectionsPerClient = 8;
    size_t maxConnections = 256;
    // Workers only ever serve requests whose headers have all arrived; there are more of them than
    // one client may hold with requests whose bodies come slowly.
    size_t workerThreads = 16;
    // From a request's first byte to the end of its headers.
    int64_t headerTimeoutMs = 2000;
    // A kept-alive connection waiting for its next request.
    int64_t idleTimeoutMs = 5000;
    // Reading a request's body, and each write of its reply.
    int64_t requestTimeoutMs = 10000;
};

// Checks the settings a service cannot run without; throws ServiceError naming the one at fault.
void ValidateSettings(const ServiceSettings& settings);

}  // namespace lumbra::server
