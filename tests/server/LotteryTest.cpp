/*
 * Runs the lottery over HTTP against a started service, from taking numbers through the draw to
 * the winner list and the payout, then tests the draw schedule directly on a LotteryStore handed
 * its time. The fixture's helpers send the requests, and Data() checks the reply envelope and
 * hands back its payload. Period ids tie the steps together: a test reads one from the activity
 * list, takes numbers with it, and reads it again after a draw, which opens a new period. Wins
 * carry two ids, a private one for the payout and a public one for the winner list.
 */
#include "server/ServiceFixture.h"
#include "server/lottery/LotteryStore.h"

#include "engine/ui/ImageCodec.h"

#include <set>
#include <vector>

namespace lumbra::server::test {
namespace {

// Each test calls StartLottery() first, as it starts the service the other helpers talk to.
// Helpers that return a Reply leave the outcome to the caller, so they also serve for refusals;
// those that return JSON go through Data() and expect success.
class LotteryTest : public ServiceTest {
  protected:
    // Without simulated rivals every entry of a draw with up to three entries wins.
    void StartLottery(int simulatedEntries = 0) {
        ServiceSettings settings = WithDatabase(TestSettings());
        settings.allowFaults = true;
        settings.simulatedLotteryEntries = simulatedEntries;
        StartService(settings);
    }

