/*
 * Queues wanted analytics events, mirrors each one in local storage and uploads the queue in
 * batches. LogEventInternal appends to waitingList and stores the record; Upload copies the queue
 * and hands it in slices to UploadBatch, which drops what the service took and has Forget delete
 * the stored copies. waitingList and mSequences are parallel vectors and must change together,
 * with no await between the two changes. Init must run before events get record numbers, because
 * LoadStored first has to find out which numbers are in use.
 */
#include "service/reporting/QuorexLogEventReporter.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <optional>
#include <unordered_set>
#include <utility>

#include "engine/crypto/Uuid.h"
#include "logevents/pipeline/PrefixPattern.h"

namespace QuorexCloud {
namespace {

constexpr std::size_t kSequenceDigits = 20;  // every 64-bit number, so key order is number order

// The trailing slash keeps the whole-queue key, which is the same text without it, from matching
// the prefix.
std::string RecordPrefix() {
    return std::string(QuorexLogEventReporter::logEventWaitingListKey) + "/";
}

// The record as the storage's own writer would put it: ordered members, bad UTF-8 replaced.
std::string RecordText(const LogEventDto& event) {
    // The default error handler would throw on invalid UTF-8, and the event would then stay in
    // memory only.
    return Json(event).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The record number a key under the prefix names; nothing for a key this reporter never writes.
std::optional<std::uint64_t> SequenceOf(const std::string& key, std::size_t prefixLength) {
    // With the length fixed, "7" is refused while "00000000000000000007" is read as 7. Twenty
    // nines have the right length but overflow 64 bits, so from_chars reports an error. Number 0
    // is refused because it marks an event that has no record.
    if (key.size() != prefixLength + kSequenceDigits) {
        return std::nullopt;
    }
    std::uint64_t sequence = 0;
    const char* begin = key.data() + prefixLength;
    const char* end = key.data() + key.size();
    const auto [last, error] = std::from_chars(begin, end, sequence);
    if (error != std::errc() || last != end || sequence == 0) {
        return std::nullopt;
    }
    return sequence;
}

}  // namespace

QuorexLogEventReporter::QuorexLogEventReporter(std::vector<std::string> names,
                                               std::shared_ptr<ILocalStorage> storage, HttpUtility& http,
                                               TimesTaskManager& tasks, LogEventSource source)
    : eventNames(std::move(names)),
      mStorage(std::move(storage)),
      mHttp(&http),
      mTasks(&tasks),
      mSource(std::move(source)) {}

// Pads with zeros to 20 digits: 42 becomes 18 zeros followed by "42". The largest 64-bit number
// has exactly 20 digits, so the subtraction cannot wrap.
std::string QuorexLogEventReporter::RecordKey(std::uint64_t sequence) {
    std::string digits = std::to_string(sequence);
    return RecordPrefix() + std::string(kSequenceDigits - digits.size(), '0') + digits;
}

std::string QuorexLogEventReporter::LogEventUrl() const {
    return mSource.BaseUrl() + "logEvent/logEvent";
}

engine::Task<void> QuorexLogEventReporter::Init() {
    if (mStarted || mStorage == nullptr) {
        co_return;
    }
    // Set before the first await, so a second call made while the queue is still loading returns
    // at once and adds no second upload job.
    mStarted = true;
    co_await LoadStored();
    // Added only after the load, so the job's passes start with the stored events in the queue.
    // The weak pointer is tested before "this" is touched, because the task manager may still hold
    // the job when the reporter is gone.
    mTasks->AddTask(0, kUploadIntervalMs, 0,
                    [this, alive = std::weak_ptr<int>(mAlive)]() -> engine::Task<void> {
                        if (alive.expired()) {
                            return engine::Task<void>::FromResult();
                        }
                        return Upload();
                    });
}

engine::Task<void> QuorexLogEventReporter::LoadStored() {
    const std::string prefix = RecordPrefix();
    std::vector<std::pair<std::string, std::string>> rows;
    try {
        rows = co_await mStorage->GetTextsWithPrefix(prefix);
    } catch (const std::exception& error) {
        Logger().LogError("Log event queue could not be read from {0}: {1}", prefix, error.what());
    }
    std::vector<LogEventDto> loaded;
    std::vector<std::uint64_t> sequences;
    // Ids seen so far, shared by both sources, so an event present as a record and in the whole
    // queue is loaded once.
    std::unordered_set<std::string> ids;
    // Holds every key to delete at the end: records that do not parse, duplicates, and the
    // whole-queue key once it is taken over.
    std::vector<std::string> unreadable;
    for (auto& [key, text] : rows) {
        const auto sequence = SequenceOf(key, prefix.size());
        if (!sequence) {
            Logger().LogWarning("Log event queue: {0} is not a queued record, left alone", key);
            continue;
        }
        // Raised before the parse, so the number of a damaged record is not given out again in
        // this run. With records 3 and 7 stored, the next event gets 8.
        mNextSequence = std::max(mNextSequence, *sequence + 1);
        try {
            LogEventDto event = Json::parse(text).get<LogEventDto>();
            // A record stored twice (a take-over cut short) is one event.
            if (!ids.insert(event.Id).second) {
                unreadable.push_back(key);
                continue;
            }
            loaded.push_back(std::move(event));
            sequences.push_back(*sequence);
        } catch (const std::exception& error) {
            Logger().LogError("Log event queue: record {0} dropped: {1}", key, error.what());
            unreadable.push_back(key);
        }
    }

    // An earlier version's whole queue: each record gets a key of its own before the whole one
    // goes, so a kill in between leaves both, which the ids above join again.
    std::vector<LogEventDto> whole = co_await ReadWholeQueue();
    // One failed write keeps the whole-queue key, so the next start tries again; events already
    // moved are then recognised by their ids.
    bool tookOver = true;
    for (LogEventDto& event : whole) {
        if (!ids.insert(event.Id).second) {
            continue;
        }
        const std::uint64_t sequence = mNextSequence++;
        try {
            co_await mStorage->SetJsonText(RecordKey(sequence), RecordText(event));
        } catch (const std::exception& error) {
            Logger().LogError("Log event queue: record {0} could not be moved to its own key: {1}", event.Id,
                              error.what());
            tookOver = false;
        }
        loaded.push_back(std::move(event));
        sequences.push_back(sequence);
    }
    // An empty list can also mean that the value could not be read or was not an array, so the old
    // key is left in place then.
    if (tookOver && !whole.empty()) {
        unreadable.push_back(logEventWaitingListKey);
    }
    if (!unreadable.empty()) {
        try {
            co_await mStorage->Remove(std::move(unreadable));
        } catch (const std::exception& error) {
            Logger().LogError("Log event queue: old records could not be removed: {0}", error.what());
        }
    }

    // What was queued before the stored records were read goes after them, and is stored now.
    mLoaded = true;
    // New events already number themselves at this point, so one logged during an await here is
    // skipped by the test for 0. If the stored records ended at 7, two early events become 8 and
    // 9.
    for (std::size_t index = 0; index < waitingList.size(); ++index) {
        if (mSequences[index] == 0) {
            mSequences[index] = mNextSequence++;
            co_await Store(mSequences[index], waitingList[index]);
        }
    }
    // Both vectors are joined in the same order, stored events first, so that an index still names
    // an event and its own number.
    loaded.insert(loaded.end(), std::make_move_iterator(waitingList.begin()),
                  std::make_move_iterator(waitingList.end()));
    sequences.insert(sequences.end(), mSequences.begin(), mSequences.end());
    waitingList = std::move(loaded);
    mSequences = std::move(sequences);
}

engine::Task<std::vector<LogEventDto>> QuorexLogEventReporter::ReadWholeQueue() {
    std::optional<Json> stored;
    try {
        stored = co_await mStorage->Get<Json>(logEventWaitingListKey);
    } catch (const std::exception& error) {
        Logger().LogError("Log event queue could not be read from {0}: {1}", logEventWaitingListKey,
                          error.what());
    }
    std::vector<LogEventDto> events;
    if (stored && !stored->is_array()) {
        Logger().LogError("Log event queue under {0} is not a JSON array; it is not taken over",
                          logEventWaitingListKey);
    } else if (stored) {
        // Record by record: one damaged record costs itself, not the queue.
        for (std::size_t index = 0; index < stored->size(); ++index) {
            try {
                events.push_back((*stored)[index].get<LogEventDto>());
            } catch (const std::exception& error) {
                Logger().LogError("Log event queue under {0}: record {1} dropped: {2}",
                                  logEventWaitingListKey, index, error.what());
            }
        }
    }
    co_return events;
}

// Names are checked when an event is logged, so events already queued under the old names still go
// out.
void QuorexLogEventReporter::SetEventNames(std::vector<std::string> names) {
    eventNames = std::move(names);
}

void QuorexLogEventReporter::Detach() {
    // Ends the upload job through its weak pointer and makes LogEventInternal and Upload return
    // early. UploadBatch tests it again after its request, since the detach may happen during the
    // wait.
    mAlive.reset();
    mStorage.reset();
    mHttp = nullptr;
    mTasks = nullptr;
}

// An empty name list matches nothing, so no event is queued.
bool QuorexLogEventReporter::Wanted(const std::string& name) const {
    return std::any_of(eventNames.begin(), eventNames.end(),
                       [&](const std::string& pattern) { return MatchesPrefixPattern(pattern, name); });
}

engine::Task<void> QuorexLogEventReporter::LogEventInternal(std::string name,
                                                            EventParametersPtr eventParameters) {
    if (!mAlive || !Wanted(name)) {
        co_return;
    }
    Logger().LogInformation("Log event to quorex, event name:{0}", name);
    LogEventDto event;
    event.AppId = mSource.AppId();
    if (std::string account = mSource.AccountId(); !account.empty()) {
        event.AccountId = std::move(account);
    }
    event.EventName = std::move(name);
    event.ParametersJson = eventParameters ? ParametersJsonOf(*eventParameters) : "{}";
    event.EventTime = mSource.EventTime();
    event.LocalTime = mSource.LocalTime();
    // The id is stored with the event and stays the same over every resend. The service's reply
    // and the duplicate check in LoadStored both go by it.
    event.Id = engine::NewUuidV4();
    // Before the load a new number could belong to a stored record, which Store would then
    // overwrite. 0 puts the numbering off until LoadStored.
    const std::uint64_t sequence = mLoaded ? mNextSequence++ : 0;
    // Both vectors grow before the await, so other code that runs during the write finds them
    // equally long.
    waitingList.push_back(std::move(event));
    mSequences.push_back(sequence);
    if (sequence != 0) {
        co_await Store(sequence, waitingList.back());
    }
}

engine::Task<void> QuorexLogEventReporter::Store(std::uint64_t sequence, const LogEventDto& event) {
    if (mStorage == nullptr) {
        co_return;
    }
    try {
        co_await mStorage->SetJsonText(RecordKey(sequence), RecordText(event));
    } catch (const std::exception& error) {
        Logger().LogError("Log event could not be stored, it waits in memory: {0}", error.what());
    }
}

engine::Task<void> QuorexLogEventReporter::Forget(std::vector<std::string> keys) {
    if (mStorage == nullptr) {
        co_return;
    }
    try {
        co_await mStorage->Remove(std::move(keys));
        co_await mStorage->Save();
    } catch (const std::exception& error) {
        // They stay stored and are sent again by a later run; the service keeps an id once.
        Logger().LogError("Uploaded log events could not be removed from storage: {0}", error.what());
    }
}

engine::Task<void> QuorexLogEventReporter::Upload() {
    if (!mAlive || waitingList.empty()) {
        co_return;
    }
    Logger().LogInformation("Retry log event.");
    // The pass works on what is queued now; what is appended while it waits goes next time.
    const std::vector<LogEventDto> snapshot = waitingList;
    // With 1,200 queued events the requests carry 500, 500 and 200. The first batch that answers
    // false ends the pass, and the rest waits for the next one.
    for (std::size_t begin = 0; begin < snapshot.size(); begin += kMaxUploadBatch) {
        const std::size_t end = std::min(snapshot.size(), begin + kMaxUploadBatch);
        std::vector<LogEventDto> batch(snapshot.begin() + static_cast<std::ptrdiff_t>(begin),
                                       snapshot.begin() + static_cast<std::ptrdiff_t>(end));
        if (!co_await UploadBatch(std::move(batch)) || !mAlive) {
            co_return;
        }
    }
}

engine::Task<bool> QuorexLogEventReporter::UploadBatch(std::vector<LogEventDto> batch) {
    try {
        const auto reply = co_await mHttp->Post<std::vector<std::string>>(LogEventUrl(), batch);
        if (!mAlive) {
            co_return false;
        }
        // Nothing has been removed yet, so a refused batch stays queued and stored in full.
        if (reply.Code != 200 || !reply.IsSuccessful) {
            Logger().LogWarning("Log event error, code:{0}, message:{1}", reply.Code, reply.Message);
            co_return false;
        }
        // The reply names the events the service did not take; those of the batch it leaves out
        // count as delivered.
        const std::unordered_set<std::string> keep(reply.Data.begin(), reply.Data.end());
        std::unordered_set<std::string> sent;
        for (const LogEventDto& event : batch) {
            if (!keep.contains(event.Id)) {
                sent.insert(event.Id);
            }
        }
        std::vector<std::string> keys;
        std::size_t kept = 0;
        // Closes the gaps in place and keeps the order. The events are found by id because the
        // queue may have grown during the request. With four events of which the first and third
        // were sent, the second moves to index 0, the fourth to index 1, and kept ends at 2.
        for (std::size_t index = 0; index < waitingList.size(); ++index) {
            if (sent.contains(waitingList[index].Id)) {
                // An event numbered 0 was never written, so there is no key to delete.
                if (mSequences[index] != 0) {
                    keys.push_back(RecordKey(mSequences[index]));
                }
                continue;
            }
            if (kept != index) {
                waitingList[kept] = std::move(waitingList[index]);
                mSequences[kept] = mSequences[index];
            }
            ++kept;
        }
        waitingList.resize(kept);
        mSequences.resize(kept);
        co_await Forget(std::move(keys));
        // Kept events would come back at once; they wait for the next pass.
        co_return keep.empty();
    } catch (const std::exception& error) {
        Logger().LogError("Log event error:{0}", error.what());
        co_return false;
    }
}

}  // namespace QuorexCloud
