/*
 * Passes the event through and adds one derived event for each A/B group that matches it, all
 * built from the same parameters.
 */
#include "logevents/pipeline/intercepts/AbGroupEventIntercept.h"

#include <algorithm>

#include "logevents/pipeline/PrefixPattern.h"

namespace QuorexCloud {

AbGroupEventIntercept::AbGroupEventIntercept(std::vector<AbGroupEvent> events)
    : abGroupEvents(std::move(events)) {}

engine::Task<EventMap> AbGroupEventIntercept::Execute(std::string eventName, EventParametersPtr parameters) {
    EventMap result;
    result[eventName] = parameters;
    for (const AbGroupEvent& group : abGroupEvents) {
        // Several matching patterns in one group still derive a single event; a group with an
        // empty pattern list derives none.
        const bool matches =
            std::any_of(group.EventNames.begin(), group.EventNames.end(),
                        [&](const std::string& pattern) { return MatchesPrefixPattern(pattern, eventName); });
        if (matches) {
            AddEvent(result, eventName + "_" + group.Name + "_" + group.Value, parameters);
        }
    }
    co_return result;
}

}  // namespace QuorexCloud
