#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "service/json/JsonFields.h"

namespace QuorexCloud {

// A group the player belongs to, assigned by the service or drawn locally.
struct AbGroupDto {
    std::string Name;
    std::string Value;
    std::int64_t AbGroupConfigTime = 0;  // the definition's LastModifyTime when assigned locally
    std::int64_t Time = 0;               // service-clock milliseconds of the assignment
    bool operator==(const AbGroupDto&) const = default;
};

struct AbGroupValueConfigurationDto {
    std::string Value;
    std::string StrategyValue;  // for the "Weight" strategy a decimal integer weight
};

// A group definition for local assignment.
struct AbGroupConfigurationDto {
    std::string Name;
    std::vector<AbGroupValueConfigurationDto> Values;
    std::string DefaultValue;
    std::string StrategyName;
    std::int64_t LastModifyTime = 0;
};

struct AbGroupControlDataDto {
    std::string AbGroupName;
    std::string AbGroupValue;
    std::string ControlData;
};

void to_json(Json& json, const AbGroupDto& value);
void from_json(const Json& json, AbGroupDto& value);
void to_json(Json& json, const AbGroupValueConfigurationDto& value);
void from_json(const Json& json, AbGroupValueConfigurationDto& value);
void to_json(Json& json, const AbGroupConfigurationDto& value);
void from_json(const Json& json, AbGroupConfigurationDto& value);
void to_json(Json& json, const AbGroupControlDataDto& value);
void from_json(const Json& json, AbGroupControlDataDto& value);

}  // namespace QuorexCloud
