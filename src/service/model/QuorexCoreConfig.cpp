/*
 * Converts the service configuration to and from JSON, for both the reply and the cache file. Most
 * members become typed fields, while three rule lists stay raw JSON and are only checked to be
 * arrays. The A/B group lists use the conversions declared in AbGroupDtos.h.
 */
#include "service/model/QuorexCoreConfig.h"

namespace QuorexCloud {
namespace {

void ReadList(const Json& json, std::string_view name, Json& field) {
    // The field is assigned before the check, so after a throw it may hold the rejected value.
    // Checking the field rather than the input also lets its default empty array pass. An object
    // stored under EventCounters gives "EventCounters: expected a JSON array, found object".
    ReadField(json, name, field);
    if (!field.is_array()) {
        throw std::invalid_argument(std::string(name) + ": expected a JSON array, found " +
                                    std::string(field.type_name()));
    }
}

}  // namespace

void to_json(Json& json, const AssetStatisticalPeriodConfigurationDto& value) {
    json = Json::object();
    json["Code"] = StringOrNull(value.Code);
    json["Description"] = StringOrNull(value.Description);
    json["PeriodDuration"] = value.PeriodDuration;
    // The expression is carried as text and not evaluated here.
    json["PeriodStartExpression"] = StringOrNull(value.PeriodStartExpression);
}

void from_json(const Json& json, AssetStatisticalPeriodConfigurationDto& value) {
    ReadField(json, "Code", value.Code);
    ReadField(json, "Description", value.Description);
    ReadField(json, "PeriodDuration", value.PeriodDuration);
    ReadField(json, "PeriodStartExpression", value.PeriodStartExpression);
}

void to_json(Json& json, const QuorexCoreConfig& value) {
    json = Json::object();
    json["Id"] = value.Id;
    json["AppId"] = value.AppId;
    // The three raw lists are written back unchanged, including members this code knows nothing
    // about. Code that replaces one must keep it an array, or ReadList refuses it on the next
    // load.
    json["EventCounters"] = value.EventCounters;
    json["AbGroupEvents"] = value.AbGroupEvents;
    json["AssetChangedEvents"] = value.AssetChangedEvents;
    json["QuorexEvents"] = value.QuorexEvents;
    json["ControlData"] = StringOrNull(value.ControlData);
    json["ControlDataVersion"] = value.ControlDataVersion;
    json["AssetEventParameterName"] = StringOrNull(value.AssetEventParameterName);
    json["AbGroups"] = value.AbGroups;
    json["AbGroupConfigurations"] = value.AbGroupConfigurations;
    json["AbGroupControlDatas"] = value.AbGroupControlDatas;
    json["InvitationCode"] = StringOrNull(value.InvitationCode);
    json["AssetStatisticalPeriods"] = value.AssetStatisticalPeriods;
}

void from_json(const Json& json, QuorexCoreConfig& value) {
    // Fields are filled in order, so an exception further down leaves value part new and part old.
    // Read into a fresh object when the previous configuration must survive a failure.
    ReadField(json, "Id", value.Id);
    ReadField(json, "AppId", value.AppId);
    ReadList(json, "EventCounters", value.EventCounters);
    ReadList(json, "AbGroupEvents", value.AbGroupEvents);
    ReadList(json, "AssetChangedEvents", value.AssetChangedEvents);
    ReadField(json, "QuorexEvents", value.QuorexEvents);
    ReadField(json, "ControlData", value.ControlData);
    ReadField(json, "ControlDataVersion", value.ControlDataVersion);
    ReadField(json, "AssetEventParameterName", value.AssetEventParameterName);
    ReadField(json, "AbGroups", value.AbGroups);
    ReadField(json, "AbGroupConfigurations", value.AbGroupConfigurations);
    ReadField(json, "AbGroupControlDatas", value.AbGroupControlDatas);
    ReadField(json, "InvitationCode", value.InvitationCode);
    ReadField(json, "AssetStatisticalPeriods", value.AssetStatisticalPeriods);
}

}  // namespace QuorexCloud
