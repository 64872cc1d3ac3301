#pragma once

#include <string>
#include <vector>

#include "logevents/common/BrevonBase.h"
#include "logevents/pipeline/ILogEventIntercept.h"
#include "logevents/pipeline/intercepts/InterceptConfigs.h"

namespace QuorexCloud {

// Derives event + "_" + group + "_" + value for each A/B group whose patterns match the event.
class AbGroupEventIntercept : public BrevonBase, public ILogEventIntercept {
  public:
    explicit AbGroupEventIntercept(std::vector<AbGroupEvent> abGroupEvents);

    std::string Name() const override { return "AbGroupEventIntercept"; }
    int Order() const override { return 50; }
    // Two groups that derive the same name fail the event (std::invalid_argument).
    engine::Task<EventMap> Execute(std::string eventName, EventParametersPtr parameters) override;

  private:
    std::vector<AbGroupEvent> abGroupEvents;
};

}  // namespace QuorexCloud
