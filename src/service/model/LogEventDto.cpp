/*
 * Turns queued analytics events into JSON and back, and builds the parameter text they carry. That
 * text is itself JSON but sits in the event as a string, so its quotes are escaped when the event
 * is written.
 */
#include "service/model/LogEventDto.h"

#include <stdexcept>

namespace QuorexCloud {

void to_json(Json& json, const LogEventDto& value) {
    json = Json::object();
    json["AppId"] = value.AppId;
    json["AccountId"] = value.AccountId ? Json(*value.AccountId) : Json(nullptr);
    json["EventName"] = value.EventName;
    json["ParametersJson"] = value.ParametersJson;
    json["EventTime"] = value.EventTime;
    json["LocalTime"] = value.LocalTime;
    json["Id"] = value.Id;
}

void from_json(const Json& json, LogEventDto& value) {
    if (!json.is_object()) {
        throw std::invalid_argument("a queued event must be a JSON object, found " +
                                    std::string(json.type_name()));
    }
    ReadField(json, "AppId", value.AppId);
    ReadField(json, "AccountId", value.AccountId);
    ReadField(json, "EventName", value.EventName);
    ReadField(json, "ParametersJson", value.ParametersJson);
    ReadField(json, "EventTime", value.EventTime);
    ReadField(json, "LocalTime", value.LocalTime);
    ReadField(json, "Id", value.Id);
    // Tested after the reads, so value is already partly overwritten when this throws.
    if (value.Id.empty() || value.EventName.empty()) {
        throw std::invalid_argument("a queued event needs an Id and an EventName");
    }
    // The same text ParametersJsonOf gives for no parameters, so the member still parses as an
    // object.
    if (value.ParametersJson.empty()) {
        value.ParametersJson = "{}";
    }
}

std::string ParametersJsonOf(const EventParameters& parameters) {
    Json object = Json::object();
    for (const auto& [name, value] : parameters) {
        object[name] = value;
    }
    // Compact output on one line. The replace handler puts U+FFFD in place of invalid UTF-8, where
    // the default would throw. A parameter level with the text 3 gives {"level":"3"}.
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace QuorexCloud
