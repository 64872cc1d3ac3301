/*
 * Maps the lottery requests, replies and records to and from JSON, one pair of functions per
 * struct. Structs that hold lists rely on the library to convert each element through the element
 * type's own pair, so a change to an element's format also changes its containers. Numbers and
 * flags are copied without a range check, except for the activity status, which is checked before
 * it becomes an enumeration value.
 */
#include "service/model/LotteryDtos.h"

namespace QuorexCloud {

void to_json(Json& json, const UserLotteryActivityDto& value) {
    json = Json::object();
    json["Id"] = StringOrNull(value.Id);
    json["ActivityId"] = StringOrNull(value.ActivityId);
    json["Name"] = StringOrNull(value.Name);
    json["BeginTime"] = value.BeginTime;
    json["EndTime"] = value.EndTime;
    json["CurrentTime"] = value.CurrentTime;
    json["Url"] = StringOrNull(value.Url);
    json["UrlTarget"] = value.UrlTarget;
    json["TargetValue"] = value.TargetValue;
    json["TargetRepeatTimes"] = value.TargetRepeatTimes;
    // A plain count here, while the member of the same name in UserLotteryInfoDto is an array of
    // tickets. The two structs cannot read each other's JSON.
    json["Lotteries"] = value.Lotteries;
    json["IsCompleted"] = value.IsCompleted;
    json["Tips"] = StringOrNull(value.Tips);
}

void from_json(const Json& json, UserLotteryActivityDto& value) {
    // Both identifiers are kept apart because different calls send them, so swapping these two
    // reads would still compile but address the wrong record.
    ReadField(json, "Id", value.Id);
    ReadField(json, "ActivityId", value.ActivityId);
    ReadField(json, "Name", value.Name);
    ReadField(json, "BeginTime", value.BeginTime);
    ReadField(json, "EndTime", value.EndTime);
    ReadField(json, "CurrentTime", value.CurrentTime);
    ReadField(json, "Url", value.Url);
    ReadField(json, "UrlTarget", value.UrlTarget);
    ReadField(json, "TargetValue", value.TargetValue);
    ReadField(json, "TargetRepeatTimes", value.TargetRepeatTimes);
    ReadField(json, "Lotteries", value.Lotteries);
    ReadField(json, "IsCompleted", value.IsCompleted);
    ReadField(json, "Tips", value.Tips);
}

void to_json(Json& json, const GetLotteryNumberDto& value) {
    json = Json::object();
    json["AppId"] = StringOrNull(value.AppId);
    json["AccountId"] = StringOrNull(value.AccountId);
    json["Platform"] = StringOrNull(value.Platform);
    json["DeviceId"] = StringOrNull(value.DeviceId);
    // This takes the Id of a UserLotteryActivityDto, not its ActivityId.
    json["LotteryActivityId"] = StringOrNull(value.LotteryActivityId);
    json["ObtainingMethod"] = StringOrNull(value.ObtainingMethod);
}

void from_json(const Json& json, GetLotteryNumberDto& value) {
    ReadField(json, "AppId", value.AppId);
    ReadField(json, "AccountId", value.AccountId);
    ReadField(json, "Platform", value.Platform);
    ReadField(json, "DeviceId", value.DeviceId);
    ReadField(json, "LotteryActivityId", value.LotteryActivityId);
    ReadField(json, "ObtainingMethod", value.ObtainingMethod);
}

void to_json(Json& json, const GetLotteryNumberResultDto& value) {
    json = Json::object();
    json["Number"] = StringOrNull(value.Number);
    json["Tips"] = StringOrNull(value.Tips);
}

void from_json(const Json& json, GetLotteryNumberResultDto& value) {
    ReadField(json, "Number", value.Number);
    ReadField(json, "Tips", value.Tips);
}

void to_json(Json& json, const UserLotteryNumberDto& value) {
    json = Json::object();
    json["Number"] = StringOrNull(value.Number);
    json["IsWon"] = value.IsWon;
    json["Name"] = StringOrNull(value.Name);
}

void from_json(const Json& json, UserLotteryNumberDto& value) {
    ReadField(json, "Number", value.Number);
    ReadField(json, "IsWon", value.IsWon);
    ReadField(json, "Name", value.Name);
}

void to_json(Json& json, const UserLotteryNumbersDto& value) {
    json = Json::object();
    // Each list becomes an array of UserLotteryNumberDto objects, and an empty list is written as
    // [] rather than null.
    json["Daily"] = value.Daily;
    json["Week"] = value.Week;
}

void from_json(const Json& json, UserLotteryNumbersDto& value) {
    // The elements are read by the UserLotteryNumberDto overload above, so an exception from one
    // number ends the conversion of the whole reply.
    ReadField(json, "Daily", value.Daily);
    ReadField(json, "Week", value.Week);
}

void to_json(Json& json, const LotteryWinnerDto& value) {
    json = Json::object();
    json["Id"] = StringOrNull(value.Id);
    json["AssetCode"] = StringOrNull(value.AssetCode);
    // A whole number of cents, so an amount of 12.50 travels as 1250. Keeping it an integer avoids
    // rounding on the way through JSON.
    json["AssetValue"] = value.AssetValue;
    json["Number"] = StringOrNull(value.Number);
    json["Name"] = StringOrNull(value.Name);
    json["HeadImage"] = StringOrNull(value.HeadImage);
    json["BeginTime"] = value.BeginTime;
    json["EndTime"] = value.EndTime;
}

void from_json(const Json& json, LotteryWinnerDto& value) {
    ReadField(json, "Id", value.Id);
    ReadField(json, "AssetCode", value.AssetCode);
    ReadField(json, "AssetValue", value.AssetValue);
    ReadField(json, "Number", value.Number);
    ReadField(json, "Name", value.Name);
    ReadField(json, "HeadImage", value.HeadImage);
    ReadField(json, "BeginTime", value.BeginTime);
    ReadField(json, "EndTime", value.EndTime);
}

void to_json(Json& json, const PayPalDto& value) {
    json = Json::object();
    json["ActivityId"] = StringOrNull(value.ActivityId);
    // The member is spelled Paypal, unlike the type name, and the reader below asks for the same
    // spelling.
    json["Paypal"] = StringOrNull(value.Paypal);
}

void from_json(const Json& json, PayPalDto& value) {
    ReadField(json, "ActivityId", value.ActivityId);
    ReadField(json, "Paypal", value.Paypal);
}

void to_json(Json& json, const LotteryActivityDto& value) {
    json = Json::object();
    // An integer identifier, unlike the string Id of UserLotteryActivityDto, so it is written
    // directly and 0 stays 0.
    json["Id"] = value.Id;
    json["TargetValue"] = value.TargetValue;
    json["Rewards"] = StringOrNull(value.Rewards);
    json["EndTime"] = value.EndTime;
    json["Name"] = StringOrNull(value.Name);
}

void from_json(const Json& json, LotteryActivityDto& value) {
    ReadField(json, "Id", value.Id);
    ReadField(json, "TargetValue", value.TargetValue);
    ReadField(json, "Rewards", value.Rewards);
    ReadField(json, "EndTime", value.EndTime);
    ReadField(json, "Name", value.Name);
}

void to_json(Json& json, const UserLotteryDto& value) {
    json = Json::object();
    json["Number"] = StringOrNull(value.Number);
    json["ObtainingTime"] = value.ObtainingTime;
    json["ObtainingMethod"] = StringOrNull(value.ObtainingMethod);
}

void from_json(const Json& json, UserLotteryDto& value) {
    ReadField(json, "Number", value.Number);
    ReadField(json, "ObtainingTime", value.ObtainingTime);
    ReadField(json, "ObtainingMethod", value.ObtainingMethod);
}

void to_json(Json& json, const UserLotteryInfoDto& value) {
    json = Json::object();
    json["Id"] = value.Id;
    json["AssetCode"] = StringOrNull(value.AssetCode);
    // Written as the underlying integer, for example 1 for InProgress, which makes the
    // enumerators' numbers part of the format. Renumbering them would change the meaning of JSON
    // already written.
    json["Status"] = static_cast<std::int32_t>(value.Status);
    json["Lotteries"] = value.Lotteries;
}

void from_json(const Json& json, UserLotteryInfoDto& value) {
    ReadField(json, "Id", value.Id);
    ReadField(json, "AssetCode", value.AssetCode);
    // The status is read into an integer first so that it can be checked before the cast. Starting
    // from the current status means the field keeps its value if the read leaves the integer
    // alone.
    std::int32_t status = static_cast<std::int32_t>(value.Status);
    ReadField(json, "Status", status);
    // Accepts 0 to 3, so 3 becomes Finished while -1 and 4 throw. The bound is the last
    // enumerator, so a status added after Finished is refused until this test names it. When it
    // throws, Id and AssetCode have already been read, but Status and Lotteries are untouched.
    if (status < 0 || status > static_cast<std::int32_t>(LotteryActivityStatus::Finished)) {
        throw std::invalid_argument("Status: " + std::to_string(status) +
                                    " is not a lottery activity status");
    }
    value.Status = static_cast<LotteryActivityStatus>(status);
    ReadField(json, "Lotteries", value.Lotteries);
}

}  // namespace QuorexCloud
