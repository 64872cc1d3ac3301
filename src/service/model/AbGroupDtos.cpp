/*
 * Converts the A/B group records to and from JSON through the overloads that the JSON library
 * finds by argument type. Writing starts from a fresh object and emits every member, with absent
 * strings as null. Reading goes through ReadField, which skips missing or null members, so a
 * record written with absent strings reads back the same into a default-constructed value.
 */
#include "service/model/AbGroupDtos.h"

namespace QuorexCloud {

void to_json(Json& json, const AbGroupDto& value) {
    json = Json::object();
    // The JSON type keeps insertion order, so the order of these assignments is the order of the
    // members in the text.
    json["Name"] = StringOrNull(value.Name);
    json["Value"] = StringOrNull(value.Value);
    json["AbGroupConfigTime"] = value.AbGroupConfigTime;
    json["Time"] = value.Time;
}

// Members that the JSON lacks keep what the target already held, so reading into a reused record
// mixes old and new values.
void from_json(const Json& json, AbGroupDto& value) {
    ReadField(json, "Name", value.Name);
    ReadField(json, "Value", value.Value);
    ReadField(json, "AbGroupConfigTime", value.AbGroupConfigTime);
    ReadField(json, "Time", value.Time);
}

void to_json(Json& json, const AbGroupValueConfigurationDto& value) {
    json = Json::object();
    json["Value"] = StringOrNull(value.Value);
    json["StrategyValue"] = StringOrNull(value.StrategyValue);
}

void from_json(const Json& json, AbGroupValueConfigurationDto& value) {
    ReadField(json, "Value", value.Value);
    ReadField(json, "StrategyValue", value.StrategyValue);
}

void to_json(Json& json, const AbGroupConfigurationDto& value) {
    json = Json::object();
    json["Name"] = StringOrNull(value.Name);
    json["Values"] = value.Values;
    json["DefaultValue"] = StringOrNull(value.DefaultValue);
    json["StrategyName"] = StringOrNull(value.StrategyName);
    json["LastModifyTime"] = value.LastModifyTime;
}

void from_json(const Json& json, AbGroupConfigurationDto& value) {
    ReadField(json, "Name", value.Name);
    // The array is built aside and assigned only when each element has been read, so a bad element
    // leaves Values untouched. The error message then starts with "Values: ".
    ReadField(json, "Values", value.Values);
    ReadField(json, "DefaultValue", value.DefaultValue);
    ReadField(json, "StrategyName", value.StrategyName);
    ReadField(json, "LastModifyTime", value.LastModifyTime);
}

void to_json(Json& json, const AbGroupControlDataDto& value) {
    json = Json::object();
    json["AbGroupName"] = StringOrNull(value.AbGroupName);
    json["AbGroupValue"] = StringOrNull(value.AbGroupValue);
    // Written as a JSON string or null: text that is itself JSON goes out escaped, not as a nested
    // object.
    json["ControlData"] = StringOrNull(value.ControlData);
}

void from_json(const Json& json, AbGroupControlDataDto& value) {
    ReadField(json, "AbGroupName", value.AbGroupName);
    ReadField(json, "AbGroupValue", value.AbGroupValue);
    // A nested object here is an error that names ControlData, since the member takes text only.
    ReadField(json, "ControlData", value.ControlData);
}

}  // namespace QuorexCloud
