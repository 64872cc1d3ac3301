/*
 * Forwards each lotto call to the session and copies the replies into the game's own types, so
 * callers never handle service records. The calls are coroutines that use the session reference
 * when they resume, so the session must outlive this client and any call still in flight. The two
 * id getters read the session directly and need no await.
 */
#include "game/lotto/QuorexLottoClient.h"

#include "service/session/Quorex.h"

namespace lumbra {

engine::Task<std::vector<LottoActivity>> QuorexLottoClient::GetUserLotteryActivities() {
    const std::vector<QuorexCloud::UserLotteryActivityDto> replies =
        co_await mQuorex.GetUserLotteryActivities();
    std::vector<LottoActivity> activities;
    activities.reserve(replies.size());
    for (const QuorexCloud::UserLotteryActivityDto& reply : replies) {
        // The braces fill the fields by position, so this order has to match the member order of
        // LottoActivity.
        activities.push_back({reply.Id, reply.ActivityId, reply.Name, reply.BeginTime, reply.EndTime});
    }
    co_return activities;
}

engine::Task<LottoNumbers> QuorexLottoClient::GetUserLotteryNumbers() {
    const QuorexCloud::UserLotteryNumbersDto reply = co_await mQuorex.GetUserLotteryNumbers();
    LottoNumbers numbers;
    // Only the number text of each record is kept, in the order of the reply; an empty list in the
    // reply leaves an empty list here.
    for (const QuorexCloud::UserLotteryNumberDto& number : reply.Daily) {
        numbers.Daily.push_back(number.Number);
    }
    for (const QuorexCloud::UserLotteryNumberDto& number : reply.Week) {
        numbers.Week.push_back(number.Number);
    }
    co_return numbers;
}

engine::Task<std::string> QuorexLottoClient::GetLotteryNumber(std::string name, std::string obtainingMethod) {
    // The parameters are taken by value and so live in the coroutine's frame, which lets them be
    // moved on without depending on the caller's strings.
    co_return co_await mQuorex.GetLotteryNumber(std::move(name), std::move(obtainingMethod));
}

engine::Task<std::vector<LottoWin>> QuorexLottoClient::GetUserLotteryWinList() {
    const std::vector<QuorexCloud::LotteryWinnerDto> replies = co_await mQuorex.GetUserLotteryWinList();
    std::vector<LottoWin> wins;
    wins.reserve(replies.size());
    for (const QuorexCloud::LotteryWinnerDto& reply : replies) {
        wins.push_back({reply.Id, reply.AssetCode, reply.AssetValue, reply.Number, reply.Name,
                        reply.HeadImage, reply.BeginTime, reply.EndTime});
    }
    co_return wins;
}

engine::Task<bool> QuorexLottoClient::IsBound(std::string thirdPartyType) {
    co_return co_await mQuorex.IsBound(std::move(thirdPartyType));
}

std::string QuorexLottoClient::AccountId() const {
    return mQuorex.QuorexId();
}

std::string QuorexLottoClient::DeviceId() const {
    return mQuorex.DeviceId();
}

}  // namespace lumbra
