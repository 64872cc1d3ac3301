#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "logevents/assets/UserAsset.h"

namespace QuorexCloud {

struct AbGroupEvent {
    std::string Name;
    std::string Value;
    std::vector<std::string> EventNames;  // patterns of the events this group derives one for
};

struct EventCounterConfiguration {
    std::string Name;            // an event-name pattern
    std::vector<int> CountList;  // the milestone counts
};

// The stored counter of one full event name.
struct EventCounterDao {
    std::string Name;
    int Count = 0;
};

void from_json(const nlohmann::ordered_json& json, AbGroupEvent& value);
void from_json(const nlohmann::ordered_json& json, EventCounterConfiguration& value);
void to_json(nlohmann::ordered_json& json, const EventCounterDao& value);
void from_json(const nlohmann::ordered_json& json, EventCounterDao& value);

// The configuration's rule lists, element by element: an element that does not read is left out
// and named in `errors` ("AbGroupEvents[2]: ..."), so one bad rule does not cost the others.
std::vector<AbGroupEvent> ReadAbGroupEvents(const nlohmann::ordered_json& json,
                                            std::vector<std::string>& errors);
std::vector<EventCounterConfiguration> ReadEventCounters(const nlohmann::ordered_json& json,
                                                         std::vector<std::string>& errors);

}  // namespace QuorexCloud
