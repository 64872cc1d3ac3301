/*
 * Checks how the service takes in uploaded game events. Upload sends a batch to the log call, and
 * the tests compare the reply with what StoredEvents then returns. The reply's "Data" lists the
 * ids that the client has to keep and send again, so an empty list means it can forget the batch.
 * Stored and malformed events are both left out of that list.
 */
#include "engine/core/Log.h"
#include "server/ServiceFixture.h"

namespace lumbra::server::test {
namespace {

// The account is a JSON value and not a string, so that a test can pass null for an event sent
// before there is an account.
nlohmann::ordered_json Event(const std::string& id, const std::string& name,
                             const nlohmann::json& account = "42") {
    return {{"AppId", kAppId},
            {"AccountId", account},
            {"EventName", name},
            {"ParametersJson", R"({"level":"3"})"},
            {"EventTime", 1700000000123},
            {"LocalTime", 1700003600123},
            {"Id", id}};
}

class EventsTest : public ServiceTest {
  protected:
    void SetUp() override { StartService(); }
    Reply Upload(const nlohmann::ordered_json& events) {
        return Send(Input("POST", "/logEvent/logEvent", events.dump()));
    }
};

TEST_F(EventsTest, UploadedEventsAreStoredOnceAndNoneIsKept) {
    const auto batch =
        nlohmann::ordered_json::array({Event("id-1", "spin"), Event("id-2", "level_up", nullptr)});
    const Reply reply = Upload(batch);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json["IsSuccessful"], true);
    EXPECT_EQ(reply.json["Data"], nlohmann::ordered_json::array());

    // A client that missed the reply sends the same events again; they are not stored twice.
    EXPECT_EQ(Upload(batch).json["Data"], nlohmann::ordered_json::array());

    const auto events = service->StoredEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].id, "id-1");
    EXPECT_EQ(events[0].eventName, "spin");
    EXPECT_EQ(events[0].accountId, "42");
    EXPECT_EQ(events[0].appId, kAppId);
    EXPECT_EQ(events[0].parametersJson, R"({"level":"3"})");
    EXPECT_EQ(events[0].eventTime, 1700000000123);
    EXPECT_EQ(events[0].localTime, 1700003600123);
    // A null account is stored as no value, not as an empty text.
    EXPECT_EQ(events[1].accountId, std::nullopt);
}

TEST_F(EventsTest, EventsBeyondOneUploadsShareAreAnsweredAsToKeep) {
    // SetUp has already started a service with the usual limit; this one takes its place.
    ServiceSettings settings = WithDatabase(TestSettings());
    settings.maxEventsPerUpload = 2;
    StartService(settings);
    // With a limit of 2, "a" and "b" are stored and the id "c" comes back. Sent again by itself,
    // "c" fits and brings the stored count to 3.
    const Reply reply = Upload({Event("a", "spin"), Event("b", "spin"), Event("c", "spin")});
    EXPECT_EQ(reply.json["Data"], nlohmann::ordered_json::array({"c"}));
    EXPECT_EQ(service->StoredEvents().size(), 2u);
    // The array is spelled out because braces around a single JSON value can be taken as the value
    // itself instead of a list of one.
    EXPECT_EQ(Upload(nlohmann::ordered_json::array({Event("c", "spin")})).json["Data"],
              nlohmann::ordered_json::array());
    EXPECT_EQ(service->StoredEvents().size(), 3u);
}

TEST_F(EventsTest, MalformedRecordsAreDroppedWithoutLosingTheRest) {
    auto noId = Event("", "spin");
    auto numberName = Event("x", "spin");
    numberName["EventName"] = 5;
    auto textTime = Event("y", "spin");
    textTime["EventTime"] = "soon";
    // The capture has to exist before the upload, or the line would be logged unseen.
    engine::ScopedLogCapture log;
    const Reply reply = Upload({Event("good", "spin"), noId, numberName, textTime, "not an object"});
    ASSERT_EQ(reply.status, 200) << reply.body;
    // The log counts records from 0: "good" is record 0, and the event with the empty id is record
    // 1. Dropped records are not returned in "Data", since sending them again could not succeed.
    EXPECT_TRUE(log.Contains("dropped 4 of 5 records, the first record 1: member \"Id\""));
    EXPECT_EQ(reply.json["Data"], nlohmann::ordered_json::array());
    const auto events = service->StoredEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, "good");

    // A body that isn't an array, or isn't JSON, is refused as a whole with 400, unlike a bad
    // record inside an array.
    EXPECT_EQ(Send(Input("POST", "/logEvent/logEvent", R"({"Id":"a"})")).status, 400);
    EXPECT_EQ(Send(Input("POST", "/logEvent/logEvent", "[")).status, 400);
}

TEST_F(EventsTest, AnUploadOfManyBadRecordsLogsOneLine) {
    nlohmann::ordered_json batch = nlohmann::ordered_json::array();
    // Even positions are empty objects and odd ones are numbers, so two kinds of bad record
    // alternate. With the good event at the end, that gives 100000 dropped out of 100001, and
    // storing it shows that reading goes on to the last record.
    for (int i = 0; i < 100'000; ++i) {
        batch.push_back(i % 2 == 0 ? nlohmann::ordered_json::object() : nlohmann::ordered_json(i));
    }
    batch.push_back(Event("good", "spin"));
    engine::ScopedLogCapture log;
    const Reply reply = Upload(batch);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(service->StoredEvents().size(), 1u);
    // One line per bad record would let a single upload flood the log, so the lines about event
    // uploads are counted.
    size_t uploadLines = 0;
    for (const auto& line : log.Lines()) {
        uploadLines += line.text.find("event upload") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(uploadLines, 1u);
    EXPECT_TRUE(log.Contains("dropped 100000 of 100001 records")) << log.Lines().front().text;
}

}  // namespace
}  // namespace lumbra::server::test
