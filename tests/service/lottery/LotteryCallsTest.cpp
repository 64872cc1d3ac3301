/*
 * Runs a session's lottery calls against a canned server and checks both the requests sent and the
 * results returned. LotteryCallsService answers the start-up itself and passes other paths to a
 * function supplied by the test. Each test starts the session first, because the account id from
 * the binding goes into later requests, and then awaits its calls one by one so that the recorded
 * order is predictable. LotteryRequests leaves out the start-up traffic, so the counts cover the
 * lottery calls alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "service/support/CannedHttpServer.h"
#include "service/support/ServiceRun.h"

namespace QuorexCloud {
namespace {

// The data goes in as it stands and must already be valid JSON. The message is quoted but not
// escaped, and an empty one becomes null. Code stays 200 even when successful is false, so a
// refusal built here differs from a success by its flag and message, not by its code.
std::string LotteryCallsEnvelope(const std::string& data, bool successful = true,
                                 const std::string& message = "") {
    return std::string(R"({"Code":200,"IsSuccessful":)") + (successful ? "true" : "false") +
           R"(,"Message":)" + (message.empty() ? "null" : "\"" + message + "\"") +
           R"(,"Timestamp":0,"Data":)" + data + "}";
}

// Two activities whose ids need escaping, the way a service's data could.
constexpr const char* kLotteryCallsActivities =
    R"([{"Id":"d 1","ActivityId":"act&d","Name":"daily","BeginTime":1,"EndTime":2},)"
    R"({"Id":"w1","ActivityId":"act/w","Name":"week","BeginTime":3,"EndTime":4}])";

// A canned service: the start-up's configuration and binding, then `answer` for the lottery paths.
class LotteryCallsService {
  public:
    // The function is moved into the server's handler and lives as long as that does, so anything
    // it captures by reference must outlive this object.
    explicit LotteryCallsService(
        std::function<std::optional<CannedHttpServer::Canned>(const std::string&)> answer) {
        // The start-up paths are matched first, so a test's function can fail everything it is
        // asked without stopping the session from starting.
        server.Respond([answer = std::move(answer)](
                           const CannedHttpServer::Seen& seen) -> std::optional<CannedHttpServer::Canned> {
            if (seen.path == "/application/config") {
                return CannedHttpServer::Canned{200, LotteryCallsEnvelope(R"({"ControlDataVersion":1})")};
            }
            if (seen.path == "/thirdPartyUser/bind") {
                return CannedHttpServer::Canned{200, LotteryCallsEnvelope(R"({"AccountId":"acc 9"})")};
            }
            return answer(seen.path);
        });
    }
    // What the lottery calls sent, without the start-up's requests.
    std::vector<CannedHttpServer::Seen> LotteryRequests() const {
        // Keeps the order of arrival, which the tests rely on when they index the result.
        std::vector<CannedHttpServer::Seen> seen;
        for (const auto& request : server.Requests()) {
            if (request.path != "/application/config" && request.path != "/thirdPartyUser/bind") {
                seen.push_back(request);
            }
        }
        return seen;
    }
    CannedHttpServer server;
};

// Steps the run until the task is done or the limit is reached. A task that does not finish is
// recorded as a failure without leaving the function, which has to return a value.
template <class T>
T LotteryCallsAwait(ServiceRun& run, engine::Task<T> task) {
    EXPECT_TRUE(run.StepUntil([&] { return task.IsCompleted(); }, 10.0));
    return task.Result();
}

// Returns void because the ASSERT macros require it. Tests that capture the log do so after this
// call, which keeps the start-up's lines out of their checks.
void LotteryCallsStart(ServiceRun& run) {
    run.StartInit(R"({"ControlDataVersion":1})");
    ASSERT_TRUE(run.WaitForSuccess());
    // The id contains a space on purpose: it must show up as "acc%209" in a query but unchanged as
    // "acc 9" in a JSON body.
    ASSERT_EQ(run.Session().QuorexId(), "acc 9");
}

// Matches on the path without its query, so the parameters have no influence on the reply; they
// are checked afterwards from the recorded requests.
std::optional<CannedHttpServer::Canned> LotteryCallsHappyReply(const std::string& path) {
    if (path == "/activity/mine") {
        return CannedHttpServer::Canned{200, LotteryCallsEnvelope(kLotteryCallsActivities)};
    }
    if (path == "/lottery/number") {
        // The number is text, so its leading zeros survive: the caller gets "0042", not 42.
        return CannedHttpServer::Canned{200, LotteryCallsEnvelope(R"({"Number":"0042","Tips":null})")};
    }
    if (path == "/lottery/numbers") {
        return CannedHttpServer::Canned{
            200, LotteryCallsEnvelope(R"({"Daily":[{"Number":"1","IsWon":true,"Name":"daily"}],"Week":[]})")};
    }
    // Both winner lists have the same record shape, so one reply serves the two calls.
    if (path == "/lottery/winners" || path == "/lottery/userWin") {
        return CannedHttpServer::Canned{
            200, LotteryCallsEnvelope(
                     R"([{"Id":"w-7","AssetCode":"USD","AssetValue":500,"Number":"17",)"
                     R"("Name":"Ann","HeadImage":"http://127.0.0.1/a.png","BeginTime":1,"EndTime":2}])")};
    }
    if (path == "/message/marquee") {
        return CannedHttpServer::Canned{
            200, LotteryCallsEnvelope(R"({"PlaceholderPrefix":"{","PlaceholderSuffix":"}","Marquees":)"
                                      R"([{"Content":"Ann won $5","Placeholders":[]}]})")};
    }
    // Paths not named above, such as /lottery/paypal, get a success without data. That is enough
    // for FillLotteryPaypal to return true.
    return CannedHttpServer::Canned{200, LotteryCallsEnvelope("null")};
}

TEST(LotteryCalls, EachCallSendsItsPathEscapedQueryInOrderAndItsBody) {
    LotteryCallsService service(LotteryCallsHappyReply);
    DeviceFolder folder;
    ServiceRun run(folder, service.server.BaseUrl(), "device-A");
    LotteryCallsStart(run);
    Quorex& quorex = run.Session();
    const std::string app = TestCredentials::AppId;

    const auto activities = LotteryCallsAwait(run, quorex.GetUserLotteryActivities());
    ASSERT_EQ(activities.size(), 2u);
    EXPECT_EQ(activities[1].ActivityId, "act/w");
    EXPECT_EQ(activities[1].EndTime, 4);
    // Fetches the activities first to find the one named "week", then posts that record's Id,
    // "w1", and not its ActivityId, "act/w".
    EXPECT_EQ(LotteryCallsAwait(run, quorex.GetLotteryNumber("week", "buy")), "0042");
    // Fetches the activities again, but this call sends their ActivityId values, with the daily
    // one first.
    const auto numbers = LotteryCallsAwait(run, quorex.GetUserLotteryNumbers());
    ASSERT_EQ(numbers.Daily.size(), 1u);
    EXPECT_TRUE(numbers.Daily[0].IsWon);
    EXPECT_TRUE(LotteryCallsAwait(run, quorex.FillLotteryPaypal("w-7", "ann@example.com")));
    const auto winners = LotteryCallsAwait(run, quorex.GetLotteryWinners("0"));
    ASSERT_EQ(winners.size(), 1u);
    EXPECT_EQ(winners[0].AssetValue, 500);
    EXPECT_EQ(winners[0].HeadImage, "http://127.0.0.1/a.png");
    EXPECT_EQ(LotteryCallsAwait(run, quorex.GetUserLotteryWinList()).size(), 1u);
    const auto marquees = LotteryCallsAwait(run, quorex.GetMarquees());
    ASSERT_EQ(marquees.Marquees.size(), 1u);
    EXPECT_EQ(marquees.Marquees[0].Content, "Ann won $5");

    struct Expected {
        const char* method;
        std::string target;
        std::string body;
    };
    const std::string mine = "/activity/mine?appId=" + app + "&accountId=acc%209";
    // Seven calls make nine requests, because GetLotteryNumber and GetUserLotteryNumbers each
    // fetch the activity list before their own request. In the queries "act&d" becomes "act%26d"
    // and "act/w" becomes "act%2Fw"; left unescaped, the ampersand would split the parameter in
    // two.
    const std::vector<Expected> expected = {
        {"GET", mine, ""},
        {"GET", mine, ""},
        {"POST", "/lottery/number",
         R"({"AppId":")" + app +
             R"(","AccountId":"acc 9","Platform":"Android","DeviceId":"device-A","LotteryActivityId":"w1",)"
             R"("ObtainingMethod":"buy"})"},
        {"GET", mine, ""},
        {"GET", "/lottery/numbers?activityId1=act%26d&activityId2=act%2Fw&accountId=acc%209", ""},
        {"POST", "/lottery/paypal", R"({"ActivityId":"w-7","Paypal":"ann@example.com"})"},
        {"GET", "/lottery/winners?appId=" + app + "&beginId=0", ""},
        {"GET", "/lottery/userWin?appId=" + app + "&accountId=acc%209", ""},
        {"GET", "/message/marquee?appId=" + app, ""},
    };
    const auto seen = service.LotteryRequests();
    // Stops the test on a wrong count, so the loop cannot read past the end of the recorded
    // requests.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(expected[index].target);
        EXPECT_EQ(seen[index].method, expected[index].method);
        EXPECT_EQ(seen[index].target, expected[index].target);
        // The bodies are compared as text, so the order of the JSON fields and the lack of spaces
        // are part of what is checked.
        EXPECT_EQ(seen[index].body, expected[index].body);
    }
}

TEST(LotteryCalls, AMissingActivityAsksForNoNumberAndListsWithAnEmptyId) {
    // Only the activity list differs from the normal replies: it has a week entry and no daily
    // one.
    LotteryCallsService service([](const std::string& path) -> std::optional<CannedHttpServer::Canned> {
        if (path == "/activity/mine") {
            return CannedHttpServer::Canned{
                200, LotteryCallsEnvelope(R"([{"Id":"w1","ActivityId":"aw","Name":"week"}])")};
        }
        return LotteryCallsHappyReply(path);
    });
    DeviceFolder folder;
    ServiceRun run(folder, service.server.BaseUrl(), "device-A");
    LotteryCallsStart(run);

    // No activity is named "daily", so the call ends with an empty number after its list request.
    EXPECT_EQ(LotteryCallsAwait(run, run.Session().GetLotteryNumber("daily", "buy")), "");
    (void)LotteryCallsAwait(run, run.Session().GetUserLotteryNumbers());
    const auto seen = service.LotteryRequests();
    // One list request from the first call, then a list and a numbers request from the second.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].path, "/activity/mine");
    EXPECT_EQ(seen[1].path, "/activity/mine") << "no number was asked for without a daily activity";
    // The missing daily activity leaves its parameter in place with an empty value, so the week's
    // id stays in activityId2.
    EXPECT_EQ(seen[2].target, "/lottery/numbers?activityId1=&activityId2=aw&accountId=acc%209");
}

TEST(LotteryCalls, NoActivitiesAtAllListsNoNumbers) {
    LotteryCallsService service([](const std::string& path) -> std::optional<CannedHttpServer::Canned> {
        if (path == "/activity/mine") {
            return CannedHttpServer::Canned{200, LotteryCallsEnvelope("[]")};
        }
        return LotteryCallsHappyReply(path);
    });
    DeviceFolder folder;
    ServiceRun run(folder, service.server.BaseUrl(), "device-A");
    LotteryCallsStart(run);
    const auto numbers = LotteryCallsAwait(run, run.Session().GetUserLotteryNumbers());
    EXPECT_TRUE(numbers.Daily.empty());
    EXPECT_TRUE(numbers.Week.empty());
    // With no activities the call stops after the list request. One activity is enough for the
    // numbers to be asked for, as the test above shows.
    EXPECT_EQ(service.LotteryRequests().size(), 1u);
}

// Every way a reply can fail: each call gives its empty result and the log says what it should.
TEST(LotteryCalls, FailedRepliesGiveEmptyResultsAndTheirLogLines) {
    struct Failure {
        const char* name;
        int status;
        std::string body;
        const char* serviceMessage;  // what the numbers, paypal and winner lines carry
    };
    // The first case is a well-formed refusal under HTTP 200; the second is an HTTP error whose
    // body is not an envelope. Together they cover both places where a failure can be reported.
    const Failure failures[] = {
        {"refused by the service", 200, LotteryCallsEnvelope("null", false, "no such account"),
         "no such account"},
        {"HTTP 500", 500, "oops", ""},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        // The activity list still succeeds, so the number calls get past it and fail on their own
        // request. The capture by reference holds because the service lives only within this round
        // of the loop.
        LotteryCallsService service([&](const std::string& path) -> std::optional<CannedHttpServer::Canned> {
            if (path == "/activity/mine") {
                return CannedHttpServer::Canned{200, LotteryCallsEnvelope(kLotteryCallsActivities)};
            }
            return CannedHttpServer::Canned{failure.status, failure.body};
        });
        // A new folder and session for each case, so nothing kept by one can affect the next.
        DeviceFolder folder;
        ServiceRun run(folder, service.server.BaseUrl(), "device-A");
        LotteryCallsStart(run);
        Quorex& quorex = run.Session();
        engine::ScopedLogCapture log;

        EXPECT_EQ(LotteryCallsAwait(run, quorex.GetLotteryNumber("daily", "buy")), "");
        const auto numbers = LotteryCallsAwait(run, quorex.GetUserLotteryNumbers());
        EXPECT_TRUE(numbers.Daily.empty() && numbers.Week.empty());
        // The service's own message must follow the fixed text directly, so this also checks that
        // it is carried through from the reply to the log.
        EXPECT_TRUE(
            log.Contains(std::string("Get user lottery numbers error, info:") + failure.serviceMessage));
        EXPECT_FALSE(LotteryCallsAwait(run, quorex.FillLotteryPaypal("w-7", "ann@example.com")));
        EXPECT_TRUE(log.Contains(std::string("Fill paypal error, info:") + failure.serviceMessage));
        EXPECT_TRUE(LotteryCallsAwait(run, quorex.GetLotteryWinners("0")).empty());
        EXPECT_TRUE(LotteryCallsAwait(run, quorex.GetUserLotteryWinList()).empty());
        EXPECT_TRUE(log.Contains(std::string("Get winner list error, info:") + failure.serviceMessage));
        // The failed call still gives a usable object, whose list of marquees is empty.
        EXPECT_TRUE(LotteryCallsAwait(run, quorex.GetMarquees()).Marquees.empty());
    }
}

TEST(LotteryCalls, AFailedActivityListIsEmptyAndSilent) {
    // Every lottery path gets 503, while the start-up paths are still answered by the service
    // class, so the session starts normally.
    LotteryCallsService service([](const std::string&) -> std::optional<CannedHttpServer::Canned> {
        return CannedHttpServer::Canned{503, "busy"};
    });
    DeviceFolder folder;
    ServiceRun run(folder, service.server.BaseUrl(), "device-A");
    LotteryCallsStart(run);
    engine::ScopedLogCapture log;
    EXPECT_TRUE(LotteryCallsAwait(run, run.Session().GetUserLotteryActivities()).empty());
    // A failed list acts like one without the wanted activity: the result is empty and no number
    // is requested.
    EXPECT_EQ(LotteryCallsAwait(run, run.Session().GetLotteryNumber("daily", "buy")), "");
    // The text is a shared beginning, so it would also match the line "Get user lottery numbers
    // error" checked in the test above.
    EXPECT_FALSE(log.Contains("Get user lottery"))
        << "an unsuccessful activity list is not logged by the call";
    // Each call asked for the list once, so a failed list is not tried again within a call.
    EXPECT_EQ(service.LotteryRequests().size(), 2u) << "two activity lists, no number request";
}

}  // namespace
}  // namespace QuorexCloud
