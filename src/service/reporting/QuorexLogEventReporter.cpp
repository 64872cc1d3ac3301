#include "service/reporting/QuorexLogEventReporter.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <unordered_set>
#include <utility>

#include "engine/crypto/Uuid.h"
#include "logevents/pipeline/PrefixPattern.h"

namespace QuorexCloud {
namespace {

// The record as the storage's own writer would put it: ordered members, bad UTF-8 replaced.
std::string RecordText(const LogEventDto& event) {
    return Json(event).dump(-1, ' ', false, Json::error_handler_t::replace);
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

std::string QuorexLogEventReporter::LogEventUrl() const {
    return mSource.BaseUrl() + "logEvent/logEvent";
}

engine::Task<void> QuorexLogEventReporter::Init() {
    if (mStarted || mStorage == nullptr) {
        co_return;
    }
    mStarted = true;
    // Read record by record: one damaged record costs itself, not the queue.
    std::optional<Json> stored;
    try {
        stored = co_await mStorage->Get<Json>(logEventWaitingListKey);
    } catch (const std::exception& error) {
        Logger().LogError("Log event queue could not be read from {0}: {1}", logEventWaitingListKey,
                          error.what());
    }
    std::vector<LogEventDto> loaded;
    if (stored && !stored->is_array()) {
        Logger().LogError("Log event queue under {0} is not a JSON array; it starts empty",
                          logEventWaitingListKey);
    } else if (stored) {
        for (std::size_t index = 0; index < stored->size(); ++index) {
            try {
                loaded.push_back((*stored)[index].get<LogEventDto>());
            } catch (const std::exception& error) {
                Logger().LogError("Log event queue under {0}: record {1} dropped: {2}",
                                  logEventWaitingListKey, index, error.what());
            }
        }
    }
    if (!loaded.empty()) {
        std::vector<std::string> texts;
        texts.reserve(loaded.size() + mWaitingTexts.size());
        for (const LogEventDto& event : loaded) {
            texts.push_back(RecordText(event));
        }
        texts.insert(texts.end(), std::make_move_iterator(mWaitingTexts.begin()),
                     std::make_move_iterator(mWaitingTexts.end()));
        loaded.insert(loaded.end(), std::make_move_iterator(waitingList.begin()),
                      std::make_move_iterator(waitingList.end()));
        waitingList = std::move(loaded);
        mWaitingTexts = std::move(texts);
    }
    mTasks->AddTask(0, kUploadIntervalMs, 0,
                    [this, alive = std::weak_ptr<int>(mAlive)]() -> engine::Task<void> {
                        if (alive.expired()) {
                            return engine::Task<void>::FromResult();
                        }
                        return Upload();
                    });
}

void QuorexLogEventReporter::SetEventNames(std::vector<std::string> names) {
    eventNames = std::move(names);
}

void QuorexLogEventReporter::Detach() {
    mAlive.reset();
    mStorage.reset();
    mHttp = nullptr;
    mTasks = nullptr;
}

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
    event.Id = engine::NewUuidV4();
    mWaitingTexts.push_back(RecordText(event));
    waitingList.push_back(std::move(event));
    co_await Persist(false);
}

engine::Task<void> QuorexLogEventReporter::Persist(bool checkpoint) {
    if (mStorage == nullptr) {
        co_return;
    }
    std::size_t length = 2;
    for (const std::string& text : mWaitingTexts) {
        length += text.size() + 1;
    }
    std::string list;
    list.reserve(length);
    list += '[';
    for (const std::string& text : mWaitingTexts) {
        if (list.size() > 1) {
            list += ',';
        }
        list += text;
    }
    list += ']';
    try {
        co_await mStorage->SetJsonText(logEventWaitingListKey, std::move(list));
        if (checkpoint) {
            co_await mStorage->Save();
        }
    } catch (const std::exception& error) {
        // The queue is still in memory and goes out with the next upload.
        Logger().LogError("Log event queue could not be written: {0}", error.what());
    }
}

engine::Task<void> QuorexLogEventReporter::Upload() {
    if (!mAlive || waitingList.empty()) {
        co_return;
    }
    Logger().LogInformation("Retry log event.");
    // The pass works on what is queued now; what is appended while it waits goes next time.
    const std::vector<LogEventDto> snapshot = waitingList;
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
        if (reply.Code != 200 || !reply.IsSuccessful) {
            Logger().LogWarning("Log event error, code:{0}, message:{1}", reply.Code, reply.Message);
            co_return false;
        }
        const std::unordered_set<std::string> keep(reply.Data.begin(), reply.Data.end());
        std::unordered_set<std::string> sent;
        for (const LogEventDto& event : batch) {
            if (!keep.contains(event.Id)) {
                sent.insert(event.Id);
            }
        }
        std::size_t kept = 0;
        for (std::size_t index = 0; index < waitingList.size(); ++index) {
            if (!sent.contains(waitingList[index].Id)) {
                if (kept != index) {
                    waitingList[kept] = std::move(waitingList[index]);
                    mWaitingTexts[kept] = std::move(mWaitingTexts[index]);
                }
                ++kept;
            }
        }
        waitingList.resize(kept);
        mWaitingTexts.resize(kept);
        co_await Persist(true);
        // Kept events would come back at once; they wait for the next pass.
        co_return keep.empty();
    } catch (const std::exception& error) {
        Logger().LogError("Log event error:{0}", error.what());
        co_return false;
    }
}

}  // namespace QuorexCloud
