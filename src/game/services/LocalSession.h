#pragma once

#include <string>

#include "game/services/ShellPorts.h"

namespace lumbra {

// A session that never leaves the device: it takes the control data from the default
// configuration it is started with, the clock from the device, and counts the player as not
// organic, so every feature shows. It stands in for the service client until that is wired.
class LocalSession : public IServiceSession {
  public:
    void Start(const std::string& appId, const std::string& appKey, const std::string& defaultConfigJson,
               std::function<void(bool started)> done) override;
    // Nothing to wait for: the start completes at once.
    SessionWait Waiting() const override { return {}; }
    std::int64_t RemoteUtcTimestamp() const override;
    std::string ControlData() override { return mControlData; }
    bool IsOrganic() const override { return mOrganic; }
    void SetOrganic(bool organic) { mOrganic = organic; }
    void LogEvent(const std::string&) override {}
    void AddAsset(const std::string&, std::int32_t) override {}
    void SubAsset(const std::string&, std::int32_t) override {}
    // The tallies themselves are in the device store; without a service there is no one to count for.
    void AddBehaviour(const std::string&, std::int32_t) override {}

  private:
    std::string mControlData;
    bool mOrganic = false;
};

}  // namespace lumbra
