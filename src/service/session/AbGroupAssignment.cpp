/*
 * Draws A/B groups on the device when the configuration defines them. Assign walks the
 * definitions, lets ChooseValue pick a value for each group the player lacks, appends it to the
 * caller's list and looks up the control data that belongs to it. The caller owns the generator
 * and has to save the list, or a later run would draw again.
 */
#include "service/session/AbGroupAssignment.h"

#include <algorithm>
#include <charconv>

namespace QuorexCloud {
namespace {

// The whole text must be a non-negative decimal number that fits an int: "12" gives 12, while "",
// "12a", "-3" and "99999999999" give 0.
int WeightOf(const AbGroupValueConfigurationDto& value) {
    int weight = 0;
    const char* begin = value.StrategyValue.data();
    const char* end = begin + value.StrategyValue.size();
    const auto [stop, error] = std::from_chars(begin, end, weight);
    if (error != std::errc() || stop != end || weight < 0) {
        return 0;
    }
    return weight;
}

}  // namespace

std::string AbGroupAssignment::ChooseValue(const AbGroupConfigurationDto& definition,
                                           std::mt19937_64& random) {
    if (definition.StrategyName != abGroupWeightStrategyName) {
        return definition.DefaultValue;
    }
    // 64 bits wide, so the sum of several large int weights does not overflow.
    std::int64_t total = 0;
    for (const auto& value : definition.Values) {
        total += WeightOf(value);
    }
    if (total <= 0) {
        return definition.DefaultValue;
    }
    // A draw r in 1..total; the first value whose running weight reaches r wins.
    const std::int64_t r = std::uniform_int_distribution<std::int64_t>(1, total)(random);
    // Weights 1, 0 and 3 give a total of 4: r = 1 takes the first value and r = 2 to 4 the third.
    // A weight of 0 never moves the sum, so it cannot be the one to reach r.
    std::int64_t running = 0;
    for (const auto& value : definition.Values) {
        running += WeightOf(value);
        if (running >= r) {
            return value.Value;
        }
    }
    return definition.DefaultValue;
}

std::string AbGroupAssignment::Assign(const QuorexCoreConfig& config, std::vector<AbGroupDto>& playerGroups,
                                      std::int64_t nowMilliseconds, std::mt19937_64& random) {
    std::string controlData;
    for (const auto& definition : config.AbGroupConfigurations) {
        const bool held = std::any_of(playerGroups.begin(), playerGroups.end(),
                                      [&](const AbGroupDto& group) { return group.Name == definition.Name; });
        // A group already held gives no control data here either, so the result is "" when the
        // player has them all.
        if (held) {
            continue;
        }
        AbGroupDto group;
        group.Name = definition.Name;
        group.Value = ChooseValue(definition, random);
        group.AbGroupConfigTime = definition.LastModifyTime;
        group.Time = nowMilliseconds;
        playerGroups.push_back(group);

        const auto entry =
            std::find_if(config.AbGroupControlDatas.begin(), config.AbGroupControlDatas.end(),
                         [&](const AbGroupControlDataDto& data) {
                             return data.AbGroupName == group.Name && data.AbGroupValue == group.Value;
                         });
        if (entry != config.AbGroupControlDatas.end() && !entry->ControlData.empty()) {
            controlData = entry->ControlData;
        }
    }
    return controlData;
}

}  // namespace QuorexCloud
