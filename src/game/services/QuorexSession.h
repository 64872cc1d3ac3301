#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/Task.h"
#include "game/services/ShellPorts.h"

namespace engine {
class KeyValueStore;
class World;
}  // namespace engine

namespace QuorexCloud {
class Quorex;
struct QuorexStartupProgress;
}  // namespace QuorexCloud

namespace lumbra {

// The game's view of the process's service session (the service client's facade).
class QuorexSession : public IServiceSession {
  public:
    struct Settings {
        std::string Url;
        std::string SandboxUrl;
        std::string SigningPrefix;
        std::filesystem::path DataFolder;
        std::shared_ptr<engine::KeyValueStore> Store;
    };

    // Configures the process's session once, attaches its ticker to the world and has the world
    // pump its web requests every frame.
    QuorexSession(engine::World& world, const Settings& settings);

    void Start(const std::string& appId, const std::string& appKey, const std::string& defaultConfigJson,
               std::function<void(bool started)> done) override;
    SessionWait Waiting() const override;
    // The wait a start-up step means at `nowMs` on the session's task clock.
    static SessionWait WaitOf(const QuorexCloud::QuorexStartupProgress& progress, std::int64_t nowMs);
    std::int64_t RemoteUtcTimestamp() const override;
    std::string ControlData() override;
    bool IsOrganic() const override;
    void LogEvent(const std::string& name) override;
    // Into the session's asset ledger, reported to the service with the player's figures.
    void AddAsset(const std::string& code, std::int32_t amount) override;
    void SubAsset(const std::string& code, std::int32_t amount) override;
    // Into the session's behaviour counters, reported with the same figures.
    void AddBehaviour(const std::string& code, std::int32_t value) override;

  private:
    QuorexCloud::Quorex& mQuorex;
    std::optional<engine::Task<void>> mStart;
    bool mFailed = false;
};

}  // namespace lumbra
