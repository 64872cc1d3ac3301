/*
 * Checks the settings one after another and throws ServiceError for the first that breaks a rule,
 * changing nothing. The application key must already be loaded into the settings by then, since
 * the command line parser fills in only the key file's path.
 */
#include "server/ServiceSettings.h"

#include <algorithm>

namespace lumbra::server {

void ValidateSettings(const ServiceSettings& settings) {
    if (settings.appId.empty()) {
        throw ServiceError("the application id is empty");
    }
    if (settings.appKey.empty()) {
        throw ServiceError("the application key is empty");
    }
    // Compares against A-Z directly, so the locale plays no part: "ABCDEF" passes, while "ABCDE"
    // and "ABCdEF" do not.
    const bool prefixOk = settings.signingPrefix.size() == 6 &&
                          std::all_of(settings.signingPrefix.begin(), settings.signingPrefix.end(),
                                      [](char c) { return c >= 'A' && c <= 'Z'; });
    if (!prefixOk) {
        throw ServiceError("the signing prefix must be six upper-case letters A-Z");
    }
    // Either source is enough: a file path or the JSON text itself. Only their presence is tested
    // here, not whether the content can be read.
    if (settings.configPath.empty() && settings.configJson.empty()) {
        throw ServiceError("no configuration to serve: give a configuration file");
    }
    // Zero is accepted, since it asks for any free port.
    if (settings.port < 0 || settings.port > 65535) {
        throw ServiceError("port " + std::to_string(settings.port) + " is outside 0-65535");
    }
    if (settings.timeWindowMs <= 0) {
        throw ServiceError("the time window must be positive");
    }
    if (settings.nonceCapacity == 0 || settings.maxEventsPerUpload == 0) {
        throw ServiceError("the nonce capacity and the events per upload must be positive");
    }
    // Pairing each limit with its wording keeps the messages uniform; a new limit that must be
    // above zero needs only a row here.
    const std::pair<const char*, bool> limits[] = {
        {"the body size limit", settings.maxBodyBytes > 0},
        {"the header size limit", settings.maxHeaderBytes > 0},
        {"the header line limit", settings.maxHeaderLines > 0},
        {"the connections per client", settings.maxConnectionsPerClient > 0},
        {"the connection limit", settings.maxConnections > 0},
        {"the worker threads", settings.workerThreads > 0},
        {"the header time-out", settings.headerTimeoutMs > 0},
        {"the idle time-out", settings.idleTimeoutMs > 0},
        {"the request time-out", settings.requestTimeoutMs > 0},
        {"the daily lottery period", settings.dailyLotteryPeriodMs > 0},
        {"the weekly lottery period", settings.weeklyLotteryPeriodMs > 0},
    };
    for (const auto& [name, positive] : limits) {
        if (!positive) {
            throw ServiceError(std::string(name) + " must be positive");
        }
    }
    // Unlike the limits above, zero is allowed here.
    if (settings.simulatedLotteryEntries < 0 || settings.simulatedLotteryEntries > 10000) {
        throw ServiceError("the simulated lottery entries must be 0-10000");
    }
    // The comparison is strict: with 8 connections per client, 8 workers are refused and 9 pass.
    // The connections one client may hold therefore stay fewer than the workers, so raising the
    // per-client limit can require more threads too.
    if (settings.workerThreads <= settings.maxConnectionsPerClient) {
        throw ServiceError("the worker threads (" + std::to_string(settings.workerThreads) +
                           ") must outnumber the connections per client (" +
                           std::to_string(settings.maxConnectionsPerClient) + ")");
    }
}

}  // namespace lumbra::server
