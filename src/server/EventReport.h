#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumbra::server {

struct EventCount {
    std::string key;  // an event name, or an account id ("(no account)" for events sent before binding)
    int64_t count = 0;
};

// What the service holds of the events sessions sent: counts per event name and per account,
// each largest first.
struct EventReport {
    int64_t total = 0;
    std::vector<EventCount> byName;
    std::vector<EventCount> byAccount;
};

// Reads the report from a service database without changing it (the file is opened read-only, so
// it may belong to a running service). Throws DatabaseError naming the file when it cannot be
// opened or holds no events table.
EventReport ReadEventReport(const std::string& databasePath);
std::string FormatEventReport(const EventReport& report);

}  // namespace lumbra::server
