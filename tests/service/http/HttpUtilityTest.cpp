/*
 * Checks how HttpUtility turns replies, faults and refusals into envelopes with a code, a success
 * flag and a message, and what it logs on the way. Faults come from a reference service told to
 * misbehave; exact replies come from a canned server that also records what it was sent. Wire
 * joins the world, the web client and the utility, and its Await drives them until a task is done.
 * Requests are unsigned unless a test calls Sign first.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "service/http/EngineWebRequestHttpClient.h"
#include "service/http/HttpUtility.h"
#include "service/model/AccountBindingDtos.h"
#include "service/model/QuorexCoreConfig.h"
#include "service/session/ServiceClock.h"
#include "service/signing/QuorexSignatureHttpRequestHandler.h"
#include "service/support/CannedHttpServer.h"
#include "service/support/ReferenceServiceFixture.h"

namespace QuorexCloud {
namespace {

using lumbra::server::FaultSpec;

// The order of the members matters: the client is built on web, and http on the client, so each
// must be declared after what it uses.
struct Wire {
    engine::World world;
    engine::WebClient web;
    std::shared_ptr<EngineWebRequestHttpClient> client;
    HttpUtility http;

    // The default time-out of one second keeps the failure cases short and lies well under the
    // 2500 ms delay used below.
    explicit Wire(int timeoutSeconds = 1)
        : client(std::make_shared<EngineWebRequestHttpClient>(
              web, std::vector<std::shared_ptr<IHttpRequestHandler>>{}, Options(timeoutSeconds))),
          http(client) {}

    static HttpRequestOptions Options(int timeoutSeconds) {
        HttpRequestOptions options;
        options.Timeout = timeoutSeconds;
        return options;
    }
    // The clock is handed over as a function, so the time can be read whenever the handler asks
    // for it and is not fixed at this call.
    void Sign() {
        http.AddHttpRequestHandler(std::make_shared<QuorexSignatureHttpRequestHandler>(
            TestCredentials::AppId, TestCredentials::AppKey, "0.0.6", TestCredentials::SigningPrefix,
            [] { return ServiceClock::UtcNowMilliseconds(); }));
    }
    // The calling thread does the pumping and stepping itself, so a task that needs either can
    // progress only inside this loop. The check is an EXPECT because a fatal ASSERT cannot be used
    // in a function that returns a value.
    template <class T>
    T Await(engine::Task<T> task) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!task.IsCompleted() && std::chrono::steady_clock::now() < deadline) {
            web.Pump();
            world.Step(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        EXPECT_TRUE(task.IsCompleted()) << "no reply within 20 s";
        return task.Result();
    }
};

TEST(HttpUtility, ServiceFaultsBecomeFailedEnvelopesThatAreLogged) {
    auto service = StartReferenceService();
    // An HTTP error keeps its status as the code. Where no usable envelope arrives, whether the
    // body is bad, the time runs out or the connection drops, the code is -1. Each lambda runs at
    // once and changes one field of a default fault.
    const struct {
        const char* name;
        FaultSpec fault;
        int code;
    } cases[] = {
        {"answering 500",
         [] {
             FaultSpec f;
             f.status = 500;
             return f;
         }(),
         500},
        {"garbage body",
         [] {
             FaultSpec f;
             f.body = FaultSpec::Body::Garbage;
             return f;
         }(),
         -1},
        {"empty body",
         [] {
             FaultSpec f;
             f.body = FaultSpec::Body::Empty;
             return f;
         }(),
         -1},
        {"slow past the time-out",
         [] {
             FaultSpec f;
             f.delay = std::chrono::milliseconds(2500);
             return f;
         }(),
         -1},
        {"dropped connection",
         [] {
             FaultSpec f;
             f.dropConnection = true;
             return f;
         }(),
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The service is shared by all the cases, so the previous fault is cleared before the next
        // is set.
        service->ClearFaults();
        service->SetFault("application/config", c.fault);
        Wire wire;
        wire.Sign();
        // A new capture for each case keeps an error logged by one from satisfying the check of
        // the next.
        engine::ScopedLogCapture log;
        const auto reply = wire.Await(wire.http.Get<QuorexCoreConfig>(
            service->BaseUrl() + "application/config?appId=" + TestCredentials::AppId));
        EXPECT_EQ(reply.Code, c.code);
        EXPECT_FALSE(reply.IsSuccessful);
        EXPECT_FALSE(reply.Message.empty());
        bool loggedError = false;
        for (const auto& line : log.Lines()) {
            loggedError |= line.level == engine::LogLevel::Error;
        }
        EXPECT_TRUE(loggedError);
    }
}

TEST(HttpUtility, AServiceThatIsDownGivesCodeMinusOne) {
    std::string baseUrl;
    {
        // The service ends with this block. Its address is copied out first, leaving a well-formed
        // URL at which it no longer listens.
        auto service = StartReferenceService();
        baseUrl = service->BaseUrl();
    }
    Wire wire;
    wire.Sign();
    const auto reply = wire.Await(wire.http.Post<ThirdPartyBindResponseInfo>(baseUrl + "thirdPartyUser/bind",
                                                                             ThirdPartyBindRequestInfo{}));
    EXPECT_EQ(reply.Code, -1);
    EXPECT_FALSE(reply.IsSuccessful);
    EXPECT_FALSE(reply.Message.empty());
}

TEST(HttpUtility, ARequestTheSignerRefusesFailsWithoutBeingSent) {
    CannedHttpServer server;
    Wire wire;
    wire.Sign();
    engine::ScopedLogCapture log;
    // The name "a" appears twice in the query, which the signer refuses. The empty request list at
    // the end shows that the failure came before anything reached the server.
    const auto reply = wire.Await(wire.http.Get<QuorexCoreConfig>(server.BaseUrl() + "q?a=1&a=2"));
    EXPECT_EQ(reply.Code, -1);
    EXPECT_NE(reply.Message.find("twice"), std::string::npos) << reply.Message;
    EXPECT_TRUE(log.Contains("twice"));
    EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpUtility, ARefusedSignatureIsSaidOnceUntilARequestIsAcceptedAgain) {
    CannedHttpServer server;
    // No signer is added: the canned server answers 401 whatever it receives, so only the handling
    // of the refusal is under test.
    Wire wire;
    engine::ScopedLogCapture log;
    // Counts over the whole capture, so the totals below add up: one after three refusals, then
    // two after an accepted request and another refusal.
    const auto refusals = [&] {
        int count = 0;
        for (const auto& line : log.Lines()) {
            count += line.text == "the service refuses our signature: check appKey/signingPrefix";
        }
        return count;
    };
    const auto get = [&] { return wire.Await(wire.http.Get<QuorexCoreConfig>(server.BaseUrl() + "config")); };

    server.Reply(401, R"({"Code":401,"IsSuccessful":false,"Message":"signature does not match"})");
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(get().Code, 401);
    }
    EXPECT_EQ(refusals(), 1) << "retries do not repeat it";

    server.Reply(200, R"({"Code":200,"IsSuccessful":true,"Message":null,"Timestamp":0,"Data":{}})");
    EXPECT_TRUE(get().IsSuccessful);
    // This body has no Code field, so the 401 seen by the caller comes from the HTTP status.
    server.Reply(401, "{}");
    EXPECT_EQ(get().Code, 401);
    EXPECT_EQ(refusals(), 2) << "a refusal after an accepted request is news again";
}

TEST(HttpUtility, SuccessCodesReadAs200AndErrorRepliesKeepTheTransportText) {
    CannedHttpServer server;
    Wire wire;
    // Neither the status 201 nor the Code 0 in the body reaches the caller; a successful reply
    // reads as 200.
    server.Reply(
        201, R"({"Code":0,"IsSuccessful":true,"Message":"created","Timestamp":5,"Data":{"AccountId":"a"}})");
    const auto created = wire.Await(wire.http.Get<ThirdPartyBindResponseInfo>(server.BaseUrl() + "x"));
    EXPECT_EQ(created.Code, 200);
    EXPECT_TRUE(created.IsSuccessful);
    EXPECT_EQ(created.Data.AccountId, "a");

    // The body claims success, but the HTTP status decides: the envelope is marked as failed and
    // the body's message is not used.
    server.Reply(500, R"({"Code":500,"IsSuccessful":true,"Message":"from the body"})");
    const auto failed = wire.Await(wire.http.Get<ThirdPartyBindResponseInfo>(server.BaseUrl() + "x"));
    EXPECT_EQ(failed.Code, 500);
    EXPECT_FALSE(failed.IsSuccessful);
    EXPECT_NE(failed.Message, "from the body");
    EXPECT_FALSE(failed.Message.empty());

    // All are sent with status 200, so the -1 comes from the body alone. The last one is valid
    // JSON whose success flag has the wrong type.
    const char* notEnvelopes[] = {"", "not json", "[1,2]", "null", R"({"IsSuccessful":"yes"})"};
    for (const char* body : notEnvelopes) {
        SCOPED_TRACE(body);
        server.Reply(200, body);
        const auto reply = wire.Await(wire.http.Get<ThirdPartyBindResponseInfo>(server.BaseUrl() + "x"));
        EXPECT_EQ(reply.Code, -1);
        EXPECT_FALSE(reply.IsSuccessful);
    }
}

TEST(HttpUtility, BodiesGoOnlyWithPostsAndPutsAndTheContentTypeDefaultsToJson) {
    CannedHttpServer server;
    Wire wire;
    // The calls below go to the client directly, since it takes the method and body as arguments.
    // Only the recorded requests matter; the replies are thrown away.
    server.Reply(200, "{}");
    (void)wire.Await(wire.client->Request("GET", server.BaseUrl() + "get", std::string("ignored"), {}));
    (void)wire.Await(wire.client->Request("POST", server.BaseUrl() + "empty", std::string(), {}));
    HttpHeaders extra;
    extra.Set("X-Extra", "1");
    (void)wire.Await(wire.client->Request("PUT", server.BaseUrl() + "put", std::string("{\"a\":1}"), extra));
    // Each request was awaited before the next was sent, so the indexes follow the order of the
    // calls.
    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].body, "");
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].body, "");
    EXPECT_EQ(seen[2].method, "PUT");
    EXPECT_EQ(seen[2].body, "{\"a\":1}");
    EXPECT_EQ(seen[2].headers.find("X-Extra")->second, "1");
    // The default type is there even on the GET without a body, and on the PUT whose extra headers
    // name no type.
    for (const auto& request : seen) {
        EXPECT_EQ(request.headers.find("Content-Type")->second, "application/json") << request.path;
    }
}

}  // namespace
}  // namespace QuorexCloud
