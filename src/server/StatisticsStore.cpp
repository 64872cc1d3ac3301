/*
 * Stores statistics batches and their events in two tables and reads them back as whole batches.
 * The request id ties the tables together and makes storing repeatable, and one mutex serialises
 * access to the connection.
 */
#include "server/StatisticsStore.h"

namespace lumbra::server {
namespace {

// An event is identified by its batch and its position in it, so identical events within a batch
// are all kept.
constexpr std::string_view kStatisticsSchema = R"sql(
CREATE TABLE IF NOT EXISTS statistic_batches (
    request_id TEXT PRIMARY KEY,
    app_id TEXT NOT NULL,
    user_id TEXT NOT NULL,
    body TEXT NOT NULL,
    received_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS statistic_events (
    request_id TEXT NOT NULL REFERENCES statistic_batches(request_id),
    position INTEGER NOT NULL,
    event_name TEXT NOT NULL,
    time_stamp INTEGER NOT NULL,
    trigger_text TEXT NOT NULL,
    original_result TEXT NOT NULL,
    PRIMARY KEY (request_id, position));
)sql";

}  // namespace

StatisticsStore::StatisticsStore(const std::string& path) : mDatabase(path) {
    if (!path.empty()) {
        mDatabase.Execute("PRAGMA journal_mode=WAL");
        // Other connections may be writing to the same file. SQLite then waits up to 5000 ms for
        // the lock instead of failing at once.
        mDatabase.Execute("PRAGMA busy_timeout=5000");
    }
    mDatabase.Execute("PRAGMA foreign_keys=ON");
    mDatabase.Execute(kStatisticsSchema);
}

void StatisticsStore::StoreBatch(const StatisticBatch& batch) {
    std::lock_guard lock(mMutex);
    Transaction transaction(mDatabase);
    mDatabase
        .Prepare(
            "INSERT OR IGNORE INTO statistic_batches (request_id, app_id, user_id, body, received_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5)")
        .Bind(1, batch.requestId)
        .Bind(2, batch.appId)
        .Bind(3, batch.userId)
        .Bind(4, batch.body)
        .Bind(5, batch.receivedAt)
        .Run();
    // Changes() is 1 only if the batch row is new. For a repeated request id the events must be
    // skipped, because their (request_id, position) keys could already exist and a plain INSERT
    // would fail.
    if (mDatabase.Changes() == 1) {
        auto insert = mDatabase.Prepare(
            "INSERT INTO statistic_events (request_id, position, event_name, time_stamp, trigger_text, "
            "original_result) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        // Numbers the events from 0 in the order received, which Batches uses to restore that
        // order.
        int64_t position = 0;
        for (const StatisticEvent& event : batch.events) {
            insert.Reset();
            insert.Bind(1, batch.requestId)
                .Bind(2, position++)
                .Bind(3, event.eventName)
                .Bind(4, event.timeStamp)
                .Bind(5, event.trigger)
                .Bind(6, event.originalResult)
                .Run();
        }
    }
    // Batch and events become visible together, so a failure halfway cannot leave a batch that a
    // resend would then skip as already stored.
    transaction.Commit();
}

std::vector<StatisticBatch> StatisticsStore::Batches() {
    std::lock_guard lock(mMutex);
    std::vector<StatisticBatch> batches;
    // Rowid order returns the batches in the order they were stored.
    auto query = mDatabase.Prepare(
        "SELECT request_id, app_id, user_id, body, received_at FROM statistic_batches ORDER BY rowid");
    while (query.Step()) {
        batches.push_back(
            StatisticBatch{query.Text(0), query.Text(1), query.Text(2), query.Text(3), query.Integer(4), {}});
    }
    // Runs one query per batch; a batch without events keeps its empty list.
    for (StatisticBatch& batch : batches) {
        auto events = mDatabase.Prepare(
            "SELECT event_name, time_stamp, trigger_text, original_result FROM statistic_events "
            "WHERE request_id = ?1 ORDER BY position");
        events.Bind(1, batch.requestId);
        while (events.Step()) {
            batch.events.push_back(
                StatisticEvent{events.Text(0), events.Integer(1), events.Text(2), events.Text(3)});
        }
    }
    return batches;
}

}  // namespace lumbra::server
