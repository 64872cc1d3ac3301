/*
 * Signs requests in place and sends them over loopback to a running reference service, whose
 * status and body are the verdict. The fixture gives each test its own service and a signer
 * holding the same credentials. Request builds an unsigned request, PrepareRequest stamps it and
 * Send passes it on, so an edit made between the last two steps must be refused.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "service/session/ServiceClock.h"
#include "service/signing/QuorexSignatureHttpRequestHandler.h"
#include "service/support/ReferenceServiceFixture.h"

namespace QuorexCloud {
namespace {

// Sends a request exactly as signed, over a bare HTTP client, so that what the reference
// service checks is this signer's output and nothing else of ours.
httplib::Result Send(const lumbra::server::ReferenceService& service, const HttpRequest& request) {
    httplib::Client client("127.0.0.1", service.Port());
    httplib::Headers headers;
    for (const auto& [name, value] : request.Options.Headers) {
        // Headers is a multimap, so a Content-Type copied here would go out twice: Post adds it
        // from its own argument, and the GET path adds it below.
        if (name != "Content-Type") {
            headers.emplace(name, value);
        }
    }
    const std::string path = request.Url.substr(service.BaseUrl().size() - 1);
    if (request.Method == "POST") {
        return client.Post(path, headers, *request.Body, request.Options.ContentType);
    }
    headers.emplace("Content-Type", request.Options.ContentType);
    return client.Get(path, headers);
}

HttpRequest Request(const lumbra::server::ReferenceService& service, std::string method, std::string endpoint,
                    std::optional<std::string> body = std::nullopt) {
    HttpRequest request;
    request.Method = std::move(method);
    request.Url = service.BaseUrl() + endpoint;
    request.Body = std::move(body);
    return request;
}

class SignedByService : public ::testing::Test {
  protected:
    std::unique_ptr<lumbra::server::ReferenceService> service = StartReferenceService();
    // No nonce source is passed, so the signer makes a fresh nonce for each PrepareRequest.
    QuorexSignatureHttpRequestHandler signer{TestCredentials::AppId, TestCredentials::AppKey, "0.0.6",
                                             TestCredentials::SigningPrefix,
                                             [] { return ServiceClock::UtcNowMilliseconds(); }};
};

TEST_F(SignedByService, TheServiceAcceptsSignedGetsAndPosts) {
    const std::string bind =
        R"({"AccountId":null,"Type":"Device","AppId":"Others","UserId":"dev-1","UserId2":null,"Token":null,)"
        R"("RefreshToken":null,"BoundDevice":"Others","DeviceId":"dev-1","UserName":null,"UserHeader":null,)"
        R"("UserEmail":null,"OriginalMessage":null})";
    HttpRequest requests[] = {
        Request(*service, "GET", std::string("application/config?appId=") + TestCredentials::AppId),
        Request(*service, "GET",
                std::string("application/config?appId=") + TestCredentials::AppId +
                    "&abGroups=%5B%7B%22Name%22%3A%22ButtonColor%22%2C%22Value%22%3A%22red%22%7D%5D"),
        Request(*service, "POST", "thirdPartyUser/bind", bind),
    };
    for (HttpRequest& request : requests) {
        SCOPED_TRACE(request.Url);
        signer.PrepareRequest(request);
        const httplib::Result reply = Send(*service, request);
        ASSERT_TRUE(reply) << httplib::to_string(reply.error());
        EXPECT_EQ(reply->status, 200) << reply->body;
        EXPECT_TRUE(nlohmann::json::parse(reply->body).value("IsSuccessful", false)) << reply->body;
    }
}

TEST_F(SignedByService, TheServiceRefusesWhatTheSignatureDoesNotCover) {
    const struct {
        const char* name;
        std::function<void(HttpRequest&)> tamper;
    } cases[] = {
        // One minute later: well inside the service's time window, so only the signature can
        // refuse it.
        {"changed time stamp",
         [](HttpRequest& r) {
             const std::int64_t signedAt = std::stoll(*r.Options.Headers.Find("X-Quorex-Timestamp"));
             r.Options.Headers.Set("X-Quorex-Timestamp", std::to_string(signedAt + 60 * 1000));
         }},
        {"changed query", [](HttpRequest& r) { r.Url += "&extra=1"; }},
        {"changed signature",
         [](HttpRequest& r) { r.Options.Headers.Set("X-Quorex-Signature", std::string(64, '0')); }},
    };
    // Every case signs a new request, so a refusal can't come from a nonce the service has already
    // seen.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request =
            Request(*service, "GET", std::string("application/config?appId=") + TestCredentials::AppId);
        signer.PrepareRequest(request);
        // The edit has to follow PrepareRequest; made earlier, it would simply be signed along
        // with the rest.
        c.tamper(request);
        const httplib::Result reply = Send(*service, request);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 401) << reply->body;
        // Status 401 alone is not enough, as a replayed request gets it too; the message ties the
        // refusal to the signature.
        EXPECT_NE(reply->body.find("signature does not match"), std::string::npos) << reply->body;
    }
}

TEST_F(SignedByService, AReplayedRequestIsRefused) {
    HttpRequest request =
        Request(*service, "GET", std::string("application/config?appId=") + TestCredentials::AppId);
    // Signed once and sent twice, so both sends carry the same nonce, time stamp and signature.
    // The first must pass to show that only the repetition is refused.
    signer.PrepareRequest(request);
    EXPECT_EQ(Send(*service, request)->status, 200);
    EXPECT_EQ(Send(*service, request)->status, 401);
}

}  // namespace
}  // namespace QuorexCloud
