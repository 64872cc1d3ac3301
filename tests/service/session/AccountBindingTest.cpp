/*
 * Tests binding a social identity to an account when the session may not have one yet.
 * ThirdPartyBind first binds the device to obtain an account id, then binds the social identity to
 * that id; a failure comes back as a reply and a log line. Each test steps a ServiceRun until the
 * returned task completes, against either the reference service or canned replies.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "service/support/CannedHttpServer.h"
#include "service/support/ServiceRun.h"

namespace QuorexCloud {
namespace {

// Steps the run until the task completes, for at most 10 seconds. It uses EXPECT because ASSERT
// macros need a function that returns void.
template <class T>
T Await(ServiceRun& run, engine::Task<T> task) {
    EXPECT_TRUE(run.StepUntil([&] { return task.IsCompleted(); }, 10.0));
    return task.Result();
}

TEST(AccountBinding, ASocialIdentityBeforeAnyRecordBindsTheDeviceFirst) {
    auto service = StartReferenceService();
    DeviceFolder folder;
    ServiceRun run(folder, service->BaseUrl(), "device-A");
    // The start-up's own device binding fails once, so the session runs without a record.
    lumbra::server::FaultSpec once;
    once.status = 503;
    // The fault is used up by the start-up's own attempt, so the device binding made inside
    // ThirdPartyBind gets through.
    once.times = 1;
    service->SetFault("thirdPartyUser/bind", once);
    engine::ScopedLogCapture log;
    run.StartInit(R"({"ControlDataVersion":1})");
    // The retry line shows that the start-up attempt has failed; only then is the session known to
    // be without an account.
    ASSERT_TRUE(run.StepUntil([&] { return log.Contains("Init method retry, times:$1"); }, 5.0));
    ASSERT_TRUE(run.Session().QuorexId().empty());

    const auto reply = Await(run, run.Session().ThirdPartyBind("Facebook", "fb-app", "fb-user-1"));
    EXPECT_EQ(reply.Code, 200);
    EXPECT_TRUE(reply.IsSuccessful) << reply.Message;
    EXPECT_FALSE(run.Session().QuorexId().empty()) << "the device binding gave the account";
    EXPECT_EQ(reply.Data.AccountId, run.Session().QuorexId());
    EXPECT_TRUE(Await(run, run.Session().IsBound("Facebook")));
    EXPECT_FALSE(Await(run, run.Session().IsBound("Google")));
}

TEST(AccountBinding, TheDevicePreBindingNamesThePlatformNotTheSocialApp) {
    CannedHttpServer server;
    // The same reply serves both requests, and its acc-9 must reappear as the AccountId of the
    // second.
    server.Reply(200, R"({"Code":200,"IsSuccessful":true,"Message":null,"Timestamp":0,)"
                      R"("Data":{"AccountId":"acc-9"}})");
    DeviceFolder folder;
    ServiceRun run(folder, server.BaseUrl(), "device-A");
    const auto reply = Await(run, run.Session().ThirdPartyBind("Facebook", "fb-app", "fb-user-1"));
    EXPECT_TRUE(reply.IsSuccessful);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/thirdPartyUser/bind");
    // Compared as raw text, so field order and explicit nulls count too. AccountId is null because
    // no account is known yet.
    EXPECT_EQ(requests[0].body,
              R"({"AccountId":null,"Type":"Device","AppId":"Others","UserId":"device-A","UserId2":null,)"
              R"("Token":null,"RefreshToken":null,"BoundDevice":"Others","DeviceId":"device-A",)"
              R"("UserName":null,"UserHeader":null,"UserEmail":null,"OriginalMessage":null})");
    EXPECT_EQ(requests[1].body,
              R"({"AccountId":"acc-9","Type":"Facebook","AppId":"fb-app","UserId":"fb-user-1",)"
              R"("UserId2":null,"Token":null,"RefreshToken":null,"BoundDevice":"Others",)"
              R"("DeviceId":"device-A","UserName":null,"UserHeader":null,"UserEmail":null,)"
              R"("OriginalMessage":null})");
}

TEST(AccountBinding, FailuresAreLoggedAndAnsweredNotThrown) {
    auto service = StartReferenceService();
    DeviceFolder folder;
    ServiceRun run(folder, service->BaseUrl(), "device-A");
    lumbra::server::FaultSpec failing;
    failing.status = 500;
    // The fault covers all paths and has no repeat limit set, so the device binding inside
    // ThirdPartyBind fails as well.
    service->SetFault("*", failing);
    engine::ScopedLogCapture log;
    run.StartInit(R"({"ControlDataVersion":1})");
    ASSERT_TRUE(run.StepUntil([&] { return log.Contains("Init method retry, times:$1"); }, 5.0));
    const auto reply = Await(run, run.Session().ThirdPartyBind("Facebook", "fb-app", "fb-user-1"));
    EXPECT_EQ(reply.Code, 500);
    EXPECT_FALSE(reply.IsSuccessful);
    EXPECT_TRUE(log.Contains("third party bind error, response code:500,error message:"));
    EXPECT_TRUE(run.Session().QuorexId().empty());
    // With the service still failing, the query answers false instead of throwing.
    EXPECT_FALSE(Await(run, run.Session().IsBound("Facebook")));
}

}  // namespace
}  // namespace QuorexCloud
