#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "service/model/AbGroupDtos.h"
#include "service/model/QuorexCoreConfig.h"

namespace QuorexCloud {

// Local A/B assignment from the group definitions of the service configuration.
class AbGroupAssignment {
  public:
    static constexpr const char* abGroupWeightStrategyName = "Weight";

    // The value for one definition. "Weight" draws among the values by their integer weights;
    // any other strategy takes the default. Values whose weight is not a positive decimal
    // integer never win, and with no positive weight at all the default is taken, so a broken
    // definition still gives the player a group.
    static std::string ChooseValue(const AbGroupConfigurationDto& definition, std::mt19937_64& random);

    // Gives the player a group for every definition they have none for (a group, once held, is
    // never drawn again) and returns the control data of the last definition whose chosen value
    // has some, or "" when none has.
    static std::string Assign(const QuorexCoreConfig& config, std::vector<AbGroupDto>& playerGroups,
                              std::int64_t nowMilliseconds, std::mt19937_64& random);
};

}  // namespace QuorexCloud
