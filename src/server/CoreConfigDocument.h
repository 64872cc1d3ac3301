#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace lumbra::server {

class ConfigError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads the configuration the service hands out (with its control data) and puts its members in the
// order and with the types clients expect, filling absent ones with their empty values. Throws a
// ConfigError naming the source and the member at fault. The AppId must match the service's one.
nlohmann::ordered_json ParseCoreConfig(const std::string& json, const std::string& appId,
                                       const std::string& sourceName);
nlohmann::ordered_json LoadCoreConfigFile(const std::string& path, const std::string& appId);

}  // namespace lumbra::server
