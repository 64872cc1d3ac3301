#pragma once

#include "framework/ads/EventReporter.h"

namespace Vrel {

// Hands the event and its values to the attribution adapter, when one is present.
class AppsflyerReporter : public EventReporter {
  public:
    using EventReporter::Report;
    void Report(const EventerArgs& pArgs) override;
};

// Hands the event name to the analytics adapter, when one is present.
class FirbaseReporter : public EventReporter {
  public:
    using EventReporter::Report;
    void Report(const EventerArgs& pArgs) override;
};

class EmptyReporter : public EventReporter {
  public:
    using EventReporter::Report;
    void Report(const EventerArgs&) override {}
};

}  // namespace Vrel
