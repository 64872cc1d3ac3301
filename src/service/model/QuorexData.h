#pragma once

#include <string>
#include <vector>

#include "service/json/JsonFields.h"
#include "service/model/AbGroupDtos.h"

namespace QuorexCloud {

// The session record kept in local storage across runs.
struct QuorexData {
    std::string DeviceId;
    std::string QuorexId;  // the service account id
    std::vector<AbGroupDto> AbGroups;
    std::string AppsflyerId;
    std::string OneSignalId;
    bool IsOrganic = false;
    std::string ControlData;
    std::string InvitedCode;
    std::string InvitationCode;
    int Level = 0;
    std::string Name;
    std::string HeadImageUrl;
};

void to_json(Json& json, const QuorexData& value);
void from_json(const Json& json, QuorexData& value);

}  // namespace QuorexCloud
