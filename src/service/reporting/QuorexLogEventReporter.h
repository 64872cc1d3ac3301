#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "logevents/common/ILocalStorage.h"
#include "logevents/pipeline/EventReporterAbstract.h"
#include "service/http/HttpUtility.h"
#include "service/model/LogEventDto.h"
#include "service/tasks/TimesTaskManager.h"

namespace QuorexCloud {

// What the reporter reads from its session for each event and upload.
struct LogEventSource {
    std::function<std::string()> AppId;
    std::function<std::string()> AccountId;  // empty before the first binding
    std::function<std::string()> BaseUrl;
    std::function<std::int64_t()> EventTime;  // true UTC, Unix milliseconds
    std::function<std::int64_t()> LocalTime;
};

// Sends the configured analytics events to the service. Each wanted event is queued with a
// fresh id and written to local storage at once, one record to a key under
// "QuorexLogEventWaitingListKey/" (so an append costs the same however long the queue is), and
// survives the process ending before its upload; uploads repeat every 15 s and remove what the
// service took. Delivery is at least once: an event uploaded just before a crash, whose removal
// was not yet written, is sent again by the next run (the service ignores an id it has). A queue
// an earlier version kept whole under "QuorexLogEventWaitingListKey" is taken over at Init.
class QuorexLogEventReporter : public EventReporterAbstract {
  public:
    static constexpr const char* logEventWaitingListKey = "QuorexLogEventWaitingListKey";
    // The key of the queued record number `sequence` (from 1, growing for the life of the store).
    static std::string RecordKey(std::uint64_t sequence);
    static constexpr std::int64_t kUploadIntervalMs = 15000;
    // The most events one request carries. A queue that grew while the service was away goes in
    // several requests of one pass, so no request outgrows what the service accepts.
    static constexpr std::size_t kMaxUploadBatch = 500;

    QuorexLogEventReporter(std::vector<std::string> eventNames, std::shared_ptr<ILocalStorage> storage,
                           HttpUtility& http, TimesTaskManager& tasks, LogEventSource source);

    std::string Name() const override { return "Quorex"; }

    // Loads the stored queue (ahead of anything queued since construction, which is stored now)
    // and starts the upload job, once.
    engine::Task<void> Init();
    // A later configuration names other events: they apply from the next event on.
    void SetEventNames(std::vector<std::string> eventNames);
    // The session that made the reporter is going away: it stops reaching storage, the gateway
    // and the ticker, which go with the session, though the pipeline may still hold it.
    void Detach();

    // One upload pass (what the 15 s job runs).
    engine::Task<void> Upload();

    const std::vector<LogEventDto>& WaitingList() const { return waitingList; }
    std::string LogEventUrl() const;

  protected:
    engine::Task<void> LogEventInternal(std::string name, EventParametersPtr eventParameters) override;

  private:
    bool Wanted(const std::string& name) const;
    // Uploads one batch; false when the pass should stop (a failure, or the service kept some).
    engine::Task<bool> UploadBatch(std::vector<LogEventDto> batch);
    // Reads the records kept one to a key, then takes over a queue kept whole by an earlier
    // version; answers the queue in the order it was logged.
    engine::Task<void> LoadStored();
    // The records of the whole-queue key, in order; an unreadable one is logged and left out.
    engine::Task<std::vector<LogEventDto>> ReadWholeQueue();
    // A committed write survives the process being killed. A failed one leaves the event queued
    // in memory only: it still goes out with the next upload.
    engine::Task<void> Store(std::uint64_t sequence, const LogEventDto& event);
    // Removes uploaded records together and saves the storage (its fsync, which the engine's
    // store costs milliseconds for, so an append does not).
    engine::Task<void> Forget(std::vector<std::string> keys);

    std::vector<std::string> eventNames;
    std::vector<LogEventDto> waitingList;
    // The stored record number of each queued event, beside it; 0 for an event queued before
    // Init has read what is stored, which gets its number (and is stored) then.
    std::vector<std::uint64_t> mSequences;
    std::uint64_t mNextSequence = 1;
    std::shared_ptr<ILocalStorage> mStorage;
    HttpUtility* mHttp;
    TimesTaskManager* mTasks;
    LogEventSource mSource;
    bool mStarted = false;
    bool mLoaded = false;  // the stored records are read: new ones are numbered after them
    // The upload job holds this weakly: a reporter that is gone or detached is not uploaded.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};

}  // namespace QuorexCloud
