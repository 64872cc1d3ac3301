/*
 * Tests the queue behind log event uploads: which events enter it, how each is stored, and which
 * reply takes it out again. A test starts a reporter through ReporterRig, logs events, then moves
 * a virtual clock while a loopback server answers in real time. The checks compare the waiting
 * list in memory, the stored records and the request bodies. Storage handed to two rigs in turn
 * plays a restart. A rig installs the process-wide container and clears it on destruction, so one
 * rig must be gone before the next is built.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>

#include "engine/core/Log.h"
#include "service/json/JsonFields.h"
#include "service/reporting/ReporterRig.h"
#include "service/support/CannedHttpServer.h"

namespace QuorexCloud {
namespace {

// Builds a successful service reply. Ids listed in Data stay queued and the rest of the uploaded
// batch is removed, so an empty array accepts the whole batch.
std::string Reply(const Json& ids) {
    return Json{
        {"Code", 200}, {"IsSuccessful", true}, {"Message", ""}, {"Timestamp", 1700000000000}, {"Data", ids}}
        .dump();
}

std::vector<std::string> Names(const std::vector<LogEventDto>& events) {
    std::vector<std::string> names;
    for (const LogEventDto& event : events) {
        names.push_back(event.EventName);
    }
    return names;
}

// The slash keeps the bare waiting-list key, the older whole-queue form, out of prefix reads.
const std::string kRecordPrefix = std::string(QuorexLogEventReporter::logEventWaitingListKey) + "/";

// The stored queue, record by record in key order.
Json Stored(ILocalStorage& storage) {
    // An explicit array, so that an empty store equals Json::array() and not null.
    Json list = Json::array();
    // The named variable keeps the result alive through the loop; a temporary inside the range
    // expression could be destroyed before the first pass.
    auto rows = storage.GetTextsWithPrefix(kRecordPrefix);
    for (const auto& [key, text] : rows.Result()) {
        // Parsing throws on text that is not JSON, so this helper suits only stores with nothing
        // foreign under the prefix.
        list.push_back(Json::parse(text));
    }
    return list;
}
Json Stored(ReporterRig& rig) {
    return Stored(*rig.Storage());
}

TEST(QuorexLogEventReporter, QueuesOnlyWantedEventsAsFullRecordsAndStoresEachAtOnce) {
    // No test server stands behind this address. The clock is not moved either, so the checks rest
    // on the queue and the storage alone.
    ReporterRig rig("http://127.0.0.1:9/");
    auto& reporter = rig.Start({"spin_", "level_up"});
    // A wanted name ending in an underscore takes its bare stem and longer names after the
    // underscore: "spin_" admits spin and spin_start but not spinner. A name without one must
    // match exactly, so level_up_2 stays out.
    for (const char* name : {"spin_start", "spin", "spinner", "level_up_2", "level_up"}) {
        rig.Log(name, {{"level", "3"}});
    }
    EXPECT_EQ(Names(reporter.WaitingList()), (std::vector<std::string>{"spin_start", "spin", "level_up"}));

    const LogEventDto& first = reporter.WaitingList()[0];
    EXPECT_EQ(first.AppId, "app-1");
    // The rig's account is an empty string at this point, and the record holds it as absent rather
    // than as empty text.
    EXPECT_EQ(first.AccountId, std::nullopt) << "no account before the first binding";
    EXPECT_EQ(first.ParametersJson, R"({"level":"3"})");
    // The rig's clock still stands at 0, so both times are its base values. They lie 3,600,000 ms
    // apart, which would expose swapped fields.
    EXPECT_EQ(first.EventTime, 1'700'000'000'000);
    EXPECT_EQ(first.LocalTime, 1'700'003'600'000);
    EXPECT_EQ(first.Id.size(), 36u);
    // In the 36-character text form of a UUID, index 14 is the version digit; 4 means a random
    // one.
    EXPECT_EQ(first.Id[14], '4');
    EXPECT_NE(first.Id, reporter.WaitingList()[1].Id);

    // The account is read when an event is logged: spin_stop carries 42 while the three earlier
    // records keep none.
    rig.Account = "42";
    rig.Log("spin_stop");
    EXPECT_EQ(reporter.WaitingList().back().AccountId, "42");
    EXPECT_EQ(reporter.WaitingList().back().ParametersJson, "{}");

    // Persisted on append, in the upload's own record form.
    const Json stored = Stored(rig);
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0], Json(first));
    // Sorted keys would put AccountId first, so finding AppId here shows that the record keeps its
    // own field order.
    EXPECT_EQ(stored[0].begin().key(), "AppId");
    EXPECT_EQ(stored[3]["AccountId"], "42");
}

TEST(QuorexLogEventReporter, AReplyRemovesWhatItDoesNotListAndTheQueueIsStoredAfterIt) {
    CannedHttpServer server;
    ReporterRig rig(server.BaseUrl());
    auto& reporter = rig.Start({"e"});
    rig.Log("e");
    rig.Log("e");
    rig.Log("e");
    // The middle event is the one kept, so removal by position or by count from either end would
    // be noticed.
    const std::string kept = reporter.WaitingList()[1].Id;
    server.Reply(200, Reply(Json::array({kept})));
    ASSERT_TRUE(rig.RunUntil([&] { return reporter.WaitingList().size() == 1; }, 1000));
    EXPECT_EQ(reporter.WaitingList()[0].Id, kept);
    EXPECT_EQ(Stored(rig).size(), 1u);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/logEvent/logEvent");
    EXPECT_EQ(Json::parse(requests[0].body).size(), 3u);

    // The kept event goes again 15 s later; an empty list then empties the queue.
    server.Reply(200, Reply(Json::array()));
    // 14 s here and up to 2 s in the next wait straddle the 15 s mark, which pins the interval
    // from both sides.
    rig.Run(14'000);
    EXPECT_EQ(server.Requests().size(), 1u) << "no upload before 15 s";
    ASSERT_TRUE(rig.RunUntil([&] { return reporter.WaitingList().empty(); }, 2000));
    EXPECT_EQ(Json::parse(server.Requests()[1].body)[0]["Id"], kept);
    EXPECT_EQ(Stored(rig), Json::array());
    // 31 s covers two further upload intervals, so a request sent for an empty queue would show up
    // in the count.
    rig.Run(31'000);
    EXPECT_EQ(server.Requests().size(), 2u) << "an empty queue sends nothing";
}

TEST(QuorexLogEventReporter, FailedUploadsKeepTheQueueAndSayWhy) {
    CannedHttpServer server;
    ReporterRig rig(server.BaseUrl());
    auto& reporter = rig.Start({"e"});
    rig.Log("e");
    // An upload can fail by its HTTP status or by the envelope: a 200 with IsSuccessful false must
    // leave the queue alone too.
    const struct {
        const char* name;
        int status;
        std::string body;
        const char* line;
    } cases[] = {
        {"HTTP 500", 500, "oops", "Log event error, code:500, message:"},
        {"the service refuses", 200, R"({"Code":200,"IsSuccessful":false,"Message":"no","Data":null})",
         "Log event error, code:200, message:no"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        server.Reply(each.status, each.body);
        // A fresh capture for each case, so the first failure's line cannot satisfy the second
        // wait.
        engine::ScopedLogCapture log;
        const std::size_t before = server.Requests().size();
        // The event stays queued between cases, so the second case is its retry, due 15 s after
        // the first attempt. The 16 s limit reaches that retry, and the request count checks that
        // only one was made.
        ASSERT_TRUE(rig.RunUntil([&] { return log.Contains("Log event error"); }, 16'000));
        EXPECT_TRUE(log.Contains(each.line));
        EXPECT_EQ(server.Requests().size(), before + 1);
        EXPECT_EQ(reporter.WaitingList().size(), 1u);
        EXPECT_EQ(Stored(rig).size(), 1u);
    }
}

TEST(QuorexLogEventReporter, AnEventLoggedDuringAnUploadStaysForTheNext) {
    CannedHttpServer server;
    // Holds the first reply back until the second event is queued. It stays true afterwards, so
    // later requests are answered at once.
    std::atomic<bool> release = false;
    std::atomic<int> arrived = 0;
    // The responder runs under the server's lock, so the test watches its own counter meanwhile.
    server.Respond([&](const CannedHttpServer::Seen&) -> std::optional<CannedHttpServer::Canned> {
        ++arrived;
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return CannedHttpServer::Canned{200, Reply(Json::array())};
    });
    ReporterRig rig(server.BaseUrl());
    auto& reporter = rig.Start({"e"});
    rig.Log("e", {{"n", "1"}});
    ASSERT_TRUE(rig.RunUntil([&] { return arrived == 1; }, 1000));
    rig.Log("e", {{"n", "2"}});
    release = true;
    ASSERT_TRUE(rig.Await([&] { return reporter.WaitingList().size() == 1; }));
    // One event left could be either of them. The parameters show that the empty list cleared only
    // the batch it answered, not the event logged while that batch was under way.
    EXPECT_EQ(reporter.WaitingList()[0].ParametersJson, R"({"n":"2"})");
    EXPECT_EQ(Stored(rig).size(), 1u);
    ASSERT_TRUE(rig.RunUntil([&] { return reporter.WaitingList().empty(); }, 16'000));
    EXPECT_EQ(Json::parse(server.Requests()[1].body)[0]["ParametersJson"], R"({"n":"2"})");
}

TEST(QuorexLogEventReporter, AnHourWithoutTheServiceThenEverythingArrivesInBoundedRequests) {
    CannedHttpServer server;
    // Atomic because the responder reads it while the test thread changes it.
    std::atomic<bool> down = true;
    server.Respond([&](const CannedHttpServer::Seen&) -> std::optional<CannedHttpServer::Canned> {
        if (down) {
            return CannedHttpServer::Canned{503, "down"};
        }
        return CannedHttpServer::Canned{200, Reply(Json::array())};
    });
    ReporterRig rig(server.BaseUrl());
    auto& reporter = rig.Start({"e"});
    for (int second = 0; second < 3600; ++second) {
        // The sequence number gives each event an identity that can be found again in the request
        // bodies.
        rig.Log("e", {{"seq", std::to_string(second)}});
        // Coarse steps of 1000 ms keep the long outage cheap in real time, since each step sleeps
        // for a moment.
        rig.Run(1000, 1000);
    }
    EXPECT_EQ(reporter.WaitingList().size(), 3600u);
    // Retried through the hour; a pass still waiting for its reply when the next falls due makes
    // the ticker skip that one, and a virtual second here is a fraction of a real millisecond.
    EXPECT_GT(server.Requests().size(), 60u);
    // Marks the end of the outage in the request log, so the refused batches before it are not
    // counted as arrivals.
    const std::size_t failed = server.Requests().size();

    down = false;
    ASSERT_TRUE(rig.RunUntil([&] { return reporter.WaitingList().empty(); }, 60'000));
    // A set counts a repeated event once, so 3600 entries mean that no event was lost, however
    // many requests it took.
    std::set<std::string> arrived;
    const auto requests = server.Requests();
    for (std::size_t index = failed; index < requests.size(); ++index) {
        const Json batch = Json::parse(requests[index].body);
        EXPECT_LE(batch.size(), QuorexLogEventReporter::kMaxUploadBatch);
        for (const Json& event : batch) {
            // ParametersJson is JSON text inside the record, hence the second parse.
            arrived.insert(Json::parse(event["ParametersJson"].get<std::string>())["seq"]);
        }
    }
    EXPECT_EQ(arrived.size(), 3600u);
    EXPECT_EQ(Stored(rig), Json::array());
}

TEST(QuorexLogEventReporter, ANewRunSendsTheStoredQueueAndDropsOnlyDamagedRecords) {
    CannedHttpServer server;
    // Refused uploads leave the first run's three events in storage when it ends.
    server.Reply(503, "down");
    auto storage = std::make_shared<testing_support::MemoryLocalStorage>();
    std::vector<std::string> ids;
    {
        ReporterRig first(server.BaseUrl(), storage);
        first.Start({"e"});
        for (int i = 0; i < 3; ++i) {
            first.Log("e");
            ids.push_back(first.Reporter().WaitingList().back().Id);
        }
    }
    ASSERT_EQ(storage->texts.size(), 3u);
    // Numbering starts at 1, so this is the key of ids[0], and that event is the one lost below.
    const std::string damaged = QuorexLogEventReporter::RecordKey(1);
    // Valid JSON, but its Id is a number where a record needs text, so it fails as a record and
    // not as JSON.
    storage->texts[damaged] = R"({"Id":17})";
    // Shares the prefix but has no record number after it. Such a key must be neither queued nor
    // deleted.
    storage->texts[kRecordPrefix + "notes"] = "kept by someone else";

    server.Reply(200, Reply(Json::array()));
    {
        ReporterRig second(server.BaseUrl(), storage);
        // Opened before Start, because the stored records are read and judged during the start.
        engine::ScopedLogCapture log;
        auto& reporter = second.Start({"e"});
        EXPECT_TRUE(log.Contains("record " + damaged + " dropped"));
        EXPECT_TRUE(log.Contains(kRecordPrefix + "notes is not a queued record"));
        ASSERT_EQ(reporter.WaitingList().size(), 2u);
        EXPECT_EQ(reporter.WaitingList()[0].Id, ids[1]);
        EXPECT_EQ(reporter.WaitingList()[1].Id, ids[2]);
        // Numbers go on after the highest stored one, so a new record overwrites none.
        second.Log("e");
        // Records 2 and 3 survive, so the next number is 4. Numbering by count would give 2 + 1 =
        // 3 and overwrite ids[2].
        EXPECT_TRUE(storage->texts.contains(QuorexLogEventReporter::RecordKey(4)));
        // The start sends what is queued; its reply comes in real time, however loaded the machine.
        ASSERT_TRUE(second.Await([&] { return reporter.WaitingList().empty(); }));
        const Json sent = Json::parse(server.Requests().back().body);
        // The two surviving records and the newly logged event travel in one request, oldest
        // first.
        ASSERT_EQ(sent.size(), 3u);
        EXPECT_EQ(sent[0]["Id"], ids[1]);
    }
    // The damaged record's key is gone as well, not just those of the uploaded events.
    EXPECT_EQ(storage->texts.size(), 1u) << "only the foreign key is left";
}

// A queue stored whole under the one key (as earlier versions kept it) is taken over: each record
// moves to a key of its own, in order, and the whole key goes. A kill during the take-over leaves
// records in both forms; they count once.
TEST(QuorexLogEventReporter, AQueueStoredWholeIsTakenOverOnceEvenAfterAnInterruptedTakeOver) {
    const std::string record =
        R"({"AppId":"app-1","AccountId":"42","EventName":"spin","ParametersJson":"{\"level\":\"3\"}",)"
        R"("EventTime":1700000000000,"LocalTime":1700003600000,"Id":"%"})";
    // Puts an id in place of the template's single '%'. Without that mark, find would return npos
    // and replace would throw.
    const auto recordWithId = [&](const std::string& id) {
        std::string text = record;
        text.replace(text.find('%'), 1, id);
        return text;
    };
    const std::string a = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const std::string b = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
    const std::string c = "11111111-2222-4333-8444-555555555555";
    for (const bool interrupted : {false, true}) {
        SCOPED_TRACE(interrupted ? "interrupted take-over" : "first take-over");
        CannedHttpServer server;
        server.Reply(503, "down");
        auto storage = std::make_shared<testing_support::MemoryLocalStorage>();
        // Four entries, the second of them damaged, so three events should be taken over.
        storage->texts[QuorexLogEventReporter::logEventWaitingListKey] =
            "[" + recordWithId(a) + "," + R"({"Id":5})" + "," + recordWithId(b) + "," + recordWithId(c) + "]";
        if (interrupted) {
            // The state after a kill once the first record had moved: it has its own key while the
            // whole list still holds it too.
            storage->texts[QuorexLogEventReporter::RecordKey(1)] = recordWithId(a);
        }
        {
            ReporterRig rig(server.BaseUrl(), storage);
            engine::ScopedLogCapture log;
            auto& reporter = rig.Start({"spin"});
            // Entries of the whole list are counted from 0 in the log, so the damaged second entry
            // is record 1.
            EXPECT_TRUE(log.Contains("record 1 dropped"));
            rig.Log("spin");
            // Three taken over plus the one just logged. In the interrupted round, counting the
            // first record twice would give 5.
            ASSERT_EQ(reporter.WaitingList().size(), 4u);
            EXPECT_EQ(reporter.WaitingList()[0].Id, a);
            EXPECT_EQ(reporter.WaitingList()[1].Id, b);
            EXPECT_EQ(reporter.WaitingList()[2].Id, c);
            EXPECT_EQ(reporter.WaitingList()[0].ParametersJson, R"({"level":"3"})");
        }
        // If the whole key stayed, the next start would find the same events there again.
        EXPECT_FALSE(storage->texts.contains(QuorexLogEventReporter::logEventWaitingListKey));
        const Json stored = Stored(*storage);
        ASSERT_EQ(stored.size(), 4u);
        EXPECT_EQ(stored[0]["Id"], a);
        EXPECT_EQ(stored[1]["Id"], b);
        EXPECT_EQ(stored[2]["Id"], c);
        EXPECT_EQ(stored[0]["AccountId"], "42");

        // The next run reads the records from their own keys only.
        server.Reply(200, Reply(Json::array()));
        ReporterRig next(server.BaseUrl(), storage);
        auto& reporter = next.Start({"spin"});
        EXPECT_EQ(reporter.WaitingList().size(), 4u);
        ASSERT_TRUE(next.Await([&] { return reporter.WaitingList().empty(); }));
        EXPECT_TRUE(storage->texts.empty());
    }
}

TEST(QuorexLogEventReporter, AStorageFailureKeepsTheEventInMemory) {
    auto storage = std::make_shared<testing_support::MemoryLocalStorage>();
    ReporterRig rig("http://127.0.0.1:9/", storage);
    auto& reporter = rig.Start({"e"});
    // Set only after the start, so that reading the stored queue succeeds and just the write for
    // the new event fails.
    storage->failing = true;
    engine::ScopedLogCapture log;
    // The rig also expects the returned task to be complete, so the storage failure does not hold
    // up the caller.
    rig.Log("e");
    EXPECT_TRUE(log.Contains("Log event could not be stored, it waits in memory: storage offline"));
    EXPECT_EQ(reporter.WaitingList().size(), 1u);
}

}  // namespace
}  // namespace QuorexCloud
