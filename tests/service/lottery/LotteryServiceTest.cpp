/*
 * Plays the lottery through a client session against a reference service that runs inside the test
 * and is reached over loopback. Calls on the session return tasks, and LotteryServiceAwait steps
 * the run until the task completes. A draw happens when a test posts to the service's control
 * path, so a win appears at a known point between two queries. The tests then compare what the
 * session reports with what the service's own lottery store holds. The last test starts from a
 * file on disk instead, and follows redeem applications from it into that store.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "server/lottery/LotteryStore.h"
#include "service/support/ServiceRun.h"

namespace QuorexCloud {
namespace {

template <class T>
T LotteryServiceAwait(ServiceRun& run, engine::Task<T> task) {
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_TRUE(run.StepUntil([&] { return task.IsCompleted(); }, 10.0));
    return task.Result();
}

// The loopback control call a test or a demonstration uses to draw a lotto now.
void LotteryServiceDrawNow(const lumbra::server::ReferenceService& service, const std::string& name) {
    httplib::Client client("127.0.0.1", service.Port());
    // The name is pasted between two raw strings without escaping: "daily" gives {"name":"daily"}.
    // Pass plain names only, since a quote or backslash would break the JSON.
    const auto reply = client.Post("/__control/draw", R"({"name":")" + name + R"("})", "application/json");
    // The reply converts to false when no response arrived, so this check has to come before
    // reply->status is read.
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 200) << reply->body;
}

std::unique_ptr<lumbra::server::ReferenceService> LotteryServiceStart() {
    // No simulated rivals: the player's entries are the whole draw, so they win.
    return StartReferenceService(
        0, [](lumbra::server::ServiceSettings& settings) { settings.simulatedLotteryEntries = 0; });
}

TEST(LotteryService, TakeNumbersDrawListWinsPayOutAndPageTheWinners) {
    auto service = LotteryServiceStart();
    DeviceFolder folder;
    // Locals are destroyed in reverse order, so the run ends before the folder it stores into and
    // the service it talks to.
    ServiceRun run(folder, service->BaseUrl(), "device-A");
    run.StartInit(R"({"ControlDataVersion":1})");
    ASSERT_TRUE(run.WaitForSuccess());
    Quorex& quorex = run.Session();

    const auto activities = LotteryServiceAwait(run, quorex.GetUserLotteryActivities());
    ASSERT_EQ(activities.size(), 2u);
    EXPECT_EQ(activities[0].Name, "daily");
    EXPECT_EQ(activities[1].Name, "week");
    const std::string daily = LotteryServiceAwait(run, quorex.GetLotteryNumber("daily", "buy"));
    const std::string week = LotteryServiceAwait(run, quorex.GetLotteryNumber("week", "buy"));
    EXPECT_EQ(daily.size(), 6u);
    EXPECT_EQ(week.size(), 6u);
    // Before a draw each number is listed under its own period, is not marked as won, and the win
    // list is empty.
    const auto numbers = LotteryServiceAwait(run, quorex.GetUserLotteryNumbers());
    ASSERT_EQ(numbers.Daily.size(), 1u);
    ASSERT_EQ(numbers.Week.size(), 1u);
    EXPECT_EQ(numbers.Daily[0].Number, daily);
    EXPECT_FALSE(numbers.Daily[0].IsWon);
    EXPECT_TRUE(LotteryServiceAwait(run, quorex.GetUserLotteryWinList()).empty());

    // Only the daily lottery is drawn, so the number taken for the week must not show up among the
    // wins: one win, not two.
    LotteryServiceDrawNow(*service, "daily");
    const auto wins = LotteryServiceAwait(run, quorex.GetUserLotteryWinList());
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_EQ(wins[0].Number, daily);
    EXPECT_EQ(wins[0].AssetValue, 1000);
    EXPECT_GT(wins[0].EndTime, wins[0].BeginTime);
    EXPECT_TRUE(LotteryServiceAwait(run, quorex.GetUserLotteryNumbers()).Daily.empty())
        << "the numbers shown are those of the new daily period";

    // The winner list, page by page, as the winner panel asks for it.
    std::vector<LotteryWinnerDto> listed;
    // Paging starts at "0" and continues from the Id of the last item received. An empty page ends
    // the list; the limit of ten pages stops the loop if the cursor ever fails to advance.
    std::string cursor = "0";
    for (int page = 0; page < 10; ++page) {
        const auto items = LotteryServiceAwait(run, quorex.GetLotteryWinners(cursor));
        if (items.empty()) {
            break;
        }
        listed.insert(listed.end(), items.begin(), items.end());
        cursor = items.back().Id;
    }
    // One win by the player leaves 27 simulated ones. A fatal check, because listed[0] is read
    // next.
    ASSERT_EQ(listed.size(), 28u) << "the player's win and the service's week of simulated history";
    EXPECT_EQ(listed[0].Number, daily);
    std::set<std::string> ids;
    for (const auto& winner : listed) {
        ids.insert(winner.Id);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(winner.HeadImage.rfind(service->BaseUrl() + "avatar/", 0), 0u) << winner.HeadImage;
    }
    EXPECT_EQ(ids.size(), listed.size()) << "no winner is listed twice";

    const auto marquees = LotteryServiceAwait(run, quorex.GetMarquees());
    ASSERT_FALSE(marquees.Marquees.empty());
    // The prize of 1000 checked above corresponds to $10.00 when it is counted in cents.
    EXPECT_NE(marquees.Marquees[0].Content.find("$10.00"), std::string::npos) << marquees.Marquees[0].Content;

    engine::ScopedLogCapture log;
    // listed[0] and wins[0] carry the same number but different ids. The id in the public list is
    // refused, while the one from the player's own win list is accepted below.
    EXPECT_FALSE(LotteryServiceAwait(run, quorex.FillLotteryPaypal(listed[0].Id, "someone@example.com")))
        << "the public id of a win does not pay it out";
    EXPECT_TRUE(log.Contains("Fill paypal error, info:no win of this account has the id"));
    EXPECT_TRUE(LotteryServiceAwait(run, quorex.FillLotteryPaypal(wins[0].Id, "player@example.com")));
    EXPECT_EQ(service->Lottery().PayoutAccountOf(wins[0].Id), "player@example.com");
    // Once a payout account is recorded, the win leaves the player's list.
    EXPECT_TRUE(LotteryServiceAwait(run, quorex.GetUserLotteryWinList()).empty());
}

TEST(LotteryService, AnotherPlayersWinCannotBePaidToYou) {
    auto service = LotteryServiceStart();
    DeviceFolder winnerFolder;
    DeviceFolder otherFolder;
    // Declared outside the block so that the winner's claim id outlives the winner's session,
    // which ends before the other player's begins.
    std::string claim;
    {
        ServiceRun winner(winnerFolder, service->BaseUrl(), "device-winner");
        winner.StartInit(R"({"ControlDataVersion":1})");
        ASSERT_TRUE(winner.WaitForSuccess());
        ASSERT_FALSE(LotteryServiceAwait(winner, winner.Session().GetLotteryNumber("week", "buy")).empty());
        LotteryServiceDrawNow(*service, "week");
        const auto wins = LotteryServiceAwait(winner, winner.Session().GetUserLotteryWinList());
        ASSERT_EQ(wins.size(), 1u);
        // The weekly prize is ten times the daily one: 10000 against 1000.
        EXPECT_EQ(wins[0].AssetValue, 10000);
        claim = wins[0].Id;
    }
    ServiceRun other(otherFolder, service->BaseUrl(), "device-other");
    other.StartInit(R"({"ControlDataVersion":1})");
    ASSERT_TRUE(other.WaitForSuccess());
    // The second device has its own folder and id, so it gets an account without wins, although
    // the public list still shows it the winner's entry.
    EXPECT_TRUE(LotteryServiceAwait(other, other.Session().GetUserLotteryWinList()).empty());
    const auto listed = LotteryServiceAwait(other, other.Session().GetLotteryWinners("0"));
    ASSERT_FALSE(listed.empty());
    EXPECT_FALSE(
        LotteryServiceAwait(other, other.Session().FillLotteryPaypal(listed[0].Id, "thief@example.com")));
    EXPECT_EQ(service->Lottery().PayoutAccountOf(claim), std::nullopt)
        << "the win is still the winner's to claim";
}

TEST(LotteryService, PendingRedeemApplicationsReachTheServiceOnce) {
    auto service = LotteryServiceStart();
    DeviceFolder folder;
    std::vector<UserRedeemApplicationDto> pending(2);
    pending[0].Id = "app-1";
    pending[0].Amount = 500;
    pending[1].Id = "app-2";
    pending[1].RedeemMethod = RedeemMethod::AmazonGiftCard;
    pending[1].ReceivingAccount = "1 Main Street";
    // The file has to be in place before the ServiceRun is built, because the session loads its
    // pending applications then.
    engine::WriteFileAtomic(folder.Path() / "UserRedeemApplications.dat", Json(pending).dump());

    ServiceRun run(folder, service->BaseUrl(), "device-A");
    run.StartInit(R"({"ControlDataVersion":1})");
    ASSERT_TRUE(run.WaitForSuccess());
    ASSERT_TRUE(run.StepUntil([&] { return run.Session().RedeemApplications().empty(); }, 10.0));
    EXPECT_EQ(*engine::ReadFileIfExists(folder.Path() / "UserRedeemApplications.dat"), "[]");
    const auto stored = service->Lottery().Redemptions();
    ASSERT_EQ(stored.size(), 2u);
    // Stored applications are JSON text in the order they were sent, so index 1 is app-2, the one
    // with a receiving account.
    EXPECT_NE(stored[1].find("\"ReceivingAccount\":\"1 Main Street\""), std::string::npos) << stored[1];
}

}  // namespace
}  // namespace QuorexCloud
