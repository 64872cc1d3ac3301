/*
 * Carries each logged event through two stages: the intercepts, in Order, build up a map of
 * events, then the reporters receive that map one after another. The static operations work on a
 * single pipeline held in the ProcessContext, next to a pending list that exists before the
 * pipeline does. Log records an event in that list before delivering it, and AddEventReporter
 * replays the list to a newcomer. Failures in either stage are caught and logged here, so a caller
 * may drop the returned task.
 */
#include "logevents/pipeline/LogEventReporter.h"

#include <algorithm>
#include <exception>

#include "engine/core/ProcessContext.h"

namespace QuorexCloud {
namespace {

// The process's pipeline and the events logged before it existed (they are replayed to it).
struct ProcessPipeline {
    // Lives apart from the pipeline and is shared with it on creation, so events recorded earlier
    // are in the same list that AddEventReporter replays.
    std::shared_ptr<PendingEventList> pending = std::make_shared<PendingEventList>();
    std::unique_ptr<LogEventReporter> instance;
};

ProcessPipeline& Process() {
    return engine::ProcessContext::Current().Get<ProcessPipeline>();
}

LogEventReporter& EnsureInstance() {
    ProcessPipeline& process = Process();
    if (process.instance == nullptr) {
        process.instance = std::make_unique<LogEventReporter>(process.pending);
    }
    return *process.instance;
}

engine::Task<void> Completed() {
    co_return;
}

// Rethrowing is the way to reach the exception behind the pointer; the second handler covers
// thrown objects that do not derive from std::exception.
std::string FailureMessage(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown failure";
    }
}

}  // namespace

LogEventReporter& LogEventReporter::Initialize(CommonEventParameter parameters) {
    LogEventReporter& instance = EnsureInstance();
    instance.ReplaceCommonEventParameters(std::move(parameters));
    return instance;
}

void LogEventReporter::AddCommonEventParameter(const std::string& parameterName, const std::string& value) {
    EnsureInstance().SetCommonEventParameter(parameterName, value);
}

engine::Task<void> LogEventReporter::LogEvent(std::string name, EventParametersPtr eventParameters) {
    if (LogEventReporter* instance = Instance()) {
        return instance->Log(std::move(name), std::move(eventParameters));
    }
    Process().pending->Record(name, eventParameters);
    return Completed();
}

// Looks up without creating anything, so it can be asked when there is no process context or no
// pipeline; both cases give null.
LogEventReporter* LogEventReporter::Instance() {
    engine::ProcessContext* context = engine::ProcessContext::TryCurrent();
    ProcessPipeline* process = context != nullptr ? context->Find<ProcessPipeline>() : nullptr;
    return process != nullptr ? process->instance.get() : nullptr;
}

void LogEventReporter::EndRun() {
    engine::ProcessContext* context = engine::ProcessContext::TryCurrent();
    if (ProcessPipeline* process = context != nullptr ? context->Find<ProcessPipeline>() : nullptr) {
        // Empties the shared list in place, since the pipeline holds the same object. The
        // pipeline, its reporters and its intercepts stay registered.
        process->pending->Clear();
    }
}

LogEventReporter::LogEventReporter() : LogEventReporter(std::make_shared<PendingEventList>()) {}

LogEventReporter::LogEventReporter(std::shared_ptr<PendingEventList> pending)
    : pendingEvents(std::move(pending)) {}

