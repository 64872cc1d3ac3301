/*
 * Delivers statistics events to the registered reporters and keeps that list in step with the
 * wanted channels. The first Send sets the reporters up and reports a push start, and then each
 * event is handed to every reporter. The reporters, the wanted channel bits, the default address
 * and the record provider all sit in one StatisticsState owned by the SDK module, so the static
 * methods hold nothing themselves.
 */
#include "framework/ads/EventReporter.h"

#include <algorithm>
#include <memory>

#include "framework/ads/ChannelReporters.h"
#include "framework/ads/CommonReceiver.h"
#include "framework/ads/SdkManager.h"
#include "framework/ads/ServerReporter.h"
#include "framework/ads/StatisticsState.h"
#include "framework/core/module/BoolLock.h"
#include "framework/core/module/LumbraApp.h"

namespace Vrel {
namespace {

StatisticsState& State() {
    return LumbraApp::SDK().statistics();
}

// The lock is taken before any work because PushOpenHandler sends an event and so comes back here;
// that inner call returns at once and finds the reporters already registered.
void SetUpOnce() {
    if (BoolLock::Enter(EventReporter::kSetUpLock)) {
        return;
    }
    // None adds no bits; the call is made for its CheckChannels pass, which creates the reporters
    // for the channels already wanted.
    EventReporter::AddSendChannel(EventSendChannel::None);
    // Its report goes out before the event that set the reporters up.
    CommonReceiver::PushOpenHandler();
}

template <class Args>
void HandToAll(const Args& pArgs) {
    SetUpOnce();
    // A reporter may send while it reports (none does today); the list it walks stays whole.
    std::vector<EventReporter*> reporters;
    // The copies are plain pointers, so a reporter must not remove a channel while it reports:
    // SubSendChannel destroys that channel's reporter.
    for (auto& [channel, reporter] : State().reporters) {
        reporters.push_back(reporter.get());
    }
    for (EventReporter* reporter : reporters) {
        reporter->Report(pArgs);
    }
}

}  // namespace

// Unless a reporter overrides the name form of Report, it builds its own record through
// DefaultArgs, so a provider can run once per reporter for one event.
void EventReporter::Send(const std::string& pEventName) {
    HandToAll(pEventName);
}

void EventReporter::Send(const EventerArgs& pArgs) {
    HandToAll(pArgs);
}

EventerArgs EventReporter::DefaultArgs(const std::string& pEventName) {
    const Provider& provider = State().eventerProvider;
    return provider ? provider(pEventName) : EventerArgs(pEventName);
}

// Channels and values set by a provider are overwritten here, while its other fields stay. The set
// becomes 2 | 8 = 10, which leaves analytics out.
EventerArgs EventReporter::ServerArgs(const std::string& pEventName) {
    EventerArgs args = DefaultArgs(pEventName);
    args.channel = EventSendChannel::Appsflyer | EventSendChannel::Server;
    args.eventValues = State().appsflyerData.Refresh(args);
    return args;
}

EventerArgs EventReporter::AppsflyerArgs(const std::string& pEventName) {
    EventerArgs args = DefaultArgs(pEventName);
    args.channel = EventSendChannel::Appsflyer | EventSendChannel::Firebase;
    return args;
}

void EventReporter::SetReportUrl(const std::string& pUrl) {
    if (ServerReporter* server = Server()) {
        server->SetUrl(pUrl);
    }
}

// Read only when CheckChannels creates a server reporter, so it must be set before then.
// SetReportUrl is the reverse: it changes the live reporter and is forgotten if that one is
// removed.
void EventReporter::SetDefaultReportUrl(std::string pUrl) {
    State().reportUrl = std::move(pUrl);
}

void EventReporter::AddSendChannel(EventSendChannel pChannel) {
    StatisticsState& state = State();
    state.currentSendType = state.currentSendType | pChannel;
    CheckChannels();
}

void EventReporter::SubSendChannel(EventSendChannel pChannel) {
    StatisticsState& state = State();
    // Clears only the given bits: All (14) without Firebase (4) leaves 10.
    state.currentSendType =
        static_cast<EventSendChannel>(static_cast<int>(state.currentSendType) & ~static_cast<int>(pChannel));
    CheckChannels();
}

void EventReporter::SetEventerProvider(Provider pProvider) {
    State().eventerProvider = std::move(pProvider);
}

std::vector<EventSendChannel> EventReporter::RegisteredChannels() {
    std::vector<EventSendChannel> channels;
    for (const auto& [channel, reporter] : State().reporters) {
        channels.push_back(channel);
    }
    return channels;
}

ServerReporter* EventReporter::Server() {
    for (const auto& [channel, reporter] : State().reporters) {
        if (channel == EventSendChannel::Server) {
            // The cast holds because CheckChannels stores nothing but a ServerReporter under this
            // channel.
            return static_cast<ServerReporter*>(reporter.get());
        }
    }
    return nullptr;
}

// Creates what is wanted but absent, disposes of what is present but unwanted and leaves the rest
// alone, so repeated calls are harmless. New entries go to the end, so a channel removed and added
// again reports after the others.
void EventReporter::CheckChannels() {
    StatisticsState& state = State();
    auto& reporters = state.reporters;
    for (EventSendChannel channel :
         {EventSendChannel::Appsflyer, EventSendChannel::Firebase, EventSendChannel::Server}) {
        const auto found = std::find_if(reporters.begin(), reporters.end(),
                                        [channel](const auto& entry) { return entry.first == channel; });
        const bool wanted = HasChannel(state.currentSendType, channel);
        if (wanted && found == reporters.end()) {
            std::unique_ptr<EventReporter> reporter;
            if (channel == EventSendChannel::Appsflyer) {
                reporter = std::make_unique<AppsflyerReporter>();
            } else if (channel == EventSendChannel::Firebase) {
                reporter = std::make_unique<FirbaseReporter>();
            } else {
                auto server = std::make_unique<ServerReporter>();
                // The address is in place before Init runs.
                server->SetUrl(state.reportUrl);
                reporter = std::move(server);
            }
            reporter->Init();
            reporters.emplace_back(channel, std::move(reporter));
        } else if (!wanted && found != reporters.end()) {
            // Taken out of the list before Dispose, so nothing that walks the list meets a
            // reporter being shut down; it is destroyed at the end of this block.
            std::unique_ptr<EventReporter> reporter = std::move(found->second);
            reporters.erase(found);
            reporter->Dispose();
        }
    }
}

}  // namespace Vrel
