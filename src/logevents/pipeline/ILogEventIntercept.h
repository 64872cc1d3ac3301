#pragma once

#include <string>

#include "engine/async/Task.h"
#include "logevents/pipeline/EventParameters.h"

namespace QuorexCloud {

// A stage that enlarges events before delivery: it may add parameters to the given map in
// place and derive further events.
class ILogEventIntercept {
  public:
    virtual ~ILogEventIntercept() = default;

    // The intercept's identity; a pipeline holds one intercept per name.
    virtual std::string Name() const = 0;
    // Position in the chain, lower first. Read once, when the intercept is added.
    virtual int Order() const = 0;
    // The given event (same name, same map object) followed by any derived events.
    virtual engine::Task<EventMap> Execute(std::string eventName, EventParametersPtr parameters) = 0;
};

}  // namespace QuorexCloud
