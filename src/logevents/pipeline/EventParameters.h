#pragma once

#include <memory>
#include <string>

#include "logevents/pipeline/OrderedMap.h"

namespace QuorexCloud {

// Parameters go out in the order they were added; name maps are searched in configured order.
using StringMap = OrderedMap<std::string>;

using EventParameters = StringMap;

// Events share their parameter maps: an intercept that adds to the map of a logged event is
// seen by the events derived from it and by the stored copy that is replayed later.
using EventParametersPtr = std::shared_ptr<EventParameters>;

using CommonEventParameter = EventParameters;

// The events of one log call, in order: the logged event first, then those derived from it.
using EventMap = OrderedMap<EventParametersPtr>;

// Adds `name` → `value`, failing with std::invalid_argument when the name is already present.
void AddParameter(EventParameters& parameters, const std::string& name, const std::string& value);

// Adds `name` → `parameters` to an event map, failing with std::invalid_argument on a duplicate.
void AddEvent(EventMap& events, const std::string& name, EventParametersPtr parameters);

}  // namespace QuorexCloud
