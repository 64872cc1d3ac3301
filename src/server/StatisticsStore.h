#pragma once

#include "server/Database.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace lumbra::server {

struct StatisticEvent {
    std::string eventName;
    int64_t timeStamp = 0;
    std::string trigger;
    std::string originalResult;
};

// One batch the framework's statistics reporter posted, as received.
struct StatisticBatch {
    std::string requestId;
    std::string appId;
    std::string userId;
    std::string body;
    int64_t receivedAt = 0;
    std::vector<StatisticEvent> events;
};

// The statistics batches, in their own tables of the service's database (its own connection, so the
// service's other stores are untouched). Safe to use from the server's worker threads.
class StatisticsStore {
  public:
    explicit StatisticsStore(const std::string& path);

    // One transaction; a request id already stored is left as it was (a batch sent again after a
    // lost reply is kept once).
    void StoreBatch(const StatisticBatch& batch);
    std::vector<StatisticBatch> Batches();

  private:
    std::mutex mMutex;
    Database mDatabase;
};

}  // namespace lumbra::server
