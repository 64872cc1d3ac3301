#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "logevents/pipeline/EventParameters.h"
#include "service/json/JsonFields.h"

namespace QuorexCloud {

// One queued analytics event: an element of the upload body and of the stored queue.
struct LogEventDto {
    std::string AppId;
    std::optional<std::string> AccountId;  // none before the device's first binding
    std::string EventName;
    std::string ParametersJson;  // a JSON object of string members
    std::int64_t EventTime = 0;  // true UTC, Unix milliseconds
    std::int64_t LocalTime = 0;  // local wall-clock time counted as if it were UTC
    std::string Id;              // a version 4 UUID
};

void to_json(Json& json, const LogEventDto& value);
// Throws on a record without an id or an event name: such a record can be neither sent nor kept.
void from_json(const Json& json, LogEventDto& value);

// The parameters as a JSON object text, one string member per parameter, in their order.
std::string ParametersJsonOf(const EventParameters& parameters);

}  // namespace QuorexCloud
