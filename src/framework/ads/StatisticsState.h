#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/ads/EventReporter.h"
#include "framework/ads/ServerEventData.h"

namespace Vrel {

// What the statistics facade keeps between calls; owned by the SDK module.
struct StatisticsState {
    std::vector<std::pair<EventSendChannel, std::unique_ptr<EventReporter>>> reporters;
    EventSendChannel currentSendType = EventSendChannel::All;
    std::string reportUrl;
    EventReporter::Provider eventerProvider;
    // Shared by every server reporter: at most one batch is on its way.
    bool isSending = false;
    ServerAppsflyerData appsflyerData;
};

}  // namespace Vrel
