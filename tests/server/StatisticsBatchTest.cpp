/*
 * Tests the statistics batch endpoint from both ends, first through the framework's own reporter
 * inside a world stepped by hand, then through raw HTTP posts. Both tests start the fixture's
 * service and compare its replies with what StatisticBatches() says was stored. The reporter test
 * attaches the world and loads its scene before Init, and sets the report address before the first
 * event goes out, since the port is known only once the service runs.
 */
#include "server/ServiceFixture.h"
#include "server/handlers/Handlers.h"

#include "engine/core/World.h"
#include "engine/resources/Template.h"
#include "engine/storage/Files.h"
#include "framework/ads/EventReporter.h"
#include "framework/ads/ServerEventData.h"
#include "framework/ads/ServerReporter.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/tool/DeviceStorage.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

namespace lumbra::server::test {
namespace {

class StatisticsBatchTest : public ServiceTest {
  protected:
    httplib::Result PostBatch(const std::string& body) {
        // The port comes from the running service, so StartService has to come first. The result
        // is false when no reply arrived, which is why callers assert it before reading the
        // status.
        httplib::Client client("127.0.0.1", service->Port());
        return client.Post("/statistics/batch", body, "application/json");
    }
};

// The framework's reporter, given the service's address, sends its batch at the limit; the service
// stores it with its events in order and the device's batch file empties.
TEST_F(StatisticsBatchTest, TheReporterSendsItsBatchAndTheServiceStoresIt) {
    StartService();
    const std::filesystem::path dataDir = std::filesystem::path(folder.File("device"));
    engine::World world;
    Vrel::LumbraApp::Attach(world);
    world.LoadScene(engine::Template::Parse(R"({ "name": "Scene" })", "scenes/Statistics.json"));
    // Held in an optional so that the test can release the storage binding by hand at the end,
    // after the app is detached.
    std::optional<Vrel::DeviceStorage::Binding> binding(std::in_place, nullptr, dataDir, "kq_statistics");
    Vrel::LumbraApp::Init();
    Vrel::EventReporter::SetDefaultReportUrl(service->BaseUrl() + std::string(kStatisticsBatchPath));
    // Sends exactly the limit, named e0, e1 and so on. The checks below spell the limit out as 20
    // events ending in t19, so they must change together with the constant.
    for (int i = 0; i < Vrel::ServerReporter::kDefaultLimit; ++i) {
        Vrel::EventReporter::Send(
            Vrel::EventerArgs("e" + std::to_string(i)).SetTrigger("t" + std::to_string(i)));
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Frames drive the reporter while the short sleep leaves time for the service to answer. The
    // deadline turns a batch that never comes into a failed size check instead of a hang.
    while (service->StatisticBatches().empty() && std::chrono::steady_clock::now() < until) {
        world.RunFrame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Extra frames give an unwanted second batch the chance to appear before the count is checked.
    for (int i = 0; i < 10; ++i) {
        world.RunFrame(1.0 / 60);
    }
    const auto batches = service->StatisticBatches();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].events.size(), 20u);
    EXPECT_EQ(batches[0].events.front().eventName, "e0");
    EXPECT_EQ(batches[0].events.back().trigger, "t19");
    EXPECT_EQ(batches[0].appId, "1");
    EXPECT_EQ(batches[0].requestId.size(), 36u);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Reads the file afresh on each call. The service can have stored the batch before the device
    // has handled the reply, so the file may still hold events here and needs a wait of its own.
    auto stored = [&] {
        return Vrel::ServerEventData::FromJson(
            Vrel::MiJSON::Deserialize(engine::ReadFile(dataDir / Vrel::ServerReporter::kLogFileName)));
    };
    while (!stored().events.empty() && std::chrono::steady_clock::now() < deadline) {
        world.RunFrame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(stored().events.empty()) << "the service's errorCode 0 empties the device's batch";
    Vrel::LumbraApp::Detach();
    binding.reset();
}

// What does not read is refused with a non-zero code (so the device keeps its batch), stores
// nothing, and is not taken on any other method; a batch posted twice is stored once.
TEST_F(StatisticsBatchTest, MalformedBatchesAreRefusedAndRepeatsStoredOnce) {
    StartService();
    // In turn: no JSON at all, an array at the top, no requestId, an event name that is a number,
    // and events given as an object.
    for (const std::string& body :
         {std::string("not json"), std::string("[]"), std::string(R"({"events":[]})"),
          std::string(R"({"requestId":"r1","events":[{"eventName":3}]})"),
          std::string(R"({"requestId":"r1","events":{}})")}) {
        SCOPED_TRACE(body);
        const auto reply = PostBatch(body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400);
        EXPECT_NE(nlohmann::json::parse(reply->body).at("errorCode"), 0);
    }
    EXPECT_TRUE(service->StatisticBatches().empty());

    // The trigger holds a quote and an SQL statement. Getting it back unchanged shows that it was
    // stored as plain text.
    const std::string good =
        R"({"requestId":"r2","appId":"1","userId":"u","events":[{"eventName":"a","timeStamp":5,"trigger":"x'); DROP TABLE statistic_events;--","originalResult":""}]})";
    // Both posts carry requestId r2 and both are answered with success, so a device that repeats a
    // batch is told it may drop it.
    for (int i = 0; i < 2; ++i) {
        const auto reply = PostBatch(good);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(nlohmann::json::parse(reply->body).at("errorCode"), 0);
    }
    const auto batches = service->StatisticBatches();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].events.size(), 1u);
    EXPECT_EQ(batches[0].events[0].trigger, "x'); DROP TABLE statistic_events;--");
    EXPECT_EQ(batches[0].events[0].timeStamp, 5);

    httplib::Client client("127.0.0.1", service->Port());
    const auto get = client.Get("/statistics/batch");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 405);
}

}  // namespace
}  // namespace lumbra::server::test
