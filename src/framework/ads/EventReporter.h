#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ads/EventerArgs.h"

namespace Vrel {

class ServerReporter;

// One reporter per send channel, and the static facade that sets them up on the first Send and
// hands every event to each of them in registration order. Its state lives in the SDK module, so
// it goes with the framework's detach step.
class EventReporter {
  public:
    static constexpr std::string_view kSetUpLock = "StatisticReporter";
    using Provider = std::function<EventerArgs(const std::string&)>;

    virtual ~EventReporter() = default;
    virtual void Init() {}
    virtual void Dispose() {}
    virtual void Report(const std::string& pEventName) { Report(DefaultArgs(pEventName)); }
    virtual void Report(const EventerArgs& pArgs) = 0;

    static void Send(const std::string& pEventName);
    static void Send(const EventerArgs& pArgs);
    static EventerArgs DefaultArgs(const std::string& pEventName);
    // Attribution and server, with the attribution values refreshed for this event.
    static EventerArgs ServerArgs(const std::string& pEventName);
    // Attribution and analytics.
    static EventerArgs AppsflyerArgs(const std::string& pEventName);
    // The registered server reporter's address; nothing when none is registered.
    static void SetReportUrl(const std::string& pUrl);
    // The address a server reporter gets when it is registered (empty: the batch is kept, never sent).
    static void SetDefaultReportUrl(std::string pUrl);
    static void AddSendChannel(EventSendChannel pChannel);
    static void SubSendChannel(EventSendChannel pChannel);
    // Replaces the default record of DefaultArgs; none restores it.
    static void SetEventerProvider(Provider pProvider);

    // The channels with a reporter, in registration order, and the server reporter if registered.
    static std::vector<EventSendChannel> RegisteredChannels();
    static ServerReporter* Server();

  private:
    static void CheckChannels();
};

}  // namespace Vrel
