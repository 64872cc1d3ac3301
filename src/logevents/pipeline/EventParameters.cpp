/*
 * Turns an insertion that adds nothing into an exception, so a repeated name surfaces at the
 * caller. The pipeline's own merging calls emplace directly where a repeated name is acceptable.
 */
#include "logevents/pipeline/EventParameters.h"

#include <stdexcept>

namespace QuorexCloud {

void AddParameter(EventParameters& parameters, const std::string& name, const std::string& value) {
    if (!parameters.emplace(name, value).second) {
        throw std::invalid_argument("An item with the same key has already been added. Key: " + name);
    }
}

void AddEvent(EventMap& events, const std::string& name, EventParametersPtr parameters) {
    if (!events.emplace(name, std::move(parameters)).second) {
        throw std::invalid_argument("An event with the same name has already been added. Name: " + name);
    }
}

}  // namespace QuorexCloud
