/*
 * Checks how a session delivers the redeem applications saved in its folder, using a canned server
 * whose verdict each test chooses. The session loads the file when it is built, sends the
 * applications in passes once it has started, and drops those the server accepts from both memory
 * and file. The server keeps the requests it has seen, so a test can read back the exact order of
 * attempts, refused and repeated ones included. The second test covers files that cannot be read
 * as a list of applications.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "service/support/CannedHttpServer.h"
#include "service/support/ServiceRun.h"

namespace QuorexCloud {
namespace {

// A refusal also travels as HTTP 200 with Code 200; only IsSuccessful differs. The Data part holds
// an account id, which lets the same envelope answer the request that starts the session.
std::string RedeemEnvelope(bool successful) {
    return std::string(R"({"Code":200,"IsSuccessful":)") + (successful ? "true" : "false") +
           R"(,"Message":null,"Timestamp":0,"Data":)" + R"({"AccountId":"acc-1","ControlDataVersion":1}})";
}

// A canned service that starts the session and accepts only the redeem application `accepted`.
void RedeemAcceptOnly(CannedHttpServer& server, std::string accepted) {
    // Each call replaces the previous responder, which is how a test changes the verdict between
    // passes. The id is moved into the lambda because the responder outlives this call.
    server.Respond([accepted = std::move(accepted)](
                       const CannedHttpServer::Seen& seen) -> std::optional<CannedHttpServer::Canned> {
        if (seen.path != "/redeem/redeem") {
            return CannedHttpServer::Canned{200, RedeemEnvelope(true)};
        }
        const bool ok = Json::parse(seen.body).at("RedeemId") == accepted;
        return CannedHttpServer::Canned{200, RedeemEnvelope(ok)};
    });
}

// Lists attempts, not deliveries: an id appears once for each time it was sent, whatever the
// answer.
std::vector<std::string> RedeemIdsSent(const CannedHttpServer& server) {
    std::vector<std::string> ids;
    for (const auto& seen : server.Requests()) {
        if (seen.path == "/redeem/redeem") {
            ids.push_back(Json::parse(seen.body).at("RedeemId").get<std::string>());
        }
    }
    return ids;
}

std::filesystem::path RedeemFile(const DeviceFolder& folder) {
    return folder.Path() / "UserRedeemApplications.dat";
}

TEST(RedeemApplications, APassDeliversInOrderAndKeepsOnlyWhatTheServiceRefused) {
    std::vector<UserRedeemApplicationDto> applications(3);
    // Gives r1 with 500, r2 with 1000 and r3 with 1500.
    for (int index = 0; index < 3; ++index) {
        applications[index].Id = "id-" + std::to_string(index + 1);
        applications[index].RedeemId = "r" + std::to_string(index + 1);
        applications[index].Amount = 500 * (index + 1);
    }
    // The middle application gets a method, time and status of its own, so the body check below
    // sees more than default values.
    applications[1].RedeemMethod = RedeemMethod::AmazonGiftCard;
    applications[1].TransactionTime = 1700000000000;
    applications[1].Status = RedeemStatus::UnderReview;
    DeviceFolder folder;
    engine::WriteFileAtomic(RedeemFile(folder), Json(applications).dump());
    CannedHttpServer server;
    RedeemAcceptOnly(server, "r2");

    ServiceRun run(folder, server.BaseUrl(), "device-A");
    // All three are in memory before the session starts; nothing has been sent yet.
    ASSERT_EQ(run.Session().RedeemApplications().size(), 3u);
    run.StartInit(R"({"ControlDataVersion":1})");
    ASSERT_TRUE(run.WaitForSuccess());
    // The first pass runs at once, as soon as the session signs its requests.
    ASSERT_TRUE(run.StepUntil([&] { return run.Session().RedeemApplications().size() == 2u; }, 10.0))
        << run.Session().RedeemApplications().size() << " " << RedeemIdsSent(server).size();
    // The refusal of r1 does not end the pass: r2 and r3 are still sent after it.
    EXPECT_EQ(RedeemIdsSent(server), (std::vector<std::string>{"r1", "r2", "r3"}));
    // Pins the whole body sent for r2: unset text members are written as null, enums as numbers,
    // and Amount is 500 * 2 = 1000.
    for (const auto& seen : server.Requests()) {
        if (seen.path == "/redeem/redeem" && seen.body.find("\"r2\"") != std::string::npos) {
            EXPECT_EQ(seen.body,
                      R"({"Id":"id-2","RedeemId":"r2","AppId":null,"AccountId":null,"Name":null,)"
                      R"("HeadImageUrl":null,"RedeemMethod":1,"ReceivingAccount":null,"Amount":1000,)"
                      R"("Reason":null,"TransactionNumber":null,"TransactionTime":1700000000000,)"
                      R"("Status":1,"Rank":0})");
        }
    }
    // The file must shrink together with the list in memory; otherwise the accepted r2 would be
    // loaded and sent again by a later run.
    const auto stored = Json::parse(*engine::ReadFileIfExists(RedeemFile(folder)));
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]["RedeemId"], "r1");
    EXPECT_EQ(stored[1]["RedeemId"], "r3");
    EXPECT_EQ(run.Session().RedeemApplications().size(), 2u);

    // Refused ones go again on the next pass; once all are in, the file holds an empty array.
    RedeemAcceptOnly(server, "r1");
    ASSERT_TRUE(run.StepUntil([&] { return run.Session().RedeemApplications().size() == 1u; }, 20.0));
    RedeemAcceptOnly(server, "r3");
    ASSERT_TRUE(run.StepUntil([&] { return run.Session().RedeemApplications().empty(); }, 20.0));
    // Pass one sends r1, r2, r3 and r2 is accepted. Pass two sends r1, r3 and r1 is accepted. Pass
    // three sends the remaining r3, which makes six attempts.
    EXPECT_EQ(RedeemIdsSent(server), (std::vector<std::string>{"r1", "r2", "r3", "r1", "r3", "r3"}));
    EXPECT_EQ(*engine::ReadFileIfExists(RedeemFile(folder)), "[]");
}

TEST(RedeemApplications, ADamagedFileIsLoggedKeptAsideAndNeverRewritten) {
    // The first text fails to parse. The other three are valid JSON and fail only when they are
    // converted to applications.
    const char* damaged[] = {
        "[{\"RedeemId\":\"r1\"",                    // cut short
        R"({"RedeemId":"r1"})",                     // not an array
        R"([{"RedeemId":"r1","RedeemMethod":7}])",  // no such method
        R"([{"RedeemId":"r1","Amount":"five"}])",   // wrong type
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        DeviceFolder folder;
        engine::WriteFileAtomic(RedeemFile(folder), text);
        CannedHttpServer server;
        RedeemAcceptOnly(server, "r1");
        // The capture has to start before the ServiceRun is built, because the file is read, and
        // the error logged, during that construction.
        engine::ScopedLogCapture log;
        ServiceRun run(folder, server.BaseUrl(), "device-A");
        EXPECT_TRUE(run.Session().RedeemApplications().empty());
        EXPECT_TRUE(
            log.Contains("Read config from file error, file:" + RedeemFile(folder).string() + "\nmessge:"));
        run.StartInit(R"({"ControlDataVersion":1})");
        ASSERT_TRUE(run.WaitForSuccess());
        // Leaves time for delivery passes, so that the empty list of sent ids below means
        // something.
        run.Step(15.5);

        EXPECT_TRUE(RedeemIdsSent(server).empty());
        EXPECT_FALSE(std::filesystem::exists(RedeemFile(folder))) << "an empty list writes nothing";
        auto aside = RedeemFile(folder);
        // += appends without a path separator, giving UserRedeemApplications.dat.damaged beside
        // the original name.
        aside += ".damaged";
        EXPECT_EQ(engine::ReadFileIfExists(aside), std::string(text)) << "the damaged bytes are kept";
    }
}

}  // namespace
}  // namespace QuorexCloud
