#pragma once

#include <string>
#include <vector>

#include "logevents/common/BrevonBase.h"
#include "logevents/pipeline/ILogEventReporter.h"

namespace QuorexCloud {

// The common part of every reporter: whitelisted common parameters and name maps. A concrete
// reporter supplies its Name and the sending, which receives the final name and parameters.
class EventReporterAbstract : public BrevonBase, public ILogEventReporter {
  public:
    engine::Task<void> Initialize(std::vector<std::string> commonEventParameterNames, StringMap eventNameMap,
                                  StringMap eventParameterNameMap) override;
    void AddCommonEventParameter(const std::string& eventParameterName, const std::string& value) override;

    // Merges the common parameters, renames the event and its parameters and sends. A parameter
    // that collides with a common one, or two that rename to the same name, fail the event
    // (std::invalid_argument) for this reporter.
    engine::Task<void> LogEvent(std::string name, EventParametersPtr eventParameters) override;

  protected:
    virtual engine::Task<void> LogEventInternal(std::string name, EventParametersPtr eventParameters) = 0;

  private:
    std::vector<std::string> commonEventParameterNames;
    CommonEventParameter commonEventParameters;
    StringMap eventNameMap;
    StringMap eventParameterNameMap;
};

}  // namespace QuorexCloud
