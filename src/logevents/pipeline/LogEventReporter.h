#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/Task.h"
#include "logevents/common/BrevonBase.h"
#include "logevents/pipeline/ILogEventIntercept.h"
#include "logevents/pipeline/ILogEventReporter.h"
#include "logevents/pipeline/PendingEvent.h"

namespace QuorexCloud {

// The analytics pipeline: intercepts enlarge each event, then every reporter receives the
// event and what was derived from it. The first events of the run are kept and replayed to
// reporters that register later.
//
// The process has one pipeline, reached through the static operations. Separate instances
// (with their own replay list) exist for tests and tools.
class LogEventReporter : public BrevonBase {
  public:
    static constexpr std::string_view LogTag = "[LogEvent]: ";

    // Creates the process's pipeline if needed and replaces its common parameters.
    static LogEventReporter& Initialize(CommonEventParameter commonEventParameter = {});
    // Creates the process's pipeline if needed, sets one common parameter and pushes it to
    // every registered reporter.
    static void AddCommonEventParameter(const std::string& parameterName, const std::string& value);
    // Logs through the process's pipeline. Before the pipeline exists the event is only kept
    // for replay. The task never fails; callers may drop it.
    static engine::Task<void> LogEvent(std::string name, EventParametersPtr eventParameters);
    // The process's pipeline, or null before it is created.
    static LogEventReporter* Instance();
    // The session that logged the kept events is ending: they were its run's, delivered to its
    // reporters. A later session in the same process keeps and replays only its own, so its
    // reporters never send the earlier session's events under its account and verdict.
    static void EndRun();

    LogEventReporter();
    explicit LogEventReporter(std::shared_ptr<PendingEventList> pendingEvents);

    // Replaces a namesake; the new intercept joins the chain by its Order, after equal Orders.
    void AddIntercept(std::shared_ptr<ILogEventIntercept> intercept);
    // Replaces a namesake, initialises the reporter, gives it the common parameters, appends it
    // to the delivery order and replays the kept events to it (without the intercepts).
    void AddEventReporter(std::shared_ptr<ILogEventReporter> eventReporter,
                          std::vector<std::string> commonEventParameterNames = {},
                          StringMap eventNameMap = {}, StringMap eventParameterNameMap = {});

    void ReplaceCommonEventParameters(CommonEventParameter commonEventParameter);
    void SetCommonEventParameter(const std::string& parameterName, const std::string& value);

    // Keeps the event for replay, runs it through the intercepts and delivers the result. An
    // intercept failure drops the event and is logged; a reporter failure is logged and
    // delivery goes on. The task never fails.
    engine::Task<void> Log(std::string name, EventParametersPtr eventParameters);

  private:
    engine::Task<void> Deliver(std::string name, EventParametersPtr eventParameters);
    engine::Task<void> Replay(std::shared_ptr<ILogEventReporter> eventReporter, PendingEvent event);

    std::shared_ptr<PendingEventList> pendingEvents;
    std::vector<std::shared_ptr<ILogEventReporter>> eventReporters;
    // Kept sorted by Order, stable in registration order.
    std::vector<std::shared_ptr<ILogEventIntercept>> intercepts;
    std::vector<int> interceptOrders;
    CommonEventParameter commonEventParameter;
};

}  // namespace QuorexCloud
