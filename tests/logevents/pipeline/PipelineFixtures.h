/*
 * Supplies test doubles for the two ends of the event pipeline: a reporter that stores what is
 * sent to it and can fail by event name, and an intercept that runs a function handed in by the
 * test. The free functions build parameter sets, forward an event as it came, and cut a list of
 * deliveries down to its names.
 */
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "logevents/pipeline/EventReporterAbstract.h"
#include "logevents/pipeline/ILogEventIntercept.h"

namespace QuorexCloud::testing_support {

struct Delivered {
    std::string name;
    EventParameters parameters;
    // Member-wise equality lets a test compare a whole vector of deliveries, order included, in
    // one EXPECT_EQ.
    bool operator==(const Delivered&) const = default;
};

// Records what reaches it after the common parameters and name maps were applied.
class RecordingReporter : public EventReporterAbstract {
  public:
    explicit RecordingReporter(std::string name) : mName(std::move(name)) {}
    std::string Name() const override { return mName; }

    std::vector<Delivered> received;
    // Names of events whose delivery throws from the sending step.
    std::vector<std::string> failOn;

  protected:
    // The co_return makes this a coroutine, so the exception goes to the task's promise, not
    // straight out of the call. A failing event throws before the push_back and leaves no entry in
    // received.
    engine::Task<void> LogEventInternal(std::string name, EventParametersPtr eventParameters) override {
        for (const auto& failing : failOn) {
            if (failing == name) {
                throw std::runtime_error("send failed for " + name);
            }
        }
        // Stores a copy of the parameters, so the pointer must not be null here and later changes
        // through it do not alter the record.
        received.push_back({name, *eventParameters});
        co_return;
    }

  private:
    std::string mName;
};

// An intercept whose behaviour is a function of the test's choosing.
class ScriptedIntercept : public ILogEventIntercept {
  public:
    using Script = std::function<engine::Task<EventMap>(std::string, EventParametersPtr)>;

    ScriptedIntercept(std::string name, int order, Script script)
        : mName(std::move(name)), mOrder(order), mScript(std::move(script)) {}

    std::string Name() const override { return mName; }
    int Order() const override { return mOrder; }
    engine::Task<EventMap> Execute(std::string eventName, EventParametersPtr parameters) override {
        // A coroutine lambda keeps its captures in mScript, so the intercept must outlive the task
        // returned here.
        return mScript(std::move(eventName), std::move(parameters));
    }

  private:
    std::string mName;
    int mOrder;
    Script mScript;
};

// The event itself, unchanged.
inline engine::Task<EventMap> PassThrough(std::string eventName, EventParametersPtr parameters) {
    EventMap result;
    result.emplace(eventName, std::move(parameters));
    co_return result;
}

inline EventParametersPtr Params(std::initializer_list<std::pair<std::string, std::string>> entries) {
    auto parameters = std::make_shared<EventParameters>();
    for (const auto& [name, value] : entries) {
        (*parameters)[name] = value;
    }
    return parameters;
}

inline std::vector<std::string> Names(const std::vector<Delivered>& delivered) {
    std::vector<std::string> names;
    for (const auto& event : delivered) {
        names.push_back(event.name);
    }
    return names;
}

}  // namespace QuorexCloud::testing_support
