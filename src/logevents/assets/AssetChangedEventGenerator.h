#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/async/Task.h"

namespace QuorexCloud {

struct AssetChangedEventConfiguration {
    std::string AssetCode;
    std::string EventName;
    std::vector<std::int64_t> Values;
};

void from_json(const nlohmann::ordered_json& json, AssetChangedEventConfiguration& value);

// Logs an event each time a balance crosses one of its configured thresholds upwards, for
// example "coin_reach_01000" for a first 1,000 coins.
class AssetChangedEventGenerator {
  public:
    explicit AssetChangedEventGenerator(std::vector<AssetChangedEventConfiguration> configurations);

    // The names of the events a change from `oldValue` to `newValue` of `code` raises, in the
    // order of the configured thresholds.
    std::vector<std::string> EventNamesFor(const std::string& code, std::int64_t newValue,
                                           std::int64_t oldValue) const;
    // Logs those events through the process's pipeline, one after the other.
    engine::Task<void> AssetIncreasedCallback(std::string code, std::int64_t newValue, std::int64_t oldValue);

  private:
    std::vector<AssetChangedEventConfiguration> assetChangedEventConfigurations;
    std::map<std::string, std::size_t> maxDigits;
};

}  // namespace QuorexCloud
