#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lumbra {

// A win of the player or a winner of the service's list, as the service sends it. Money in cents.
struct LottoWinner {
    std::string Id;  // the paging cursor of the winner list; the activity id of a payout
    std::string AssetCode;
    std::int64_t AssetValue = 0;
    std::string Number;
    std::string Name;
    std::string HeadImage;  // the avatar's address, as the service sent it (not yet checked)
    std::int64_t BeginTime = 0;
    std::int64_t EndTime = 0;
};

// The lotto's prize calls. `done` runs on the main thread; a failure is an empty result.
class IPrizeService {
  public:
    virtual ~IPrizeService() = default;
    // Where the prize of the win `activityId` is paid; false when the service did not take it.
    virtual void FillLotteryPaypal(const std::string& activityId, const std::string& paypal,
                                   std::function<void(bool accepted)> done) = 0;
    // The page of recent winners after the one whose Id is `beginId` ("0" for the first page).
    virtual void GetLotteryWinners(const std::string& beginId,
                                   std::function<void(std::vector<LottoWinner> winners)> done) = 0;
};

// A social identity to tie to the service account.
struct ThirdPartyIdentity {
    std::string Type;  // "Facebook"
    std::string AppId;
    std::string UserId;
    std::string Token;
    std::string UserName;
    std::string UserHeader;
    std::string UserEmail;
    std::string OriginalMessage;
};

class IAccountBinding {
  public:
    virtual ~IAccountBinding() = default;
    // `done` hears whether the service answered with success.
    virtual void ThirdPartyBind(const ThirdPartyIdentity& identity, std::function<void(bool bound)> done) = 0;
};

}  // namespace lumbra
