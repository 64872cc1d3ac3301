#pragma once

#include <memory>
#include <string>
#include <vector>

#include "logevents/common/BrevonBase.h"
#include "logevents/pipeline/ILogEventIntercept.h"
#include "logevents/pipeline/OrderedMap.h"
#include "logevents/pipeline/intercepts/InterceptConfigs.h"

namespace QuorexCloud {

// Counts each matching event name for the life of the installation and derives
// event + "_" + count (zero-padded to the configuration's widest milestone) at each milestone.
class EventCounterIntercept : public BrevonBase, public ILogEventIntercept {
  public:
    static constexpr const char* EventCounterStorageKey = "BrevonEventCounterStorageKey";

    // `storage` null: the registered local storage.
    explicit EventCounterIntercept(std::vector<EventCounterConfiguration> eventCounterConfigurations,
                                   std::shared_ptr<ILocalStorage> storage = nullptr);

    std::string Name() const override { return "EventCounterIntercept"; }
    int Order() const override { return 100; }
    // Fails when the counters cannot be read or written: the pipeline then drops the event.
    engine::Task<EventMap> Execute(std::string eventName, EventParametersPtr parameters) override;

  private:
    std::vector<EventCounterConfiguration> eventCounterConfigurations;
    OrderedMap<int> maxDigits;
    std::shared_ptr<ILocalStorage> mStorage;
};

}  // namespace QuorexCloud
