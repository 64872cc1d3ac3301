#pragma once

#include <optional>
#include <string>

#include "service/json/JsonFields.h"

namespace QuorexCloud {

// Body of "thirdPartyUser/bind". Every member may be absent and then travels as null.
struct ThirdPartyBindRequestInfo {
    std::optional<std::string> AccountId;
    std::optional<std::string> Type;
    std::optional<std::string> AppId;
    std::optional<std::string> UserId;
    std::optional<std::string> UserId2;
    std::optional<std::string> Token;
    std::optional<std::string> RefreshToken;
    std::optional<std::string> BoundDevice;
    std::optional<std::string> DeviceId;
    std::optional<std::string> UserName;
    std::optional<std::string> UserHeader;
    std::optional<std::string> UserEmail;
    std::optional<std::string> OriginalMessage;
};

struct ThirdPartyBindResponseInfo {
    std::string AccountId;
    // Not every service sends it: the service's own verdict on whether the account counts as an
    // organic install. Absent, or not a boolean, it says nothing.
    std::optional<bool> IsOrganic;
};

struct IsBoundDto {
    bool IsBound = false;
    std::string Name;
    std::string HeadImageUrl;
};

void to_json(Json& json, const ThirdPartyBindRequestInfo& value);
void from_json(const Json& json, ThirdPartyBindRequestInfo& value);
void to_json(Json& json, const ThirdPartyBindResponseInfo& value);
void from_json(const Json& json, ThirdPartyBindResponseInfo& value);
void to_json(Json& json, const IsBoundDto& value);
void from_json(const Json& json, IsBoundDto& value);

}  // namespace QuorexCloud
