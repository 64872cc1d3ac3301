/*
 * Defines the player's state as it is reported and the service's answer to it. UserInfoDto gathers
 * lists of the small structs; the report types have a to_json and the reply has a from_json, so
 * the functions declared here cannot read a report back.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "service/json/JsonFields.h"
#include "service/model/AbGroupDtos.h"

namespace QuorexCloud {

struct AssetDto {
    std::string Code;
    std::int64_t Value = 0;
};

struct BehaviourDto {
    std::string Code;
    std::int64_t Value = 0;
};

struct UserPeriodicAssetDto {
    std::string PeriodCode;
    std::int64_t StartTime = 0;
    std::int64_t EndTime = 0;
    std::string AssetCode;
    std::int64_t Income = 0;
    std::int64_t Consumption = 0;
    std::int64_t AssetDeltaValue = 0;
    bool IsPeriodEnded = false;
};

// Body of "application/userInfo".
struct UserInfoDto {
    std::string AppId;
    std::string AccountId;
    std::vector<AssetDto> Assets;
    std::vector<BehaviourDto> Behaviours;
    // 32 bits hold at most 2,147,483,647 ms, so about 24.8 days fit between two accepted reports.
    std::int32_t OnlineTimeIncreased = 0;  // milliseconds since the last accepted report
    // Organic until something says otherwise, the same default the session uses while it has no
    // verdict.
    bool IsOrganic = true;
    std::vector<AbGroupDto> AbGroups;
    std::string InvitationCode;
    std::int32_t Level = 1;
    std::vector<UserPeriodicAssetDto> PeriodicAssets;
};

// Reply data of "application/userInfo".
struct UserInfoResponseDto {
    bool IsNewLogin = false;
    std::int32_t LoginDays = 0;
    std::int64_t TotalOnlineTime = 0;
    std::string InvitedCode;
    std::string InvitationCode;
    std::string Name;
    std::string HeadImage;
};

void to_json(Json& json, const AssetDto& value);
void to_json(Json& json, const BehaviourDto& value);
void to_json(Json& json, const UserPeriodicAssetDto& value);
void to_json(Json& json, const UserInfoDto& value);
void from_json(const Json& json, UserInfoResponseDto& value);

}  // namespace QuorexCloud
