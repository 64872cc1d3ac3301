#pragma once

#include <memory>
#include <string>

#include "logevents/attribution/IAttributionSdk.h"
#include "logevents/pipeline/EventReporterAbstract.h"

namespace QuorexCloud {

// Hands every event of the pipeline to the attribution SDK's event tracking.
class AppsFlyerLogEventReporter : public EventReporterAbstract {
  public:
    explicit AppsFlyerLogEventReporter(std::shared_ptr<IAttributionSdk> sdk) : mSdk(std::move(sdk)) {}
    std::string Name() const override { return "AppsFlyer"; }

  protected:
    engine::Task<void> LogEventInternal(std::string name, EventParametersPtr eventParameters) override;

  private:
    std::shared_ptr<IAttributionSdk> mSdk;
};

}  // namespace QuorexCloud
