/*
 * Sends the push-open event to the attribution and server channels.
 */
#include "framework/ads/CommonReceiver.h"

#include "framework/ads/EventReporter.h"
#include "framework/ads/StatisticEventName.h"
#include "framework/core/module/BoolLock.h"
#include "framework/core/module/LumbraApp.h"

namespace Vrel {

void CommonReceiver::PushOpenHandler() {
    // The push check comes first, so an ordinary start does not use up the lock.
    if (!LumbraApp::isPushOpen() || BoolLock::Enter(kPushOpenLock)) {
        return;
    }
    EventReporter::Send(EventReporter::ServerArgs(std::string(StatisticEventName::kOpenPush)));
}

}  // namespace Vrel
