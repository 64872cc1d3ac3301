/*
 * Turns each port call into a coroutine that awaits the service session, converts the reply to the
 * game's types and passes it to the caller's callback. The public methods only create the
 * coroutine and give its task to Keep, which owns it until it completes. Tasks still running are
 * destroyed with this object.
 */
#include "game/services/QuorexPrizes.h"

#include <algorithm>

#include "service/session/Quorex.h"

namespace lumbra {
namespace {

// The strings and the callback are taken by value, here and in the coroutines below, because a
// coroutine can resume after its caller has returned and references to the caller's arguments
// would then dangle.
engine::Task<void> QuorexPrizesPayout(QuorexCloud::Quorex& quorex, std::string activityId, std::string paypal,
                                      std::function<void(bool)> done) {
    const bool accepted = co_await quorex.FillLotteryPaypal(std::move(activityId), std::move(paypal));
    done(accepted);
}

engine::Task<void> QuorexPrizesWinners(QuorexCloud::Quorex& quorex, std::string beginId,
                                       std::function<void(std::vector<LottoWin>)> done) {
    const std::vector<QuorexCloud::LotteryWinnerDto> listed =
        co_await quorex.GetLotteryWinners(std::move(beginId));
    std::vector<LottoWin> winners;
    winners.reserve(listed.size());
    for (const QuorexCloud::LotteryWinnerDto& w : listed) {
        // The values are matched to LottoWin's fields by position, so a change to the order of its
        // fields must be made here too.
        winners.push_back(
            {w.Id, w.AssetCode, w.AssetValue, w.Number, w.Name, w.HeadImage, w.BeginTime, w.EndTime});
    }
    done(std::move(winners));
}

engine::Task<void> QuorexPrizesBind(QuorexCloud::Quorex& quorex, ThirdPartyIdentity identity,
                                    std::function<void(bool)> done) {
    const auto reply = co_await quorex.ThirdPartyBind(
        identity.Type, identity.AppId, identity.UserId, "", identity.Token, "", identity.UserName,
        identity.UserHeader, identity.UserEmail, identity.OriginalMessage);
    // Only the success flag reaches the caller; the rest of the reply is dropped.
    done(reply.IsSuccessful);
}

engine::Task<void> QuorexPrizesMarquee(QuorexCloud::Quorex& quorex,
                                       std::function<void(std::vector<std::string>)> done) {
    const QuorexCloud::MarqueesDto reply = co_await quorex.GetMarquees();
    std::vector<std::string> messages;
    for (const QuorexCloud::MarqueeDto& marquee : reply.Marquees) {
        // Messages without text are skipped and the others keep their order, so a reply holding
        // only blank ones gives the same empty list as no messages.
        if (!marquee.Content.empty()) {
            messages.push_back(marquee.Content);
        }
    }
    done(std::move(messages));
}

}  // namespace

void QuorexPrizes::Keep(engine::Task<void> call) {
    // Completed tasks are cleared only when another call arrives, which keeps the list from
    // growing with every call. With three tasks kept, two of them completed, adding a pending one
    // leaves two.
    std::erase_if(mCalls, [](const engine::Task<void>& running) { return running.IsCompleted(); });
    // A call answered at once has already run its callback, so there is nothing to keep alive.
    if (!call.IsCompleted()) {
        mCalls.push_back(std::move(call));
    }
}

void QuorexPrizes::FillLotteryPaypal(const std::string& activityId, const std::string& paypal,
                                     std::function<void(bool)> done) {
    Keep(QuorexPrizesPayout(mQuorex, activityId, paypal, std::move(done)));
}

void QuorexPrizes::GetLotteryWinners(const std::string& beginId,
                                     std::function<void(std::vector<LottoWin>)> done) {
    Keep(QuorexPrizesWinners(mQuorex, beginId, std::move(done)));
}

void QuorexPrizes::ThirdPartyBind(const ThirdPartyIdentity& identity, std::function<void(bool)> done) {
    Keep(QuorexPrizesBind(mQuorex, identity, std::move(done)));
}

void QuorexPrizes::FetchMarquee(const Done& done) {
    // The caller's callback is copied into the coroutine here, so it need not outlive this call.
    Keep(QuorexPrizesMarquee(mQuorex, done));
}

}  // namespace lumbra
