/*
 * Takes the place of the prize service and the account binding in scene tests. Payout and page
 * calls are recorded and their callbacks queued, so a test can examine the game while a call is
 * pending and then answer the oldest one. Bindings are different: they are answered at once with
 * BindAnswer.
 */
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/services/PrizePorts.h"

namespace lumbra::testing {

// The prize calls as a test scripts them: each call is kept, and answered when the test says.
class ScriptedPrizes : public IPrizeService, public IAccountBinding {
  public:
    struct Payout {
        std::string activityId;
        std::string paypal;
    };

    void FillLotteryPaypal(const std::string& activityId, const std::string& paypal,
                           std::function<void(bool)> done) override {
        Payouts.push_back({activityId, paypal});
        mPayoutReplies.push_back(std::move(done));
    }
    void GetLotteryWinners(const std::string& beginId,
                           std::function<void(std::vector<LottoWin>)> done) override {
        PageRequests.push_back(beginId);
        mPageReplies.push_back(std::move(done));
    }
    void ThirdPartyBind(const ThirdPartyIdentity& identity, std::function<void(bool)> done) override {
        Bindings.push_back(identity);
        // The reply runs before this call returns, so BindAnswer must be set before the login
        // starts.
        done(BindAnswer);
    }

    // Answers the oldest payout still waiting; false when none waits.
    bool AnswerPayout(bool accepted) { return Answer(mPayoutReplies, accepted); }
    bool AnswerPage(std::vector<LottoWin> winners) { return Answer(mPageReplies, std::move(winners)); }
    // Counts unanswered calls only, whereas Payouts keeps the answered ones too.
    std::size_t PayoutsWaiting() const { return mPayoutReplies.size(); }

    std::vector<Payout> Payouts;
    std::vector<std::string> PageRequests;
    std::vector<ThirdPartyIdentity> Bindings;
    bool BindAnswer = true;

  private:
    template <class Reply, class Value>
    static bool Answer(std::vector<Reply>& replies, Value value) {
        if (replies.empty()) {
            return false;
        }
        // The reply leaves the queue before it runs, because it may start another call that
        // appends to the same vector.
        Reply reply = std::move(replies.front());
        replies.erase(replies.begin());
        reply(std::move(value));
        return true;
    }

    std::vector<std::function<void(bool)>> mPayoutReplies;
    std::vector<std::function<void(std::vector<LottoWin>)>> mPageReplies;
};

}  // namespace lumbra::testing
