/*
 * Forwards an event to the SDK within the call and answers a finished task; null parameters are
 * sent as an empty set.
 */
#include "logevents/attribution/AppsFlyerLogEventReporter.h"

namespace QuorexCloud {

engine::Task<void> AppsFlyerLogEventReporter::LogEventInternal(std::string name,
                                                               EventParametersPtr eventParameters) {
    mSdk->SendEvent(name, eventParameters ? *eventParameters : EventParameters{});
    return engine::Task<void>::FromResult();
}

}  // namespace QuorexCloud
