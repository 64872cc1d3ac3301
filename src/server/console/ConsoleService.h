#pragma once

#include "server/console/ConsoleSetup.h"
#include "server/console/ConsoleVersions.h"

#include <httplib.h>

#include <cstdint>
#include <mutex>
#include <string>

namespace lumbra::server {

class ServiceStore;
class LotteryStore;

// The operator and designer console under "/console": its page's static files, and its JSON calls
// under "/console/api/", each of which needs the operator token in the "X-Console-Token" header
// (a header, never a cookie, so no other site's page can make a browser send it). Every reply
// carries a Content-Security-Policy that allows only the console's own script and style files.
class ConsoleService {
  public:
    // Serves the console's latest saved tables again when the service started on the same
    // configuration file they were edited over (see ConsoleVersions).
    ConsoleService(ConsoleSetup setup, ServiceStore& store, LotteryStore& lottery, std::string appId,
                   int64_t nowMs);

    static bool IsConsolePath(const std::string& path);
    void Handle(const httplib::Request& request, httplib::Response& response, int64_t nowMs);

  private:
    void ServeFile(const httplib::Request& request, httplib::Response& response);

    ConsoleSetup mSetup;
    ServiceStore& mStore;
    LotteryStore& mLottery;
    std::string mAppId;
    std::mutex mEditLock;
    std::mutex mSimulatorLock;
    ConsoleVersions mVersions;
};

}  // namespace lumbra::server
