/*
 * Passes an event to an SDK adapter when the event's channel set includes that channel and the
 * adapter is present, and otherwise drops it silently. The attribution side forwards the event's
 * values, the analytics side the name alone.
 */
#include "framework/ads/ChannelReporters.h"

#include <map>

#include "framework/ads/SdkManager.h"
#include "framework/core/module/LumbraApp.h"

namespace Vrel {

void AppsflyerReporter::Report(const EventerArgs& pArgs) {
    if (!HasChannel(pArgs.channel, EventSendChannel::Appsflyer)) {
        return;
    }
    if (IStatisticSdk* adapter = LumbraApp::SDK().GetEvent(GameSettingNames::Appsflyer)) {
        // An event without values goes out with an empty map.
        adapter->TrackEvent(pArgs.eventName,
                            pArgs.eventValues.value_or(std::map<std::string, std::string>{}));
    }
}

void FirbaseReporter::Report(const EventerArgs& pArgs) {
    if (!HasChannel(pArgs.channel, EventSendChannel::Firebase)) {
        return;
    }
    if (IStatisticSdk* adapter = LumbraApp::SDK().GetEvent(GameSettingNames::FireBase)) {
        adapter->TrackEvent(pArgs.eventName);
    }
}

}  // namespace Vrel
