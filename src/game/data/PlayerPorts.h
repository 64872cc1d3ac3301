#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class KeyValueStore;
}

namespace lumbra {

class RandomSource;

// Where the player state shows a change: the main screen's counters.
class IPlayerDisplay {
  public:
    virtual ~IPlayerDisplay() = default;
    virtual void ChangeAssets(const std::string& name, std::int32_t oldValue, std::int32_t change) = 0;
    virtual void UpdatePlayerData() = 0;
    virtual void CheckLevelBtn() = 0;
    // The main screen's finger hint named `name`, with or without the dimming mask.
    virtual void ShowGuide(const std::string& name, bool showMask) = 0;
};

// Where the player state reports: the service's asset ledger, its behaviour counters and the event
// pipeline. Reports are sent and not awaited; a failed one never changes the local value.
class IPlayerReporter {
  public:
    virtual ~IPlayerReporter() = default;
    virtual void AddAsset(const std::string& code, std::int32_t amount) = 0;
    virtual void SubAsset(const std::string& code, std::int32_t amount) = 0;
    virtual void LogEvent(const std::string& name) = 0;
    // Adds `value` to the service's behaviour counter `code`.
    virtual void AddBehaviour(const std::string& code, std::int32_t value) = 0;
};

// What the player state needs from outside. Display and Reporter may be absent (nothing is shown
// or reported); the store must be bound before the state is loaded.
struct PlayerPorts {
    engine::KeyValueStore* Store = nullptr;
    IPlayerDisplay* Display = nullptr;
    IPlayerReporter* Reporter = nullptr;
    RandomSource* Random = nullptr;
    // The device's wall clock, milliseconds since 1970-01-01 UTC.
    std::function<std::int64_t()> UtcNowMs;
};

}  // namespace lumbra