void LogEventReporter::AddIntercept(std::shared_ptr<ILogEventIntercept> intercept) {
    if (intercept == nullptr) {
        return;
    }
    const std::string name = intercept->Name();
    // Names are unique in the chain, so the first match is the last. Both vectors lose the same
    // index, which keeps each cached order beside its intercept.
    for (std::size_t i = 0; i < intercepts.size(); ++i) {
        if (intercepts[i]->Name() == name) {
            intercepts.erase(intercepts.begin() + static_cast<std::ptrdiff_t>(i));
            interceptOrders.erase(interceptOrders.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    const int order = intercept->Order();
    // upper_bound lands after equal orders: adding 20 to 10, 20, 20, 30 gives index 3. The index
    // is taken before the insert, which invalidates the iterator.
    const auto at = std::upper_bound(interceptOrders.begin(), interceptOrders.end(), order);
    const auto index = at - interceptOrders.begin();
    interceptOrders.insert(at, order);
    intercepts.insert(intercepts.begin() + index, std::move(intercept));
}

void LogEventReporter::AddEventReporter(std::shared_ptr<ILogEventReporter> eventReporter,
                                        std::vector<std::string> commonEventParameterNames,
                                        StringMap eventNameMap, StringMap eventParameterNameMap) {
    if (eventReporter == nullptr) {
        Logger().LogWarning("{0}Add event reporter ignored: no reporter given.", LogTag);
        return;
    }
    const std::string name = eventReporter->Name();
    Logger().LogInformation("{0}Add event reporter, Name:{1}.", LogTag, name);
    // A replaced namesake also loses its place: the new reporter is appended at the end of the
    // delivery order.
    std::erase_if(eventReporters, [&name](const auto& registered) { return registered->Name() == name; });

    // Initialisation completes at once for every reporter of this system; its task is not awaited.
    (void)eventReporter->Initialize(std::move(commonEventParameterNames), std::move(eventNameMap),
                                    std::move(eventParameterNameMap));
    // Has to follow Initialize, which stores the whitelist these names are checked against.
    for (const auto& [parameter, value] : commonEventParameter) {
        eventReporter->AddCommonEventParameter(parameter, value);
    }
    // Registered before the replay, so an event logged during it reaches this reporter through
    // normal delivery, while the copy below leaves that event out.
    eventReporters.push_back(eventReporter);

    // Copied: a replayed event may log again, which can add to the list while it is walked.
    const std::vector<PendingEvent> replay = pendingEvents->Events();
    for (const PendingEvent& event : replay) {
        Logger().LogInformation("{0} Send pending event:{1} to {2}", LogTag, event.EventName, name);
        (void)Replay(eventReporter, event);
    }
}

void LogEventReporter::ReplaceCommonEventParameters(CommonEventParameter parameters) {
    // Reporters already registered are not told; the new set reaches those added afterwards.
    // SetCommonEventParameter is the one that pushes to current reporters.
    commonEventParameter = std::move(parameters);
}

void LogEventReporter::SetCommonEventParameter(const std::string& parameterName, const std::string& value) {
    commonEventParameter[parameterName] = value;
    // Iterates over a copy so that a reporter registered from within one of these calls cannot
    // invalidate the loop.
    const auto reporters = eventReporters;
    for (const auto& reporter : reporters) {
        reporter->AddCommonEventParameter(parameterName, value);
    }
}

engine::Task<void> LogEventReporter::Log(std::string name, EventParametersPtr eventParameters) {
    // Recorded before the next line moves both values away. The list gets the caller's map itself,
    // so parameters that intercepts add in place show up in a replay.
    pendingEvents->Record(name, eventParameters);
    return Deliver(std::move(name), std::move(eventParameters));
}

// Takes its arguments by value because the coroutine may outlive the caller's variables once it
// suspends.
engine::Task<void> LogEventReporter::Deliver(std::string name, EventParametersPtr eventParameters) {
    Logger().LogInformation("{0}Log event: {1}", LogTag, name);
    // Gives intercepts a map they can add to even when the event was logged without parameters.
    if (eventParameters == nullptr) {
        eventParameters = std::make_shared<EventParameters>();
    }
    EventMap events;
    events.emplace(name, std::move(eventParameters));

    // Registration may happen while this call waits on an intercept or a reporter, so each stage
    // works on the lists as they were when it began.
    const auto chain = intercepts;
    for (const auto& intercept : chain) {
        // An intercept runs on the events that existed before it started, not on those it derives
        // itself. If the first turns a into a and b, it is not run on b, but the second runs on
        // both. The copy also keeps this loop valid while events grows.
        const EventMap snapshot = events;
        for (const auto& [eventName, parameters] : snapshot) {
            std::exception_ptr failure;
            EventMap result;
            try {
                result = co_await intercept->Execute(eventName, parameters);
            } catch (...) {
                failure = std::current_exception();
            }
            // One failure ends the whole delivery, including events derived by earlier intercepts,
            // and no reporter is called. The event stays in the pending list, so a reporter added
            // later can still receive it by replay.
            if (failure) {
                Logger().LogError("{0}Event {1} dropped: intercept {2} failed on {3}: {4}", LogTag, name,
                                  intercept->Name(), eventName, FailureMessage(failure));
                co_return;
            }
            for (auto& [derivedName, derivedParameters] : result) {
                const auto existing = events.find(derivedName);
                if (existing == events.end()) {
                    events.emplace(derivedName, std::move(derivedParameters));
                    continue;
                }
                // The same map coming back is the normal case for the given event: additions made
                // in place are already there, and merging a map into itself would change it while
                // it is being walked.
                if (derivedParameters == nullptr || derivedParameters == existing->second) {
                    continue;
                }
                // An earlier intercept may have derived this event with a null map.
                if (existing->second == nullptr) {
                    existing->second = std::make_shared<EventParameters>();
                }
                for (const auto& [parameter, value] : *derivedParameters) {
                    // Plain emplace, so a parameter name that is already present does not fail the
                    // event as AddParameter would.
                    existing->second->emplace(parameter, value);
                }
            }
        }
    }

    const auto reporters = eventReporters;
    // One reporter gets all the events before the next gets its first: with events a and b, the
    // order is a, b for the first reporter, then a, b for the second. Each send is awaited, so a
    // slow reporter delays those after it.
    for (const auto& reporter : reporters) {
        for (const auto& [eventName, parameters] : events) {
            std::exception_ptr failure;
            try {
                co_await reporter->LogEvent(eventName, parameters);
            } catch (...) {
                failure = std::current_exception();
            }
            // A failure costs just this event at this reporter; the loops carry on with the rest.
            if (failure) {
                Logger().LogError("{0}{1}", LogTag, FailureMessage(failure));
            }
        }
    }
}

// Holds its own reference to the reporter and its own copy of the event, because AddEventReporter
// drops the task and its locals may be gone before the send ends.
engine::Task<void> LogEventReporter::Replay(std::shared_ptr<ILogEventReporter> eventReporter,
                                            PendingEvent event) {
    std::exception_ptr failure;
    try {
        // The list holds events as they were logged, so derived ones are not replayed.
        co_await eventReporter->LogEvent(event.EventName, event.EventParameters);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        Logger().LogError("{0}{1}", LogTag, FailureMessage(failure));
    }
}

}  // namespace QuorexCloud
