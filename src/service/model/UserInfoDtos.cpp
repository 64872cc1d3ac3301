/*
 * Turns the user-info report into JSON and fills the reply struct from JSON. The report's
 * converter leaves its lists to the converters of their element types, which the JSON library
 * finds by overload. The report types are only written here and the reply type is only read.
 */
#include "service/model/UserInfoDtos.h"

namespace QuorexCloud {

void to_json(Json& json, const AssetDto& value) {
    // Replaces whatever the target held, so no member of an earlier value is left in the result.
    json = Json::object();
    json["Code"] = StringOrNull(value.Code);
    json["Value"] = value.Value;
}

void to_json(Json& json, const BehaviourDto& value) {
    json = Json::object();
    json["Code"] = StringOrNull(value.Code);
    json["Value"] = value.Value;
}

void to_json(Json& json, const UserPeriodicAssetDto& value) {
    json = Json::object();
    json["PeriodCode"] = StringOrNull(value.PeriodCode);
    json["StartTime"] = value.StartTime;
    json["EndTime"] = value.EndTime;
    json["AssetCode"] = StringOrNull(value.AssetCode);
    json["Income"] = value.Income;
    json["Consumption"] = value.Consumption;
    json["AssetDeltaValue"] = value.AssetDeltaValue;
    json["IsPeriodEnded"] = value.IsPeriodEnded;
}

void to_json(Json& json, const UserInfoDto& value) {
    json = Json::object();
    json["AppId"] = StringOrNull(value.AppId);
    json["AccountId"] = StringOrNull(value.AccountId);
    // Each element goes through the AssetDto overload above; an empty list becomes [] and not
    // null.
    json["Assets"] = value.Assets;
    json["Behaviours"] = value.Behaviours;
    json["OnlineTimeIncreased"] = value.OnlineTimeIncreased;
    json["IsOrganic"] = value.IsOrganic;
    json["AbGroups"] = value.AbGroups;
    json["InvitationCode"] = StringOrNull(value.InvitationCode);
    json["Level"] = value.Level;
    json["PeriodicAssets"] = value.PeriodicAssets;
}

void from_json(const Json& json, UserInfoResponseDto& value) {
    // The struct comes in with its defaults, so a field that ReadField does not write keeps them.
    ReadField(json, "IsNewLogin", value.IsNewLogin);
    ReadField(json, "LoginDays", value.LoginDays);
    ReadField(json, "TotalOnlineTime", value.TotalOnlineTime);
    ReadField(json, "InvitedCode", value.InvitedCode);
    ReadField(json, "InvitationCode", value.InvitationCode);
    ReadField(json, "Name", value.Name);
    ReadField(json, "HeadImage", value.HeadImage);
}

}  // namespace QuorexCloud
