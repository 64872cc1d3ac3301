/*
 * Converts the stored session record to and from JSON. The reader meets records written by earlier
 * runs, so renaming a member here would orphan the value already stored under the old name.
 */
#include "service/model/QuorexData.h"

namespace QuorexCloud {

void to_json(Json& json, const QuorexData& value) {
    json = Json::object();
    json["DeviceId"] = StringOrNull(value.DeviceId);
    json["QuorexId"] = StringOrNull(value.QuorexId);
    json["AbGroups"] = value.AbGroups;
    json["AppsflyerId"] = StringOrNull(value.AppsflyerId);
    json["OneSignalId"] = StringOrNull(value.OneSignalId);
    // Written even when false, and Level even when 0, so the record cannot tell a default from a
    // value that was set.
    json["IsOrganic"] = value.IsOrganic;
    json["ControlData"] = StringOrNull(value.ControlData);
    json["InvitedCode"] = StringOrNull(value.InvitedCode);
    json["InvitationCode"] = StringOrNull(value.InvitationCode);
    json["Level"] = value.Level;
    json["Name"] = StringOrNull(value.Name);
    json["HeadImageUrl"] = StringOrNull(value.HeadImageUrl);
}

void from_json(const Json& json, QuorexData& value) {
    ReadField(json, "DeviceId", value.DeviceId);
    ReadField(json, "QuorexId", value.QuorexId);
    ReadField(json, "AbGroups", value.AbGroups);
    ReadField(json, "AppsflyerId", value.AppsflyerId);
    ReadField(json, "OneSignalId", value.OneSignalId);
    ReadField(json, "IsOrganic", value.IsOrganic);
    ReadField(json, "ControlData", value.ControlData);
    // InvitedCode and InvitationCode are separate fields with similar names, and a mix-up would
    // compile because both are strings.
    ReadField(json, "InvitedCode", value.InvitedCode);
    ReadField(json, "InvitationCode", value.InvitationCode);
    ReadField(json, "Level", value.Level);
    ReadField(json, "Name", value.Name);
    ReadField(json, "HeadImageUrl", value.HeadImageUrl);
}

}  // namespace QuorexCloud
