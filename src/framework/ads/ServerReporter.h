#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ads/EventReporter.h"
#include "framework/ads/ServerEventData.h"

namespace Vrel {

// The framework's own batch: every server event is added to it and the batch is stored whole in
// the data folder after each one (atomically: a kill leaves the old or the new file). Once an
// address is set and the batch holds `currentLimit()` events it is posted there as JSON; a reply
// whose "errorCode" is 0 empties it, anything else (another code, no code, an unreadable or empty
// reply, a failed request) keeps it and waits for three more events. Events that arrive while a
// batch is on its way wait and join the batch when the reply is in.
class ServerReporter : public EventReporter {
  public:
    static constexpr std::string_view kLogFileName = "o_g_l_1_a";
    static constexpr int kDefaultLimit = 20;
    // The batch keeps at most this many events, dropping the oldest: without an address, or with
    // a service that keeps refusing, it would otherwise grow for as long as the game is played.
    static constexpr std::size_t kMaxEvents = 200;
    static constexpr int kSendTimeoutSeconds = 15;

    ServerReporter();
    ~ServerReporter() override;

    void Init() override;
    // Closes a send this reporter opened: its reply then reaches nobody.
    void Dispose() override;
    using EventReporter::Report;
    void Report(const EventerArgs& pArgs) override;

    void SetUrl(std::string pUrl);
    const std::string& url() const { return mUrl; }
    int currentLimit() const { return mCurrentLimit; }
    const ServerEventData& batch() const { return mMainData; }
    std::size_t waiting() const { return mWaitList.size(); }
    // The reply step: the service's reply text, or "" when the request failed.
    void SendEventCallback(const std::string& pReply);

  private:
    void Add(const EventerArgs& pArgs);
    void Store();
    void CheckSend();
    void Post(std::string pBody);

    ServerEventData mMainData;
    int mCurrentLimit = kDefaultLimit;
    std::string mUrl;
    std::vector<EventerArgs> mWaitList;
    std::string mLogPath;
    bool mDropLogged = false;
    bool mSendOpen = false;
    // Lets a reply that arrives after the reporter went do nothing.
    std::shared_ptr<ServerReporter*> mAlive;
};

}  // namespace Vrel
