#pragma once

#include "server/FaultInjector.h"
#include "server/ServiceExchange.h"
#include "server/lottery/LotteryStore.h"

#include <string>

namespace lumbra::server {

// The test-only control path. It exists only when faults are allowed and answers only callers on
// the loopback interface; to anyone else it is an unknown path.
//   POST   /__control/faults  {"path": "logEvent/logEvent", "delayMs": 100, "status": 500,
//                              "body": "garbage" | "empty" | "normal", "drop": true, "times": 1}
//   DELETE /__control/faults  clears every fault.
//   POST   /__control/draw    {"name": "daily" | "week"} ends that lotto's open period now and
//                              draws it, for tests and demonstrations.
bool IsControlPath(const std::string& path);
ServiceReply HandleControl(const std::string& path, const std::string& method,
                           const std::string& remoteAddress, const std::string& body, FaultInjector& faults,
                           LotteryStore& lottery, int64_t nowMs);

bool IsLoopbackAddress(const std::string& address);

}  // namespace lumbra::server
