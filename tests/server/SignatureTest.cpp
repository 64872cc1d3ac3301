/*
 * Checks how the service verifies signatures, by sending it good and altered requests and
 * comparing status, envelope and message. Requests start from Input, which supplies a current time
 * stamp and a new nonce, and go through SignedRequest. A change made before signing alters what
 * the signature covers, while one made afterwards makes the sent request differ from the signed
 * one. SetUp starts a service with its own database for each test.
 */
#include "server/ServiceFixture.h"

#include <functional>

namespace lumbra::server::test {
namespace {

class SignatureTest : public ServiceTest {
  protected:
    void SetUp() override { StartService(); }
};

TEST_F(SignatureTest, GoodRequestIsAnsweredInTheEnvelope) {
    const int64_t before = NowMs();
    const Reply reply = Get("/application/config?appId=" + std::string(kAppId));
    ASSERT_EQ(reply.status, 200) << reply.body;
    ASSERT_TRUE(reply.json.is_object());
    // ordered_json keeps the members in the order they were sent, so the comparison below checks
    // their order as well as their names.
    std::vector<std::string> members;
    for (const auto& [name, value] : reply.json.items()) {
        members.push_back(name);
    }
    EXPECT_EQ(members, (std::vector<std::string>{"Code", "IsSuccessful", "Message", "Timestamp", "Data"}));
    EXPECT_EQ(reply.json["Code"], 200);
    EXPECT_EQ(reply.json["IsSuccessful"], true);
    // The service runs in this process and so on the same clock, which lets its time stamp be
    // bracketed by two readings taken here.
    EXPECT_GE(reply.json["Timestamp"].get<int64_t>(), before);
    EXPECT_LE(reply.json["Timestamp"].get<int64_t>(), NowMs());
    EXPECT_EQ(reply.json["Data"]["Id"], 7);
}

// Each case signs a valid request, then changes what is sent (or how it was signed).
struct Tampering {
    const char* name;
    // Either function may be null, and that step is then skipped.
    std::function<void(SigningInput&)> beforeSigning;
    std::function<void(httplib::Request&)> afterSigning;
    // Text that the reply's Message must contain.
    const char* reason;
};

TEST_F(SignatureTest, TamperedOrBadlySignedRequestsAreRefusedWith401) {
    // The accepted window is 5 minutes, or 300000 ms, to either side, and the two time stamp cases
    // go 2000 ms beyond it. For the one ahead, that margin must also outlast the time until the
    // service checks it, because the stamp comes closer to the present as time passes.
    const std::vector<Tampering> cases = {
        {"body changed", nullptr,
         [](httplib::Request& r) { r.body = R"({"Type":"Device","UserId":"other"})"; },
         "signature does not match"},
        {"query value changed", nullptr,
         [](httplib::Request& r) { r.path.replace(r.path.find("Facebook"), 8, "Google"); },
         "signature does not match"},
        {"signed header changed", nullptr,
         [](httplib::Request& r) {
             // Headers are a multimap, so emplace alone would send the header twice instead of
             // changing it.
             r.headers.erase("X-Quorex-Version");
             r.headers.emplace("X-Quorex-Version", "9.9.9");
         },
         "signature does not match"},
        {"content type changed", nullptr,
         [](httplib::Request& r) {
             r.headers.erase("Content-Type");
             r.headers.emplace("Content-Type", "text/plain");
         },
         "signature does not match"},
        {"signed for another host", [](SigningInput& in) { in.host = "example.com"; }, nullptr,
         "signature does not match"},
        {"path changed", nullptr, [](httplib::Request& r) { r.path = "/thirdPartyUser/bind?x=1"; },
         "signature does not match"},
        {"wrong key", [](SigningInput& in) { in.appKey = "ffffffffffffffffffffffffffffffff"; }, nullptr,
         "signature does not match"},
        {"wrong prefix", [](SigningInput& in) { in.prefix = "ABCDEF"; }, nullptr, "signature does not match"},
        {"time stamp too old", [](SigningInput& in) { in.timestampMs = NowMs() - 5 * 60 * 1000 - 2000; },
         nullptr, "outside the accepted window"},
        {"time stamp too far ahead",
         [](SigningInput& in) { in.timestampMs = NowMs() + 5 * 60 * 1000 + 2000; }, nullptr,
         "outside the accepted window"},
        {"time stamp not a number", nullptr,
         [](httplib::Request& r) {
             r.headers.erase("X-Quorex-Timestamp");
             r.headers.emplace("X-Quorex-Timestamp", "12ab");
         },
         "X-Quorex-Timestamp"},
        {"other application", [](SigningInput& in) { in.appId = "42"; }, nullptr, "unknown application id"},
        {"no signature", nullptr, [](httplib::Request& r) { r.headers.erase("X-Quorex-Signature"); },
         "X-Quorex-Signature"},
        {"no nonce", nullptr, [](httplib::Request& r) { r.headers.erase("X-Quorex-Nonce"); },
         "X-Quorex-Nonce"},
        {"signature sent twice", nullptr,
         [](httplib::Request& r) { r.headers.emplace("X-Quorex-Signature", std::string(64, '0')); },
         "X-Quorex-Signature"},
        {"parameter named twice", [](SigningInput& in) { in.target += "&accountId=2"; }, nullptr, "twice"},
    };
    for (const Tampering& tampering : cases) {
        SCOPED_TRACE(tampering.name);
        SigningInput input = Input("GET", "/thirdPartyUser/isBound?accountId=1&thirdParty=Facebook");
        // The other cases use a GET without a body, so this one needs a POST whose signed body can
        // be swapped. The name is compared through std::string because == on two char pointers
        // would compare addresses.
        if (tampering.name == std::string("body changed")) {
            input = Input("POST", "/thirdPartyUser/bind", R"({"Type":"Device","UserId":"dev"})");
        }
        if (tampering.beforeSigning) {
            tampering.beforeSigning(input);
        }
        httplib::Request request = SignedRequest(input);
        if (tampering.afterSigning) {
            tampering.afterSigning(request);
        }
        const Reply reply = Send(request);
        EXPECT_EQ(reply.status, 401) << reply.body;
        ASSERT_TRUE(reply.json.is_object()) << reply.body;
        EXPECT_EQ(reply.json["Code"], 401);
        EXPECT_EQ(reply.json["IsSuccessful"], false);
        // All the cases answer 401, so only the message shows that the intended check refused the
        // request and not another one.
        EXPECT_NE(reply.json["Message"].get<std::string>().find(tampering.reason), std::string::npos)
            << reply.json["Message"];
    }
}

TEST_F(SignatureTest, ReplayedNonceIsRefusedEvenWithAValidSignature) {
    // The same request object is sent twice, so the second differs from the accepted first in
    // nothing, nonce and signature included.
    const httplib::Request request =
        SignedRequest(Input("GET", "/application/config?appId=" + std::string(kAppId)));
    EXPECT_EQ(Send(request).status, 200);
    const Reply replay = Send(request);
    EXPECT_EQ(replay.status, 401);
    EXPECT_NE(replay.body.find("replay"), std::string::npos) << replay.body;
}

TEST_F(SignatureTest, RequestsWithinTheWindowAndWithFoldedHeadersAreAccepted) {
    SigningInput old = Input("GET", "/application/config?appId=" + std::string(kAppId));
    // 4 minutes lie within the window of 5 and leave a slow machine a minute to spare.
    old.timestampMs = NowMs() - 4 * 60 * 1000;
    EXPECT_EQ(Send(old).status, 200);

    SigningInput ahead = Input("GET", "/application/config?appId=" + std::string(kAppId));
    ahead.timestampMs = NowMs() + 4 * 60 * 1000;
    EXPECT_EQ(Send(ahead).status, 200);

    // Signed with the run of blanks folded; sent as is.
    SigningInput spaced = Input("GET", "/application/config?appId=" + std::string(kAppId));
    spaced.version = "0.0.6 \t  beta";
    EXPECT_EQ(Send(spaced).status, 200);

    // A header outside the signed set does not take part.
    httplib::Request extra = SignedRequest(Input("GET", "/application/config?appId=" + std::string(kAppId)));
    extra.headers.emplace("X-Trace", "anything");
    EXPECT_EQ(Send(extra).status, 200);
}

TEST_F(SignatureTest, TheHostIsComparedWithoutRegardToCase) {
    // A client given the address http://LocalHost:PORT/ sends that host as written but signs it
    // lower-cased.
    SigningInput input = Input("GET", "/application/config?appId=" + std::string(kAppId));
    input.host = "localhost";
    httplib::Request request = SignedRequest(input);
    // Added after signing, so that the host sent differs in case from the one signed.
    request.headers.emplace("Host", "LocalHost:" + std::to_string(service->Port()));
    const Reply reply = Send(request);
    EXPECT_EQ(reply.status, 200) << reply.body;

    // The case is folded, nothing else: another host is still refused.
    SigningInput other = Input("GET", "/application/config?appId=" + std::string(kAppId));
    other.host = "localhost";
    httplib::Request elsewhere = SignedRequest(other);
    // This host begins with the signed one, so comparing only the beginning would wrongly accept
    // it.
    elsewhere.headers.emplace("Host", "LocalHost.example:" + std::to_string(service->Port()));
    EXPECT_EQ(Send(elsewhere).status, 401);
}

TEST_F(SignatureTest, QueryAndPathAreVerifiedAsTheyWereSentNotDecoded) {
    // Sorted by name in the signature, sent in another order, percent-escapes kept as they are.
    const Reply config = Get("/application/config?abGroups=%5B%5D&appId=" + std::string(kAppId));
    // The escapes stand for "[]". Verifying the decoded text would give another signature and a
    // 401.
    EXPECT_EQ(config.status, 200) << config.body;

    // An escaped path is signed with its "%" escaped again; it passes the check and then meets
    // no endpoint.
    const Reply unknown = Get("/no%20such/path");
    // 404 instead of 401 shows that the signature was accepted and only the lookup of the endpoint
    // failed.
    EXPECT_EQ(unknown.status, 404) << unknown.body;
    EXPECT_EQ(unknown.json["Code"], 404);
    // The message shows the path decoded, with a blank for "%20", although the check used the
    // escaped form.
    EXPECT_EQ(unknown.json["Message"], "no endpoint no such/path") << unknown.body;
}

TEST_F(SignatureTest, NonceMemoryIsBoundedAndRefusesRatherThanForgets) {
    ServiceSettings settings = WithDatabase(TestSettings());
    // The first three requests fill the memory. Dropping an old nonce to admit a fourth would let
    // the request that used it be replayed while its time stamp is still accepted, so the service
    // has to answer 503.
    settings.nonceCapacity = 3;
    StartService(settings);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Get("/application/config?appId=" + std::string(kAppId)).status, 200);
    }
    EXPECT_EQ(Get("/application/config?appId=" + std::string(kAppId)).status, 503);
    // Still 3, so the refused request neither added its nonce nor pushed out another.
    EXPECT_EQ(service->RememberedNonces(), 3u);
}

}  // namespace
}  // namespace lumbra::server::test
