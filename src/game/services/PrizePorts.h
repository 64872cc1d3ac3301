#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/lotto/LottoPorts.h"

namespace lumbra {

// The lotto's prize calls. `done` runs on the main thread; a failure is an empty result.
class IPrizeService {
  public:
    virtual ~IPrizeService() = default;
    // Where the prize of the win `activityId` is paid; false when the service did not take it.
    virtual void FillLotteryPaypal(const std::string& activityId, const std::string& paypal,
                                   std::function<void(bool accepted)> done) = 0;
    // The page of recent winners after the one whose Id is `beginId` ("0" for the first page).
    virtual void GetLotteryWinners(const std::string& beginId,
                                   std::function<void(std::vector<LottoWin> winners)> done) = 0;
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
