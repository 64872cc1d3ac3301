/*
 * Converts a redeem application to and from JSON. Its two enumerations travel as integers and come
 * back through RedeemDtosReadEnum, which refuses numbers outside their range, while the other
 * members are read without such a check.
 */
#include "service/model/RedeemDtos.h"

namespace QuorexCloud {
namespace {

// An enumeration member travels as its integer; a value outside the enumeration is an error that
// names the member, not a value no switch expects.
template <class Enum>
void RedeemDtosReadEnum(const Json& json, const char* name, Enum& field, Enum last) {
    // Seeded with the current value, so the field stays the same if the read leaves number alone.
    auto number = static_cast<std::int32_t>(field);
    ReadField(json, name, number);
    // The test assumes enumerators run from 0 to last without gaps. If last were 2, then 2 would
    // pass and 3 would throw, with a message such as "Status: 3 is out of range".
    if (number < 0 || number > static_cast<std::int32_t>(last)) {
        throw std::invalid_argument(std::string(name) + ": " + std::to_string(number) + " is out of range");
    }
    // Assigned only after the check, so a refused number leaves the field unchanged.
    field = static_cast<Enum>(number);
}

}  // namespace

void to_json(Json& json, const UserRedeemApplicationDto& value) {
    json = Json::object();
    json["Id"] = StringOrNull(value.Id);
    json["RedeemId"] = StringOrNull(value.RedeemId);
    json["AppId"] = StringOrNull(value.AppId);
    json["AccountId"] = StringOrNull(value.AccountId);
    json["Name"] = StringOrNull(value.Name);
    json["HeadImageUrl"] = StringOrNull(value.HeadImageUrl);
    json["RedeemMethod"] = static_cast<std::int32_t>(value.RedeemMethod);
    json["ReceivingAccount"] = StringOrNull(value.ReceivingAccount);
    json["Amount"] = value.Amount;
    json["Reason"] = StringOrNull(value.Reason);
    json["TransactionNumber"] = StringOrNull(value.TransactionNumber);
    // Without a transaction time the member is still present, as null.
    json["TransactionTime"] = value.TransactionTime ? Json(*value.TransactionTime) : Json(nullptr);
    json["Status"] = static_cast<std::int32_t>(value.Status);
    json["Rank"] = value.Rank;
}

void from_json(const Json& json, UserRedeemApplicationDto& value) {
    ReadField(json, "Id", value.Id);
    ReadField(json, "RedeemId", value.RedeemId);
    ReadField(json, "AppId", value.AppId);
    ReadField(json, "AccountId", value.AccountId);
    ReadField(json, "Name", value.Name);
    ReadField(json, "HeadImageUrl", value.HeadImageUrl);
    // The final argument must name the enumeration's highest enumerator; one added above it is
    // refused until this call is updated. The same holds for Status below.
    RedeemDtosReadEnum(json, "RedeemMethod", value.RedeemMethod, RedeemMethod::AmazonGiftCard);
    ReadField(json, "ReceivingAccount", value.ReceivingAccount);
    ReadField(json, "Amount", value.Amount);
    ReadField(json, "Reason", value.Reason);
    ReadField(json, "TransactionNumber", value.TransactionNumber);
    ReadField(json, "TransactionTime", value.TransactionTime);
    RedeemDtosReadEnum(json, "Status", value.Status, RedeemStatus::Paid);
    ReadField(json, "Rank", value.Rank);
}

}  // namespace QuorexCloud
