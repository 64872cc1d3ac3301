// The facade's lottery, marquee and redeem calls.
#include <algorithm>
#include <exception>

#include "service/model/NoReplyData.h"
#include "service/session/QueryEncoding.h"
#include "service/session/Quorex.h"

namespace QuorexCloud {
namespace {

// Compared exactly, case included, with the Name of the activities the service lists.
constexpr const char* kQuorexLotteryDaily = "daily";
constexpr const char* kQuorexLotteryWeek = "week";

// Returns the first activity with this name, or null. The pointer leads into the caller's vector,
// so that vector must stay alive and unchanged while the result is used.
const UserLotteryActivityDto* QuorexLotteryFind(const std::vector<UserLotteryActivityDto>& activities,
                                                const std::string& name) {
    const auto found =
        std::find_if(activities.begin(), activities.end(),
                     [&](const UserLotteryActivityDto& activity) { return activity.Name == name; });
    return found == activities.end() ? nullptr : &*found;
}

}  // namespace

// An empty list can mean no activities, a refused request or an exception; callers cannot tell
// them apart, and only the exception is logged.
engine::Task<std::vector<UserLotteryActivityDto>> Quorex::GetUserLotteryActivities() {
    try {
        const std::string url = BaseUrl() + "activity/mine?appId=" + EscapeQueryValue(mAppId) +
                                "&accountId=" + EscapeQueryValue(mQuorexId);
        auto reply = co_await mHttp.Get<std::vector<UserLotteryActivityDto>>(url);
        if (reply.IsSuccessful) {
            // Data is a member of a local, which co_return would copy without the explicit move.
            co_return std::move(reply.Data);
        }
    } catch (const std::exception& error) {
        Logger().LogError("Get user lottery activities error:{0}", error.what());
    }
    co_return std::vector<UserLotteryActivityDto>{};
}

// Takes two requests: the activity is first looked up by name in the user's list, then a number is
// asked for with its Id. An empty string is returned for an unknown name, a refusal or an
// exception.
engine::Task<std::string> Quorex::GetLotteryNumber(std::string name, std::string obtainingMethod) {
    // Kept in a local for the whole call because activity points into it across the second
    // request.
    const std::vector<UserLotteryActivityDto> activities = co_await GetUserLotteryActivities();
    const UserLotteryActivityDto* activity = QuorexLotteryFind(activities, name);
    if (activity == nullptr) {
        co_return std::string();
    }
    try {
        GetLotteryNumberDto request;
        request.AppId = mAppId;
        request.AccountId = mQuorexId;
        request.Platform = "Android";
        request.DeviceId = DeviceId();
        request.LotteryActivityId = activity->Id;
        request.ObtainingMethod = std::move(obtainingMethod);
        auto reply = co_await mHttp.Post<GetLotteryNumberResultDto>(BaseUrl() + "lottery/number", request);
        if (reply.IsSuccessful) {
            co_return std::move(reply.Data.Number);
        }
    } catch (const std::exception& error) {
        Logger().LogError("Get lottery number error:{0}", error.what());
    }
    co_return std::string();
}

// Asks for the numbers of the daily and the weekly activity in one request, after fetching the
// activities to learn their ids. Any failure gives a default UserLotteryNumbersDto.
engine::Task<UserLotteryNumbersDto> Quorex::GetUserLotteryNumbers() {
    const std::vector<UserLotteryActivityDto> activities = co_await GetUserLotteryActivities();
    // With no activities at all the second request is spared. A list that merely lacks both names
    // still goes on to it.
    if (activities.empty()) {
        co_return UserLotteryNumbersDto{};
    }
    const UserLotteryActivityDto* daily = QuorexLotteryFind(activities, kQuorexLotteryDaily);
    const UserLotteryActivityDto* week = QuorexLotteryFind(activities, kQuorexLotteryWeek);
    try {
        // An activity that was not found is sent as an empty value, so both parameters are present
        // in the query. With only a daily activity whose ActivityId is 7 it reads
        // activityId1=7&activityId2=&accountId= and then the account.
        const std::string url = BaseUrl() + "lottery/numbers?activityId1=" +
                                EscapeQueryValue(daily ? daily->ActivityId : std::string()) +
                                "&activityId2=" + EscapeQueryValue(week ? week->ActivityId : std::string()) +
                                "&accountId=" + EscapeQueryValue(mQuorexId);
        auto reply = co_await mHttp.Get<UserLotteryNumbersDto>(url);
        if (reply.IsSuccessful) {
            co_return std::move(reply.Data);
        }
        Logger().LogError("Get user lottery numbers error, info:{0}", reply.Message);
    } catch (const std::exception& error) {
        Logger().LogError("get user lottery numbers error:{0}", error.what());
    }
    co_return UserLotteryNumbersDto{};
}

// True only when the service accepted the address. A refusal and an exception are both logged and
// both give false, so the caller may offer another try.
engine::Task<bool> Quorex::FillLotteryPaypal(std::string activityId, std::string paypal) {
    try {
        PayPalDto request;
        request.ActivityId = std::move(activityId);
        request.Paypal = std::move(paypal);
        const auto reply = co_await mHttp.Post<NoReplyData>(BaseUrl() + "lottery/paypal", request);
        if (reply.IsSuccessful) {
            co_return true;
        }
        Logger().LogError("Fill paypal error, info:{0}", reply.Message);
    } catch (const std::exception& error) {
        Logger().LogError("Fill paypal error:{0}", error.what());
    }
    co_return false;
}

// Winners across the application. beginId is passed on as given, so an empty one still appears as
// an empty parameter.
engine::Task<std::vector<LotteryWinnerDto>> Quorex::GetLotteryWinners(std::string beginId) {
    co_return co_await GetWinnerList(BaseUrl() + "lottery/winners?appId=" + EscapeQueryValue(mAppId) +
                                     "&beginId=" + EscapeQueryValue(beginId));
}

// The same kind of list narrowed to this account; it differs from GetLotteryWinners only in the
// address it builds.
engine::Task<std::vector<LotteryWinnerDto>> Quorex::GetUserLotteryWinList() {
    co_return co_await GetWinnerList(BaseUrl() + "lottery/userWin?appId=" + EscapeQueryValue(mAppId) +
                                     "&accountId=" + EscapeQueryValue(mQuorexId));
}

// Shared by both winner lists. The url must arrive complete and already escaped, since it is
// requested unchanged. Refusals and exceptions are logged and end as an empty list.
engine::Task<std::vector<LotteryWinnerDto>> Quorex::GetWinnerList(std::string url) {
    try {
        auto reply = co_await mHttp.Get<std::vector<LotteryWinnerDto>>(url);
        if (reply.IsSuccessful) {
            co_return std::move(reply.Data);
        }
        Logger().LogError("Get winner list error, info:{0}", reply.Message);
    } catch (const std::exception& error) {
        Logger().LogError("get winner list error:{0}", error.what());
    }
    co_return std::vector<LotteryWinnerDto>{};
}

// A refusal gives a default MarqueesDto without a log line; an exception gives the same but is
// logged.
engine::Task<MarqueesDto> Quorex::GetMarquees() {
    try {
        const std::string url = BaseUrl() + "message/marquee?appId=" + EscapeQueryValue(mAppId);
        auto reply = co_await mHttp.Get<MarqueesDto>(url);
        if (reply.IsSuccessful) {
            co_return std::move(reply.Data);
        }
    } catch (const std::exception& error) {
        Logger().LogError("Get marquess error:{0}", error.what());
    }
    co_return MarqueesDto{};
}

// Posts the stored applications one after another, then keeps those that were not accepted, in
// memory and in the file, for a later pass.
engine::Task<void> Quorex::SubmitRedeemApplications() {
    // Before the session signs its requests every one would be refused; the next pass tries.
    // One pass at a time: a second would send the same applications again and rewrite the list
    // under the first.
    if (redeemApplications.empty() || !mSignerRegistered || mSubmittingRedeem) {
        co_return;
    }
    // Set before the first co_await, so a call that comes in while a post is waiting sees it and
    // returns.
    mSubmittingRedeem = true;
    std::vector<bool> delivered(redeemApplications.size(), false);
    for (std::size_t index = 0; index < redeemApplications.size(); ++index) {
        try {
            const auto reply =
                co_await mHttp.Post<NoReplyData>(BaseUrl() + "redeem/redeem", redeemApplications[index]);
            // Stays false when the post throws, so a failed application is treated like a refused
            // one and the loop goes on to the next.
            delivered[index] = reply.IsSuccessful;
        } catch (const std::exception& error) {
            Logger().LogError("Submit redeem application error:{0}", error.what());
        }
    }
    // Rebuilt in the old order: of three applications with only the second refused, just the
    // second remains.
    std::vector<UserRedeemApplicationDto> pending;
    for (std::size_t index = 0; index < redeemApplications.size(); ++index) {
        if (!delivered[index]) {
            pending.push_back(std::move(redeemApplications[index]));
        }
    }
    redeemApplications = std::move(pending);
    // Written even when nothing is left; otherwise the file would still hold the accepted
    // applications and Read would bring them back.
    mRedeemFile.Write(redeemApplications);
    mSubmittingRedeem = false;
}

}  // namespace QuorexCloud
