#pragma once

#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "logevents/pipeline/EventParameters.h"

namespace QuorexCloud {

// A destination of analytics events (the service, the attribution SDK).
class ILogEventReporter {
  public:
    virtual ~ILogEventReporter() = default;

    // The reporter's identity; a pipeline holds one reporter per name.
    virtual std::string Name() const = 0;

    // Stores the whitelist of common parameter names and the event and parameter name maps.
    virtual engine::Task<void> Initialize(std::vector<std::string> commonEventParameterNames,
                                          StringMap eventNameMap, StringMap eventParameterNameMap) = 0;

    // Sets or replaces one common parameter if its name is whitelisted.
    virtual void AddCommonEventParameter(const std::string& eventParameterName, const std::string& value) = 0;

    // Hands one event on. `eventParameters` may be null, meaning no parameters.
    virtual engine::Task<void> LogEvent(std::string name, EventParametersPtr eventParameters) = 0;
};

}  // namespace QuorexCloud
