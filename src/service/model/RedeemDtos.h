/*
 * Holds one redeem application as a plain record whose two converters work in opposite directions,
 * so what is written as JSON can be read back into the same type.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "service/json/JsonFields.h"

namespace QuorexCloud {

enum class RedeemMethod : std::int32_t { Paypal = 0, AmazonGiftCard = 1 };
enum class RedeemStatus : std::int32_t { Application = 0, UnderReview = 1, Paid = 2 };

// Body of "redeem/redeem" and element of the pending-redeem file.
struct UserRedeemApplicationDto {
    std::string Id;
    std::string RedeemId;
    std::string AppId;
    std::string AccountId;
    std::string Name;
    std::string HeadImageUrl;
    QuorexCloud::RedeemMethod RedeemMethod = QuorexCloud::RedeemMethod::Paypal;
    std::string ReceivingAccount;
    std::int64_t Amount = 0;  // cents
    std::string Reason;
    std::string TransactionNumber;
    // Empty until there is a transaction time, which keeps "not set" apart from a stored time of
    // 0.
    std::optional<std::int64_t> TransactionTime;
    RedeemStatus Status = RedeemStatus::Application;
    std::int32_t Rank = 0;
};

void to_json(Json& json, const UserRedeemApplicationDto& value);
void from_json(const Json& json, UserRedeemApplicationDto& value);

}  // namespace QuorexCloud
