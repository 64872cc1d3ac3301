/*
 * Shapes an event for one destination: the common parameters come first, then the event's own, and
 * names are mapped last, just before LogEventInternal. Initialize has to run before common
 * parameters are added, because a value whose name is not yet whitelisted is dropped, not kept for
 * later.
 */
#include "logevents/pipeline/EventReporterAbstract.h"

#include <algorithm>
#include <memory>

#include "logevents/pipeline/PrefixPattern.h"

namespace QuorexCloud {

engine::Task<void> EventReporterAbstract::Initialize(std::vector<std::string> names, StringMap eventNames,
                                                     StringMap parameterNames) {
    const std::string name = Name();
    Logger().LogInformation("Log event reporter {0} init start.", name);
    eventNameMap = std::move(eventNames);
    eventParameterNameMap = std::move(parameterNames);
    commonEventParameterNames = std::move(names);
    Logger().LogInformation("Log event reporter {0} init finished.", name);
    co_return;
}

void EventReporterAbstract::AddCommonEventParameter(const std::string& eventParameterName,
                                                    const std::string& value) {
    // The whitelist is compared with the name as callers give it; parameter renaming happens
    // later, in LogEvent.
    if (std::find(commonEventParameterNames.begin(), commonEventParameterNames.end(), eventParameterName) !=
        commonEventParameterNames.end()) {
        commonEventParameters[eventParameterName] = value;
    }
}

// Not a coroutine: a name collision throws from the call itself, before there is a task, so a
// caller must make the call inside its try block as well as the await.
engine::Task<void> EventReporterAbstract::LogEvent(std::string name, EventParametersPtr eventParameters) {
    Logger().LogInformation("Log event to: {0}, event name: {1}", Name(), name);

    EventParameters merged = commonEventParameters;
    if (eventParameters != nullptr) {
        merged.reserve(merged.size() + eventParameters->size());
        for (const auto& [parameter, value] : *eventParameters) {
            AddParameter(merged, parameter, value);
        }
    }

    std::string mapped = MapName(name, eventNameMap);
    // Renamed parameters go into a new map because the incoming one is shared with other reporters
    // and the replay list.
    auto final = std::make_shared<EventParameters>();
    final->reserve(merged.size());
    for (auto& [parameter, value] : merged) {
        AddParameter(*final, MapName(parameter, eventParameterNameMap), value);
    }
    return LogEventInternal(std::move(mapped), std::move(final));
}

}  // namespace QuorexCloud
