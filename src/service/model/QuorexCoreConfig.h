#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "service/json/JsonFields.h"
#include "service/model/AbGroupDtos.h"

namespace QuorexCloud {

struct AssetStatisticalPeriodConfigurationDto {
    std::string Code;
    std::string Description;
    std::int64_t PeriodDuration = 0;
    std::string PeriodStartExpression;
};

// The service configuration: the data of the configuration reply and the content of the cache
// file. The intercept and asset-event rule lists are kept as the JSON the service sent until
// the intercepts that read them exist, so a round trip through the cache loses nothing.
struct QuorexCoreConfig {
    std::int64_t Id = 0;
    std::int64_t AppId = 0;
    Json EventCounters = Json::array();
    Json AbGroupEvents = Json::array();
    Json AssetChangedEvents = Json::array();
    std::vector<std::string> QuorexEvents;
    std::string ControlData;
    std::int32_t ControlDataVersion = 0;
    std::string AssetEventParameterName;
    std::vector<AbGroupDto> AbGroups;
    std::vector<AbGroupConfigurationDto> AbGroupConfigurations;
    std::vector<AbGroupControlDataDto> AbGroupControlDatas;
    std::string InvitationCode;
    std::vector<AssetStatisticalPeriodConfigurationDto> AssetStatisticalPeriods;
};

void to_json(Json& json, const AssetStatisticalPeriodConfigurationDto& value);
void from_json(const Json& json, AssetStatisticalPeriodConfigurationDto& value);
void to_json(Json& json, const QuorexCoreConfig& value);
void from_json(const Json& json, QuorexCoreConfig& value);

}  // namespace QuorexCloud
