/*
 * Checks the faults that the service can be told to show, such as error replies, broken bodies,
 * delays and dropped connections. Tests set them directly with SetFault or over HTTP through
 * Control, then send ordinary requests with Config or BindDevice to see the effect. Faults need
 * allowFaults, which SetUp turns on. The last test calls the control handler without a running
 * service, so it can claim any caller's address.
 */
#include "server/ControlEndpoint.h"
#include "server/ServiceFixture.h"

namespace lumbra::server::test {
namespace {

class FaultsTest : public ServiceTest {
  protected:
    void SetUp() override {
        ServiceSettings settings = WithDatabase(TestSettings());
        settings.allowFaults = true;
        StartService(settings);
    }

    Reply Config() { return Get("/application/config?appId=" + std::string(kAppId)); }

    // The request is sent without signature headers, which the control path accepts while the
    // game's calls answer 401. A null body stands for an empty one, as DELETE needs.
    Reply Control(const std::string& method, const nlohmann::json& body) {
        httplib::Request request;
        request.method = method;
        request.path = "/__control/faults";
        request.body = body.is_null() ? "" : body.dump();
        return Send(request);
    }
};

TEST_F(FaultsTest, EachFaultShowsOnItsPathOnly) {
    service->SetFault("application/config", FaultSpec{.status = 500});
    const Reply failed = Config();
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.json["IsSuccessful"], false);
    // A call on another path still works while the fault is set.
    EXPECT_FALSE(BindDevice("device").empty());

    // Setting a fault on the same path replaces the earlier one: the status is 200 again and just
    // the body is broken.
    service->SetFault("application/config", FaultSpec{.body = FaultSpec::Body::Garbage});
    const Reply garbage = Config();
    EXPECT_EQ(garbage.status, 200);
    EXPECT_FALSE(garbage.body.empty());
    EXPECT_TRUE(garbage.json.is_null()) << garbage.body;

    service->SetFault("application/config", FaultSpec{.body = FaultSpec::Body::Empty});
    const Reply empty = Config();
    EXPECT_EQ(empty.status, 200);
    EXPECT_EQ(empty.body, "");

    service->SetFault("application/config", FaultSpec{.dropConnection = true});
    // The status is -1 when no HTTP reply arrived at all.
    EXPECT_EQ(Config().status, -1);

    service->ClearFaults();
    EXPECT_EQ(Config().status, 200);
}

TEST_F(FaultsTest, ADelayOutlastsAClientsTimeOutAndThenTheRequestIsHandled) {
    // The path "*" covers whatever is asked next. The delay of 1500 ms is well above the client's
    // limit of 200 ms, so the client gives up first with a read error.
    service->SetFault("*", FaultSpec{.delay = std::chrono::milliseconds(1500), .times = 1});
    httplib::Client client("127.0.0.1", service->Port());
    client.set_read_timeout(std::chrono::milliseconds(200));
    const auto timedOut =
        client.send(SignedRequest(Input("GET", "/application/config?appId=" + std::string(kAppId))));
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(timedOut.error(), httplib::Error::Read);
    // The fault was for one request only.
    EXPECT_EQ(Config().status, 200);
}

TEST_F(FaultsTest, ARequestThatFailsTheSignatureCheckLeavesTheFaultForTheNext) {
    service->SetFault("application/config", FaultSpec{.status = 503, .times = 1});
    auto forged = SignedRequest(Input("GET", "/application/config?appId=" + std::string(kAppId)));
    // Headers can hold several values under one name and set_header adds to them, so the real
    // signature has to be removed first.
    forged.headers.erase("X-Quorex-Signature");
    forged.set_header("X-Quorex-Signature", std::string(64, '0'));
    EXPECT_EQ(Send(forged).status, 401);
    httplib::Request bare;
    bare.method = "GET";
    bare.path = "/application/config";
    EXPECT_EQ(Send(bare).status, 401);
    // The fault was set for one request. The two refused requests did not use it up, so it shows
    // here and is gone on the next call.
    EXPECT_EQ(Config().status, 503);
    EXPECT_EQ(Config().status, 200);
}

TEST_F(FaultsTest, FaultsCountDownAndCanBeSetOverTheControlPath) {
    // The path is given without its leading slash. With "times" at 2, two binds fail with 503 and
    // the third is handled.
    Reply set = Control("POST", {{"path", "thirdPartyUser/bind"}, {"status", 503}, {"times", 2}});
    ASSERT_EQ(set.status, 200) << set.body;
    const nlohmann::json bind = {{"Type", "Device"}, {"UserId", "d"}};
    EXPECT_EQ(Post("/thirdPartyUser/bind", bind).status, 503);
    EXPECT_EQ(Post("/thirdPartyUser/bind", bind).status, 503);
    EXPECT_EQ(Post("/thirdPartyUser/bind", bind).status, 200);

    EXPECT_EQ(Control("POST", {{"path", "application/config"}, {"body", "garbage"}}).status, 200);
    EXPECT_TRUE(Config().json.is_null());
    EXPECT_EQ(Control("DELETE", nullptr).status, 200);
    EXPECT_EQ(Config().status, 200);

    // One rule is broken in each body: no path, a status outside the HTTP range, an unknown kind
    // of body, a count of zero and a negative delay.
    for (const nlohmann::json& bad :
         {nlohmann::json{{"status", 500}}, nlohmann::json{{"path", "x"}, {"status", 42}},
          nlohmann::json{{"path", "x"}, {"body", "loud"}}, nlohmann::json{{"path", "x"}, {"times", 0}},
          nlohmann::json{{"path", "x"}, {"delayMs", -1}}}) {
        EXPECT_EQ(Control("POST", bad).status, 400) << bad;
    }
}

TEST_F(FaultsTest, WithoutTheFlagThereAreNoFaultsAndNoControlPath) {
    // Replaces the service from SetUp with one that doesn't allow faults. Setting one in code
    // throws, and the control path answers 404, as if it did not exist.
    StartService(WithDatabase(TestSettings()));
    EXPECT_THROW(service->SetFault("application/config", FaultSpec{.status = 500}), FaultsDisabledError);
    EXPECT_EQ(Control("POST", {{"path", "application/config"}, {"status", 500}}).status, 404);
    EXPECT_EQ(Config().status, 200);
}

TEST(ControlEndpointTest, OnlyLoopbackCallersReachIt) {
    for (const char* address : {"127.0.0.1", "127.5.0.1", "::1", "::ffff:127.0.0.1"}) {
        EXPECT_TRUE(IsLoopbackAddress(address)) << address;
    }
    for (const char* address : {"10.0.0.1", "192.168.1.127", "::ffff:10.0.0.1", "", "1127.0.0.1"}) {
        EXPECT_FALSE(IsLoopbackAddress(address)) << address;
    }
    // Faults are enabled here, so the 404 can come from the caller's address alone. Take then
    // shows that no fault was stored, and the count of winners that no draw was run.
    FaultInjector faults(true);
    LotteryStore lottery("", LotteryRules{}, nullptr, 0);
    EXPECT_EQ(HandleControl("/__control/faults", "POST", "10.0.0.1", R"({"path":"x","status":500})", faults,
                            lottery, 0)
                  .httpStatus,
              404);
    EXPECT_FALSE(faults.Take("x"));
    EXPECT_EQ(HandleControl("/__control/draw", "POST", "10.0.0.1", R"({"name":"daily"})", faults, lottery, 0)
                  .httpStatus,
              404);
    EXPECT_EQ(lottery.Winners(0, 100, 0).size(), 27u) << "only the history made on a new database";
}

}  // namespace
}  // namespace lumbra::server::test