    // A refusal can arrive with status 200, so the status alone does not prove success and
    // IsSuccessful is checked too. The checks do not stop the test; a body that is no JSON object
    // yields null.
    nlohmann::ordered_json Data(const Reply& reply) {
        EXPECT_EQ(reply.status, 200) << reply.body;
        EXPECT_TRUE(reply.json.is_object() && reply.json["IsSuccessful"] == true) << reply.body;
        return reply.json.is_object() ? reply.json["Data"] : nlohmann::ordered_json();
    }
    nlohmann::ordered_json Activities(const std::string& account) {
        return Data(Get(std::string("/activity/mine?appId=") + kAppId + "&accountId=" + account));
    }
    // Finds the id of the period now open under this name. The id changes with each draw, so an id
    // fetched earlier goes on naming the old period.
    std::string ActivityId(const std::string& account, const std::string& name) {
        for (const auto& activity : Activities(account)) {
            if (activity["Name"] == name) {
                return activity["Id"].get<std::string>();
            }
        }
        // ASSERT macros cannot be used in a function that returns a value, so this records the
        // failure and lets the test run on with an empty id.
        ADD_FAILURE() << "no " << name << " activity";
        return "";
    }
    Reply TakeNumber(const std::string& account, const std::string& activityId) {
        return Post("/lottery/number", {{"AppId", kAppId},
                                        {"AccountId", account},
                                        {"Platform", "Android"},
                                        {"DeviceId", "dev"},
                                        {"LotteryActivityId", activityId},
                                        {"ObtainingMethod", "buy"}});
    }
    // Looks up the account's numbers by period id, so periods already drawn can be asked for as
    // well; either id may be left empty.
    Reply Numbers(const std::string& account, const std::string& daily, const std::string& week) {
        return Get("/lottery/numbers?activityId1=" + daily + "&activityId2=" + week +
                   "&accountId=" + account);
    }
    nlohmann::ordered_json Wins(const std::string& account) {
        return Data(Get(std::string("/lottery/userWin?appId=") + kAppId + "&accountId=" + account));
    }
    // The ActivityId member carries the private id of a win, as listed by Wins(), not the id of a
    // lottery period.
    Reply Paypal(const std::string& activityId, const std::string& account) {
        return Post("/lottery/paypal", {{"ActivityId", activityId}, {"Paypal", account}});
    }
    // Builds the request by hand with Content-Type as its one header, for the paths that are
    // served without a signature.
    Reply Unsigned(const std::string& method, const std::string& path, const std::string& body = "") {
        httplib::Request request;
        request.method = method;
        request.path = path;
        request.body = body;
        request.set_header("Content-Type", "application/json");
        return Send(request);
    }
    // Ends the named lottery's open period at once, so that a test need not wait for its end time.
    Reply DrawNow(const std::string& name) {
        return Unsigned("POST", "/__control/draw", nlohmann::json{{"name", name}}.dump());
    }
};

// Lists the keys in the order the reply has them, which ordered_json preserves, so comparing the
// result checks the order of the members as well as their names.
std::vector<std::string> LotteryTestKeys(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

TEST_F(LotteryTest, BuyDrawListAndPayOutOnlyToTheWinnerAndKeepItAllAcrossARestart) {
    StartLottery();
    const std::string winner = BindDevice("device-winner");
    const std::string other = BindDevice("device-other");

    // The daily lottery comes first and the weekly one second; the checks further down index the
    // list by that order.
    const auto activities = Activities(winner);
    ASSERT_EQ(activities.size(), 2u);
    EXPECT_EQ(LotteryTestKeys(activities[0]),
              (std::vector<std::string>{"Id", "ActivityId", "Name", "BeginTime", "EndTime", "CurrentTime",
                                        "Url", "UrlTarget", "TargetValue", "TargetRepeatTimes", "Lotteries",
                                        "IsCompleted", "Tips"}));
    EXPECT_EQ(activities[0]["Name"], "daily");
    EXPECT_EQ(activities[1]["Name"], "week");
    for (const auto& activity : activities) {
        EXPECT_LE(activity["BeginTime"].get<int64_t>(), activity["CurrentTime"].get<int64_t>());
        // Strictly greater, because a period's end instant already belongs to the next period.
        EXPECT_GT(activity["EndTime"].get<int64_t>(), activity["CurrentTime"].get<int64_t>());
    }
    EXPECT_EQ(activities[1]["EndTime"].get<int64_t>() - activities[1]["BeginTime"].get<int64_t>(),
              7 * LotterySchedule::kDayMs)
        << "a fresh weekly period runs Monday to Monday";

    const std::string daily = ActivityId(winner, "daily");
    const std::string week = ActivityId(winner, "week");
    const auto number = Data(TakeNumber(winner, daily));
    ASSERT_TRUE(number["Number"].is_string());
    EXPECT_EQ(number["Number"].get<std::string>().size(), 6u);
    // The count is kept per account: the winner's number must not show up in the other account's
    // list.
    EXPECT_EQ(Activities(winner)[0]["Lotteries"], 1);
    EXPECT_EQ(Activities(other)[0]["Lotteries"], 0);
    auto mine = Data(Numbers(winner, daily, week));
    ASSERT_EQ(mine["Daily"].size(), 1u);
    EXPECT_EQ(mine["Daily"][0],
              (nlohmann::ordered_json{{"Number", number["Number"]}, {"IsWon", false}, {"Name", "daily"}}));
    // The number was taken for the daily period, so the weekly list stays empty.
    EXPECT_TRUE(mine["Week"].empty());

    // From here on, daily names a finished period. The weekly period must keep its id, since a
    // draw touches just the lottery it names.
    ASSERT_EQ(DrawNow("daily").status, 200);
    EXPECT_NE(ActivityId(winner, "daily"), daily) << "a new daily period opens after the draw";
    EXPECT_EQ(ActivityId(winner, "week"), week);
    // A number for the finished period is refused inside a normal reply, not moved silently to the
    // new period.
    const Reply late = TakeNumber(winner, daily);
    EXPECT_EQ(late.json["IsSuccessful"], false);
    EXPECT_NE(late.json["Message"].get<std::string>().find("has been drawn"), std::string::npos) << late.body;
    // The old id still finds the number after the draw, now marked as won; the weekly id is left
    // empty on purpose.
    EXPECT_EQ(Data(Numbers(winner, daily, ""))["Daily"][0]["IsWon"], true);

    const auto wins = Wins(winner);
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_EQ(LotteryTestKeys(wins[0]),
              (std::vector<std::string>{"Id", "AssetCode", "AssetValue", "Number", "Name", "HeadImage",
                                        "BeginTime", "EndTime"}));
    EXPECT_EQ(wins[0]["AssetValue"], 1000);
    EXPECT_EQ(wins[0]["Number"], number["Number"]);
    // rfind() with position 0 can match just at the start, so a result of 0 means the picture's
    // address begins with the service's own avatar path.
    EXPECT_EQ(wins[0]["HeadImage"].get<std::string>().rfind(service->BaseUrl() + "avatar/", 0), 0u);
    EXPECT_TRUE(Wins(other).empty());
    // This id is shown to the winner's account alone and is what authorises the payout below.
    const std::string claim = wins[0]["Id"].get<std::string>();

    // A beginId of 0 asks for the first page, which starts at the newest win.
    const auto page = Data(Get(std::string("/lottery/winners?appId=") + kAppId + "&beginId=0"));
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page[0]["Number"], number["Number"]) << "the newest win comes first";
    const std::string publicId = page[0]["Id"].get<std::string>();
    EXPECT_NE(publicId, claim) << "the public list does not give away what pays a win out";

    // Someone who saw the winner list, or guesses, cannot redirect the prize.
    std::string nearMiss = claim;
    // Changes the last character alone, and to a different one in either case: a final 7 becomes
    // 0, a final 0 becomes 1.
    nearMiss.back() = nearMiss.back() == '0' ? '1' : '0';
    for (const std::string& attempt : {publicId, std::string("12345"), nearMiss}) {
        SCOPED_TRACE(attempt);
        const Reply refused = Paypal(attempt, "thief@example.com");
        // The request is well formed, so the refusal comes with status 200; 400 is for input of
        // the wrong shape. The three attempts get the same message, which does not tell a near
        // miss from a public id.
        EXPECT_EQ(refused.status, 200);
        EXPECT_EQ(refused.json["IsSuccessful"], false);
        EXPECT_NE(refused.json["Message"].get<std::string>().find("paid only to the account that won it"),
                  std::string::npos);
    }
    // Has to be read before the rightful claim below, as it shows that none of the refused
    // attempts stored an account.
    EXPECT_EQ(service->Lottery().PayoutAccountOf(claim), std::nullopt);
    // A successful payout request has null as its payload.
    EXPECT_EQ(Data(Paypal(claim, "winner@example.com")), nullptr);
    EXPECT_EQ(service->Lottery().PayoutAccountOf(claim), "winner@example.com");
    EXPECT_TRUE(Wins(winner).empty()) << "a win with its payout account filled in is not offered again";

    // What follows must come from the database: the payout account, the drawn number, the public
    // id of the win and the id of the weekly period that is still open.
    RestartService();
    EXPECT_EQ(service->Lottery().PayoutAccountOf(claim), "winner@example.com");
    EXPECT_EQ(Data(Numbers(winner, daily, week))["Daily"][0]["IsWon"], true);
    EXPECT_EQ(Data(Get(std::string("/lottery/winners?appId=") + kAppId + "&beginId=0"))[0]["Id"], publicId);
    EXPECT_EQ(ActivityId(winner, "week"), week);
}

// Walks the winner list page by page, then checks one avatar and the marquee against the newest
// win found on the way.
TEST_F(LotteryTest, TheWinnerListPagesThroughSimulatedHistoryWithAvatarsTheServiceDraws) {
    StartLottery(12);
    std::vector<nlohmann::ordered_json> all;
    std::string beginId = "0";
    // The limit of ten rounds keeps a cursor that fails to advance from looping forever. With full
    // pages, 27 wins arrive as 10, 10 and 7, and the fourth request comes back empty and ends the
    // loop.
    for (int page = 0; page < 10; ++page) {
        const auto items = Data(Get(std::string("/lottery/winners?appId=") + kAppId + "&beginId=" + beginId));
        if (items.empty()) {
            break;
        }
        EXPECT_LE(items.size(), 10u);
        for (const auto& item : items) {
            all.push_back(item);
        }
        // The last id of a page is the cursor for the next one, which begins with the win after
        // it.
        beginId = items.back()["Id"].get<std::string>();
    }
    // A week of daily draws and two weekly ones, three winners each.
    ASSERT_EQ(all.size(), 27u);
    std::set<std::string> names;
    for (size_t index = 1; index < all.size(); ++index) {
        // Strictly falling ids also rule out a win repeated across two pages. They are compared as
        // numbers, since as text "9" would sort above "10".
        EXPECT_LT(std::stoll(all[index]["Id"].get<std::string>()),
                  std::stoll(all[index - 1]["Id"].get<std::string>()));
        names.insert(all[index]["Name"].get<std::string>());
    }
    // One draw has three winners, so more than three names shows that the draws do not all repeat
    // the same people.
    EXPECT_GT(names.size(), 3u);

    const std::string picture = all[0]["HeadImage"].get<std::string>();
    ASSERT_EQ(picture.rfind(service->BaseUrl(), 0), 0u) << picture;
    // BaseUrl() ends in a slash, so cutting it off leaves a path without a leading one, which is
    // put back here.
    const Reply png = Unsigned("GET", "/" + picture.substr(service->BaseUrl().size()));
    ASSERT_EQ(png.status, 200);
    std::string error;
    // Decoding the body proves that it is a real picture, which a status of 200 would not.
    const auto image = engine::DecodeImage(
        std::span(reinterpret_cast<const std::uint8_t*>(png.body.data()), png.body.size()), error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 64);
    for (const char* odd : {"/avatar/../x.png", "/avatar/12345678.png", "/avatar/1.jpg"}) {
        EXPECT_NE(Unsigned("GET", odd).status, 200) << odd << ": only the drawn avatars go out unsigned";
    }

    const auto marquee = Data(Get(std::string("/message/marquee?appId=") + kAppId));
    EXPECT_EQ(LotteryTestKeys(marquee),
              (std::vector<std::string>{"PlaceholderPrefix", "PlaceholderSuffix", "Marquees"}));
    // The marquee shows ten wins out of the 27 and starts with the newest, so its first text must
    // name the winner at the top of the list.
    ASSERT_EQ(marquee["Marquees"].size(), 10u);
    const std::string first = marquee["Marquees"][0]["Content"].get<std::string>();
    EXPECT_NE(first.find(all[0]["Name"].get<std::string>()), std::string::npos) << first;
    EXPECT_NE(first.find("$"), std::string::npos) << first;
}

// Sends one faulty request per row and checks the status, the envelope and a part of the message.
// Input of the wrong shape gets 400, while well-formed input that names something unknown gets 200
// with IsSuccessful false.
TEST_F(LotteryTest, BadRequestsAndRefusalsSayWhatIsWrong) {
    StartLottery();
    const std::string account = BindDevice("device-a");
    const std::string daily = ActivityId(account, "daily");
    const std::string app = kAppId;
    struct Case {
        const char* name;
        std::string method;
        std::string target;
        nlohmann::json body;
        int status;
        const char* message;
    };
    // A complete, valid request body. The rows change one member of it through with(), so a
    // refusal can come from that member alone.
    const nlohmann::json number = {
        {"AppId", app}, {"AccountId", account}, {"LotteryActivityId", daily}, {"ObtainingMethod", "buy"}};
    // Works on a copy, so number stays valid for the next row. A nullptr value becomes JSON null,
    // which the service treats like a missing member.
    const auto with = [&](const char* member, nlohmann::json value) {
        nlohmann::json body = number;
        body[member] = std::move(value);
        return body;
    };
    const Case cases[] = {
        {"other app", "GET", "/activity/mine?appId=42&accountId=" + account, nullptr, 200,
         "unknown application id '42'"},
        {"unknown account", "GET", "/activity/mine?appId=" + app + "&accountId=77", nullptr, 200,
         "unknown account id '77'"},
        {"no account", "GET", "/activity/mine?appId=" + app, nullptr, 400, "query key accountId is missing"},
        {"number array body", "POST", "/lottery/number", nlohmann::json::array(), 400,
         "body must be a JSON object"},
        {"activity as number", "POST", "/lottery/number", with("LotteryActivityId", 5), 400,
         "\"LotteryActivityId\" must be a string"},
        {"no method", "POST", "/lottery/number", with("ObtainingMethod", nullptr), 400,
         "\"ObtainingMethod\" is required"},
        {"unknown activity", "POST", "/lottery/number", with("LotteryActivityId", "999999"), 200,
         "unknown lottery activity 999999"},
        {"odd activity", "POST", "/lottery/number", with("LotteryActivityId", "1 OR 1=1"), 200,
         "unknown lottery activity '1 OR 1=1'"},
        {"numbers of odd activity", "GET", "/lottery/numbers?activityId1=x&activityId2=&accountId=" + account,
         nullptr, 200, "unknown lottery activity 'x'"},
        {"winners odd cursor", "GET", "/lottery/winners?appId=" + app + "&beginId=-1", nullptr, 400,
         "beginId must be the id of a winner"},
        {"paypal empty",
         "POST",
         "/lottery/paypal",
         {{"ActivityId", "abc"}, {"Paypal", ""}},
         400,
         "\"Paypal\" is required"},
        {"redeem method",
         "POST",
         "/redeem/redeem",
         {{"Id", "r1"}, {"RedeemMethod", 5}},
         400,
         "\"RedeemMethod\" must be 0"},
        {"redeem no id", "POST", "/redeem/redeem", {{"Amount", 5}}, 400, "\"Id\" is required"},
        {"redeem negative",
         "POST",
         "/redeem/redeem",
         {{"Id", "r1"}, {"Amount", -5}},
         400,
         "\"Amount\" must not be negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GET rows ignore the body. For POST rows the body is dumped as it stands, so the empty
        // array goes out as [] and reaches the check for an object.
        const Reply reply = c.method == "GET" ? Get(c.target) : Send(Input("POST", c.target, c.body.dump()));
        EXPECT_EQ(reply.status, c.status) << reply.body;
        // Looking up a member of a non-object would fail in the JSON library, so this check is
        // fatal; it ends the whole test, and later rows do not run.
        ASSERT_TRUE(reply.json.is_object()) << reply.body;
        EXPECT_EQ(reply.json["IsSuccessful"], false);
        EXPECT_NE(reply.json["Message"].get<std::string>().find(c.message), std::string::npos) << reply.body;
    }
    // Text that is not JSON cannot be held in a row's json member, so it is sent separately.
    const Reply notJson = Send(Input("POST", "/lottery/number", "{nope"));
    EXPECT_EQ(notJson.status, 400);
    EXPECT_EQ(DrawNow("monthly").status, 400);
    // Valid only because no request above takes a number successfully; a row that does would raise
    // this count.
    EXPECT_EQ(Activities(account)[0]["Lotteries"], 0) << "nothing refused was stored";
}

TEST_F(LotteryTest, ARedemptionIsStoredOnceHoweverOftenItIsResent) {
    StartLottery();
    const std::string account = BindDevice("device-a");
    const nlohmann::json application = {{"Id", "app-1"},     {"RedeemId", "r-1"},
                                        {"AppId", kAppId},   {"AccountId", account},
                                        {"RedeemMethod", 1}, {"ReceivingAccount", "a@b.c"},
                                        {"Amount", 500},     {"TransactionTime", nullptr},
                                        {"Status", 0},       {"Rank", 2}};
    // Both sends carry the same body and both must succeed, so a client that missed the first
    // reply gets the same answer on retry.
    EXPECT_EQ(Data(Post("/redeem/redeem", application)), nullptr);
    EXPECT_EQ(Data(Post("/redeem/redeem", application)), nullptr);
    const auto stored = service->Lottery().Redemptions();
    ASSERT_EQ(stored.size(), 1u);
    // The store keeps the application as JSON text, so it is parsed to check that the members came
    // through unchanged.
    const auto json = nlohmann::ordered_json::parse(stored[0]);
    EXPECT_EQ(json["ReceivingAccount"], "a@b.c");
    EXPECT_EQ(json["RedeemMethod"], 1);
    EXPECT_EQ(json["Rank"], 2);
}

// The schedule on the service's own clock, without waiting for it: the store is given the time.
TEST(LotterySchedule, PeriodsAreDrawnWhenTheyEndAndTheSameSeedDrawsTheSameWinners) {
    // Whole weeks are added to the anchor, so the weekday stays that of the anchor and the weekly
    // period starts exactly here.
    const int64_t monday = LotterySchedule::kAnchorMs + 417 * 7 * LotterySchedule::kDayMs;  // 1978-01-02
    // Lies inside the fourth day, so the daily period must run from day 3 to day 4 and the weekly
    // one from day 0 to day 7.
    const int64_t now = monday + 3 * LotterySchedule::kDayMs + 5 * 3600 * 1000;             // Thursday 05:00
    // Builds a new store for each call and returns the names of the three newest daily winners.
    // With the same clock and tickets each time, the seed is the only input that varies.
    const auto drawWith = [&](uint64_t seed) {
        LotteryRules rules;
        rules.seed = seed;
        rules.simulatedEntries = 20;
        LotteryStore store("", rules, nullptr, now);
        const auto periods = store.CurrentPeriods(now);
        EXPECT_EQ(periods[0].beginMs, monday + 3 * LotterySchedule::kDayMs);
        EXPECT_EQ(periods[0].endMs, monday + 4 * LotterySchedule::kDayMs);
        EXPECT_EQ(periods[1].beginMs, monday);
        EXPECT_EQ(periods[1].endMs, monday + 7 * LotterySchedule::kDayMs);
        // Five numbers from one account compete with the 20 simulated entries, so winning is not
        // certain here, unlike in the tests without rivals.
        for (int index = 0; index < 5; ++index) {
            EXPECT_FALSE(store.TakeNumber(periods[0].id, "acc", "buy", now).number.empty());
        }
        // One millisecond before the end there must be no win yet. This call has to precede the
        // next one, whose later time lets the draw happen.
        EXPECT_TRUE(store.UnclaimedWinsOf("acc", periods[0].endMs - 1).empty()) << "not drawn before its end";
        const auto after = store.Winners(0, 3, periods[0].endMs);
        EXPECT_EQ(after.size(), 3u);
        EXPECT_EQ(after[0].lottery, "daily");
        // Periods meet without a gap: the end instant of one is the start of the next.
        EXPECT_EQ(store.CurrentPeriods(periods[0].endMs)[0].beginMs, periods[0].endMs);
        std::vector<std::string> names;
        for (const auto& win : after) {
            names.push_back(win.name);
        }
        return names;
    };
    EXPECT_EQ(drawWith(7), drawWith(7));
    std::set<std::vector<std::string>> outcomes;
    // Two seeds could happen to pick the same three names, so six are tried and a single differing
    // result is enough.
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        outcomes.insert(drawWith(seed));
    }
    EXPECT_GT(outcomes.size(), 1u) << "the seed decides the winners";
}

}  // namespace
}  // namespace lumbra::server::test
