/*
 * Collects events for the server in one batch, stores that batch on disk after each change and
 * posts it once enough events are waiting. Report adds and stores an event, then CheckSend decides
 * whether to post. While the shared isSending flag is up, new events go to a wait list instead, so
 * the batch cannot change under a request in flight. SendEventCallback ends the request: it
 * empties the batch or keeps it for another try, then adds the waiting events.
 */
#include "framework/ads/ServerReporter.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <system_error>

#include "engine/storage/Files.h"
#include "framework/ads/SdkManager.h"
#include "framework/ads/StatisticsState.h"
#include "framework/core/json/MiJSON.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/plugin/GamePath.h"
#include "framework/core/setting/SettingManager.h"
#include "framework/core/web/WebRequestManager.h"

namespace Vrel {
namespace {

std::int64_t UtcNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Anything but a JSON object whose "errorCode" is the integer 0 is a failure: an empty or
// unreadable reply must not count as success, or the batch it answers would be lost.
bool ReplyAccepted(const std::string& pReply) {
    const MiJSONValue reply = MiJSON::Deserialize(pReply);
    const auto* object = reply.As<MiJSONObject>();
    const MiJSONValue* code = object ? object->Find("errorCode") : nullptr;
    const auto* number = code ? code->As<std::int64_t>() : nullptr;
    return number != nullptr && *number == 0;
}

}  // namespace

// The token holds this object's address, and the callback in Post watches it through a weak_ptr. A
// copied or moved reporter would need a token of its own.
ServerReporter::ServerReporter() : mAlive(std::make_shared<ServerReporter*>(this)) {}

ServerReporter::~ServerReporter() = default;

// Starts from a fresh batch, which stays in use when there is no file or its text is ten bytes or
// shorter. A stored batch that reads replaces it whole, device facts included.
void ServerReporter::Init() {
    mMainData = ServerEventData::ForThisDevice();
    try {
        mLogPath = GamePath::GetPersistDataPath(kLogFileName);
        const auto text = engine::ReadFileIfExists(mLogPath);
        if (text && text->size() > 10) {
            mMainData = ServerEventData::FromJson(MiJSON::Deserialize(*text));
        }
    } catch (const std::exception& error) {
        TLogger::Error(std::string("statistics batch ") + std::string(kLogFileName) +
                       " does not read, starting an empty one: " + error.what());
        mMainData = ServerEventData::ForThisDevice();
        if (!mLogPath.empty()) {
            // Kept aside rather than overwritten by the next event, so the events stay recoverable.
            std::error_code ignored;
            // The error_code overload keeps a failed rename from throwing, so start-up goes on
            // either way.
            std::filesystem::rename(mLogPath, mLogPath + ".damaged", ignored);
        }
    }
}

void ServerReporter::Dispose() {
    // The flag is shared, so it is lowered only when this reporter raised it. Resetting the token
    // then makes a late reply do nothing.
    if (mSendOpen) {
        mSendOpen = false;
        LumbraApp::SDK().statistics().isSending = false;
    }
    mAlive.reset();
}

// While the address is empty, events are still collected and stored but CheckSend posts nothing.
void ServerReporter::SetUrl(std::string pUrl) {
    mUrl = std::move(pUrl);
}

void ServerReporter::Report(const EventerArgs& pArgs) {
    if (!HasChannel(pArgs.channel, EventSendChannel::Server)) {
        return;
    }
    if (LumbraApp::SDK().statistics().isSending) {
        mWaitList.push_back(pArgs);
        return;
    }
    // Stored before the send check, so the event is on disk even if the game ends during the
    // request.
    Add(pArgs);
    Store();
    CheckSend();
}

void ServerReporter::Add(const EventerArgs& pArgs) {
    // Both facts can become known after the batch was created, so each new event refreshes them
    // for the whole batch.
    mMainData.appsflyerId = LumbraApp::SDK().GetAppsflyerId().value_or("");
    mMainData.natural = LumbraApp::isOrganic();
    if (mMainData.events.size() >= kMaxEvents) {
        // Makes room for exactly one more event, also when a loaded file holds more than the cap.
        // Were the cap 100 and 103 events present, 4 would go, leaving 99 before the push.
        const std::size_t drop = mMainData.events.size() - kMaxEvents + 1;
        mMainData.events.erase(mMainData.events.begin(), mMainData.events.begin() + static_cast<long>(drop));
        if (!mDropLogged) {
            mDropLogged = true;
            TLogger::Warning("statistics batch is full (" + std::to_string(kMaxEvents) +
                             " events): dropping the oldest ones until it is sent");
        }
    }
    mMainData.events.push_back(ServerEvent::From(pArgs, LumbraApp::Setting().game(), UtcNowMs()));
}

void ServerReporter::Store() {
    if (mLogPath.empty()) {
        return;
    }
    try {
        engine::WriteFileAtomic(mLogPath, mMainData.Serialise());
    } catch (const std::exception& error) {
        TLogger::Error(std::string("statistics batch could not be stored: ") + error.what());
    }
}

void ServerReporter::CheckSend() {
    StatisticsState& state = LumbraApp::SDK().statistics();
    // Failures keep raising mCurrentLimit, while the batch never grows past kMaxEvents. Without
    // this cap the limit could pass that size and nothing would be sent again.
    const std::size_t limit = std::min<std::size_t>(static_cast<std::size_t>(mCurrentLimit), kMaxEvents);
    if (mUrl.empty() || state.isSending || mMainData.events.size() < limit) {
        return;
    }
    state.isSending = true;
    mSendOpen = true;
    Post(mMainData.Serialise());
}

void ServerReporter::Post(std::string pBody) {
    IWebOperation operation = LumbraApp::Web().Request(mUrl);
    // The callback may run after this reporter is gone, so it holds a weak reference and checks it
    // before use.
    std::weak_ptr<ServerReporter*> alive = mAlive;
    operation.SetBody(std::move(pBody))
        .SetHeader(ExDictionary<std::string, std::string>{{"Content-Type", "application/json"}})
        .SetTimeOut(kSendTimeoutSeconds)
        .SetCount(1)
        .OnComplete(LuGameAction<std::string>([alive, operation](const std::string& pReply) {
            if (const auto self = alive.lock()) {
                if (operation.isError()) {
                    TLogger::Warning("statistics batch could not be sent: " + operation.error());
                }
                (*self)->SendEventCallback(operation.isError() ? std::string() : pReply);
            }
        }));
    // No request was created, so no reply will come. The empty reply counts as a failure and
    // lowers the sending flag, which would otherwise stay up.
    if (operation.IsNone()) {
        SendEventCallback({});
    }
}

void ServerReporter::SendEventCallback(const std::string& pReply) {
    StatisticsState& state = LumbraApp::SDK().statistics();
    std::vector<EventerArgs> waiting = std::move(mWaitList);
    // A moved-from vector has no promised content, so it is cleared before new events can join it.
    mWaitList.clear();
    if (ReplyAccepted(pReply)) {
        // Clearing everything is right because events reported during the request are in the wait
        // list, not in the batch that was sent.
        mMainData.events.clear();
        mCurrentLimit = kDefaultLimit;
        mDropLogged = false;
    } else {
        // The events stay for the next attempt: a limit of 10 becomes 13, and an accepted batch
        // sets it back to the default.
        mCurrentLimit += 3;
        TLogger::Warning("statistics batch was not taken (next attempt after three more events): " +
                         (pReply.empty() ? std::string("no reply") : pReply.substr(0, 200)));
    }
    state.isSending = false;
    mSendOpen = false;
    // Adds the waiting events after the batch was cleared or kept, and stores once for all of
    // them. No send is started here; the next Report checks the limit.
    for (const EventerArgs& args : waiting) {
        Add(args);
    }
    Store();
}

}  // namespace Vrel
