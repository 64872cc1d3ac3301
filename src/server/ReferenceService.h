#pragma once

#include "server/FaultInjector.h"
#include "server/ServiceRecords.h"
#include "server/ServiceSettings.h"
#include "server/StatisticsStore.h"
#include "server/console/ConsoleSetup.h"

#include <memory>
#include <string>
#include <vector>

namespace lumbra::server {

class ServiceStore;
class LotteryStore;

// The reference service over real HTTP: it checks every request's signature, keeps accounts,
// bindings, A/B assignments, the configuration, received events and the lotto in SQLite, and
// answers in the service's envelope. Tests and the game run it in-process on a loopback port; the
// lumbra-server program runs it on its own.
class ReferenceService {
  public:
    // Validates the settings, opens the database and loads the configuration; throws ServiceError
    // (naming the file or setting at fault) when it cannot.
    explicit ReferenceService(ServiceSettings settings);
    // Stops the service if it is running.
    ~ReferenceService();
    ReferenceService(const ReferenceService&) = delete;
    ReferenceService& operator=(const ReferenceService&) = delete;

    // Binds the port (a free one when the port setting is 0) and serves on a thread of its own; returns
    // once requests are being accepted. Throws ServiceError if the port cannot be bound.
    void Start();
    // Serves the operator console at "/console" from now on (see console/ConsoleService.h).
    void EnableConsole(ConsoleSetup setup);
    void Stop();
    bool Running() const;

    int Port() const;
    // "http://host:port/", the base address a client joins endpoint paths to.
    std::string BaseUrl() const;
    // The service's clock in milliseconds since 1970-01-01 UTC, as its replies carry it.
    int64_t NowMs() const;

    // Test-only misbehaviour, per route path; throws FaultsDisabledError unless allowFaults is set.
    void SetFault(const std::string& path, const FaultSpec& fault);
    void ClearFaults();

    std::vector<StoredEvent> StoredEvents() const;
    // The framework's statistics batches received at "statistics/batch", oldest first.
    std::vector<StatisticBatch> StatisticBatches() const;
    ServiceStore& Store();
    LotteryStore& Lottery();
    size_t RememberedNonces() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace lumbra::server
