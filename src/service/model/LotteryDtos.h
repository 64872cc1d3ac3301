#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "service/json/JsonFields.h"

namespace QuorexCloud {

// One lottery activity of the player ("activity/mine"). `Name` is "daily" or "week".
struct UserLotteryActivityDto {
    std::string Id;          // sent as LotteryActivityId when asking for a number
    std::string ActivityId;  // sent as activityId1 / activityId2 when listing numbers
    std::string Name;
    std::int64_t BeginTime = 0;
    std::int64_t EndTime = 0;
    std::int64_t CurrentTime = 0;
    std::string Url;
    std::int32_t UrlTarget = 0;
    std::int32_t TargetValue = 0;
    std::int32_t TargetRepeatTimes = 0;
    std::int32_t Lotteries = 0;
    bool IsCompleted = false;
    std::string Tips;
};

// Body of "lottery/number". DeviceId is absent (null) when the session has no record yet.
struct GetLotteryNumberDto {
    std::string AppId;
    std::string AccountId;
    std::string Platform;
    std::string DeviceId;
    std::string LotteryActivityId;
    std::string ObtainingMethod;
};

struct GetLotteryNumberResultDto {
    std::string Number;
    std::string Tips;
};

struct UserLotteryNumberDto {
    std::string Number;
    bool IsWon = false;
    std::string Name;
};

struct UserLotteryNumbersDto {
    std::vector<UserLotteryNumberDto> Daily;
    std::vector<UserLotteryNumberDto> Week;
};

// A win or a winner. `Id` is the winner list's paging cursor and the ActivityId a payout
// account is filled in for.
struct LotteryWinnerDto {
    std::string Id;
    std::string AssetCode;
    std::int64_t AssetValue = 0;  // cents
    std::string Number;
    std::string Name;
    std::string HeadImage;
    std::int64_t BeginTime = 0;
    std::int64_t EndTime = 0;
};

// Body of "lottery/paypal": `Paypal` is the payout account, a PayPal account or an Amazon address.
struct PayPalDto {
    std::string ActivityId;
    std::string Paypal;
};

enum class LotteryActivityStatus : std::int32_t {
    NotBegin = 0,
    InProgress = 1,
    WaitingForTheDraw = 2,
    Finished = 3
};

// The rest of the service's lottery vocabulary; no call of this client sends or reads them.
struct LotteryActivityDto {
    std::int64_t Id = 0;
    std::int32_t TargetValue = 0;
    std::string Rewards;
    std::int64_t EndTime = 0;
    std::string Name;
};

struct UserLotteryDto {
    std::string Number;
    std::int64_t ObtainingTime = 0;
    std::string ObtainingMethod;
};

struct UserLotteryInfoDto {
    std::int64_t Id = 0;
    std::string AssetCode;
    LotteryActivityStatus Status = LotteryActivityStatus::NotBegin;
    std::vector<UserLotteryDto> Lotteries;
};

void to_json(Json& json, const UserLotteryActivityDto& value);
void from_json(const Json& json, UserLotteryActivityDto& value);
void to_json(Json& json, const GetLotteryNumberDto& value);
void from_json(const Json& json, GetLotteryNumberDto& value);
void to_json(Json& json, const GetLotteryNumberResultDto& value);
void from_json(const Json& json, GetLotteryNumberResultDto& value);
void to_json(Json& json, const UserLotteryNumberDto& value);
void from_json(const Json& json, UserLotteryNumberDto& value);
void to_json(Json& json, const UserLotteryNumbersDto& value);
void from_json(const Json& json, UserLotteryNumbersDto& value);
void to_json(Json& json, const LotteryWinnerDto& value);
void from_json(const Json& json, LotteryWinnerDto& value);
void to_json(Json& json, const PayPalDto& value);
void from_json(const Json& json, PayPalDto& value);
void to_json(Json& json, const LotteryActivityDto& value);
void from_json(const Json& json, LotteryActivityDto& value);
void to_json(Json& json, const UserLotteryDto& value);
void from_json(const Json& json, UserLotteryDto& value);
void to_json(Json& json, const UserLotteryInfoDto& value);
void from_json(const Json& json, UserLotteryInfoDto& value);

}  // namespace QuorexCloud
