#pragma once

#include "server/ServiceStore.h"
#include "server/console/ConsoleSetup.h"
#include "server/console/ConsoleVersions.h"
#include "server/lottery/LotteryStore.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace lumbra::server {

struct ConsoleRequest {
    std::string method;
    std::string path;  // after "/console/api/"
    std::multimap<std::string, std::string> query;
    std::string body;
};

struct ConsoleReply {
    int status = 200;
    nlohmann::ordered_json json;

    static ConsoleReply Error(int status, const std::string& message) {
        ConsoleReply reply;
        reply.status = status;
        reply.json["error"] = message;
        return reply;
    }
};

// What the console's calls may use. Table edits and simulator runs take their own locks, so two
// operators' edits cannot interleave and only one simulator runs at a time.
struct ConsoleContext {
    ServiceStore& store;
    LotteryStore& lottery;
    const std::string& appId;
    int64_t nowMs;
    const ConsoleSetup& setup;
    std::mutex& editLock;
    std::mutex& simulatorLock;
    ConsoleVersions& versions;
};

ConsoleReply ConsolePlayers(const ConsoleRequest& request, const ConsoleContext& context);
ConsoleReply ConsoleGroups(const ConsoleRequest& request, const ConsoleContext& context);
ConsoleReply ConsoleEventSummary(const ConsoleRequest& request, const ConsoleContext& context);
ConsoleReply ConsoleLatestEvents(const ConsoleRequest& request, const ConsoleContext& context);
ConsoleReply ConsoleTables(const ConsoleRequest& request, const ConsoleContext& context);
ConsoleReply ConsoleEditCell(const ConsoleRequest& request, const ConsoleContext& context);
ConsoleReply ConsoleLotto(const ConsoleRequest& request, const ConsoleContext& context);
ConsoleReply ConsoleDraw(const ConsoleRequest& request, const ConsoleContext& context);
ConsoleReply ConsoleEconomy(const ConsoleRequest& request, const ConsoleContext& context);

// The console's calls by method and path; 404 and 405 otherwise.
ConsoleReply DispatchConsole(const ConsoleRequest& request, const ConsoleContext& context);

}  // namespace lumbra::server
