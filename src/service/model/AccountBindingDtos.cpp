/*
 * Converts the third-party account binding request, its reply and the bound-state record to and
 * from JSON. The JSON library finds these overloads by argument type, so a struct can be assigned
 * to or read from a Json value without naming them. Each pair has to agree on member names, or
 * what one side writes is not found by the other.
 */
#include "service/model/AccountBindingDtos.h"

namespace QuorexCloud {

void to_json(Json& json, const ThirdPartyBindRequestInfo& value) {
    // Replacing json with an empty object drops whatever it held and lets the string indexing
    // below work for a value of another kind, such as an array.
    json = Json::object();
    json["AccountId"] = StringOrNull(value.AccountId);
    json["Type"] = StringOrNull(value.Type);
    json["AppId"] = StringOrNull(value.AppId);
    json["UserId"] = StringOrNull(value.UserId);
    json["UserId2"] = StringOrNull(value.UserId2);
    json["Token"] = StringOrNull(value.Token);
    json["RefreshToken"] = StringOrNull(value.RefreshToken);
    json["BoundDevice"] = StringOrNull(value.BoundDevice);
    json["DeviceId"] = StringOrNull(value.DeviceId);
    json["UserName"] = StringOrNull(value.UserName);
    json["UserHeader"] = StringOrNull(value.UserHeader);
    json["UserEmail"] = StringOrNull(value.UserEmail);
    json["OriginalMessage"] = StringOrNull(value.OriginalMessage);
}

void from_json(const Json& json, ThirdPartyBindRequestInfo& value) {
    ReadField(json, "AccountId", value.AccountId);
    ReadField(json, "Type", value.Type);
    ReadField(json, "AppId", value.AppId);
    ReadField(json, "UserId", value.UserId);
    ReadField(json, "UserId2", value.UserId2);
    ReadField(json, "Token", value.Token);
    ReadField(json, "RefreshToken", value.RefreshToken);
    ReadField(json, "BoundDevice", value.BoundDevice);
    ReadField(json, "DeviceId", value.DeviceId);
    ReadField(json, "UserName", value.UserName);
    ReadField(json, "UserHeader", value.UserHeader);
    ReadField(json, "UserEmail", value.UserEmail);
    ReadField(json, "OriginalMessage", value.OriginalMessage);
}

void to_json(Json& json, const ThirdPartyBindResponseInfo& value) {
    json = Json::object();
    json["AccountId"] = StringOrNull(value.AccountId);
    // Unlike the strings, an unknown verdict leaves the member out instead of writing null. A
    // known false is still written, because the test asks whether the optional holds a value.
    if (value.IsOrganic) {
        json["IsOrganic"] = *value.IsOrganic;
    }
}

void from_json(const Json& json, ThirdPartyBindResponseInfo& value) {
    ReadField(json, "AccountId", value.AccountId);
    // A missing member, null, 1 or "true" fails this test and leaves the optional as it was, so a
    // reused object keeps its earlier verdict.
    if (const auto organic = json.find("IsOrganic"); organic != json.end() && organic->is_boolean()) {
        value.IsOrganic = organic->get<bool>();
    }
}

void to_json(Json& json, const IsBoundDto& value) {
    json = Json::object();
    json["IsBound"] = value.IsBound;
    json["Name"] = StringOrNull(value.Name);
    json["HeadImageUrl"] = StringOrNull(value.HeadImageUrl);
}

void from_json(const Json& json, IsBoundDto& value) {
    ReadField(json, "IsBound", value.IsBound);
    ReadField(json, "Name", value.Name);
    ReadField(json, "HeadImageUrl", value.HeadImageUrl);
}

}  // namespace QuorexCloud
