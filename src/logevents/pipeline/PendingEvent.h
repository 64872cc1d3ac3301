#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "logevents/pipeline/EventParameters.h"

namespace QuorexCloud {

// An event kept for replay. The parameters are the logged map itself, so what intercepts add to
// it later is replayed too.
struct PendingEvent {
    std::string EventName;
    EventParametersPtr EventParameters;
};

// The first events of a run, kept for reporters that register late.
class PendingEventList {
  public:
    static constexpr std::size_t kCapacity = 31;

    void Record(const std::string& name, const EventParametersPtr& parameters) {
        if (mEvents.size() < kCapacity) {
            mEvents.push_back({name, parameters});
        }
    }

    const std::vector<PendingEvent>& Events() const { return mEvents; }
    void Clear() { mEvents.clear(); }

  private:
    std::vector<PendingEvent> mEvents;
};

}  // namespace QuorexCloud
