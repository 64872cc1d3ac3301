// Events per second through the analytics pipeline: three intercepts (one enlarges the event in
// place, one derives an event for names it selects, one keeps a running count) and two reporters
// (one with common parameters and name maps, one plain), with the logger at the game's level.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "logevents/common/DependencyContainer.h"
#include "logevents/common/EngineLogger.h"
#include "logevents/common/IocContainer.h"
#include "logevents/pipeline/EventReporterAbstract.h"
#include "logevents/pipeline/LogEventReporter.h"
#include "logevents/pipeline/PrefixPattern.h"

namespace {

using namespace QuorexCloud;

// Writes straight into the map behind the shared pointer, so whoever else holds that pointer sees
// the new key too. Since an assignment replaces the value, running twice on one map still leaves a
// single "assets" entry.
class AddAssetsIntercept : public ILogEventIntercept {
  public:
    std::string Name() const override { return "AddAssets"; }
    int Order() const override { return 10; }
    engine::Task<EventMap> Execute(std::string eventName, EventParametersPtr parameters) override {
        (*parameters)["assets"] = R"([{"Code":"3002","Value":1200}])";
        co_return EventMap{{eventName, parameters}};
    }
};

// The event passed in stays in the result, and a name the pattern accepts gains a second entry
// beside it: spin_start would add spin_start_group_b.
class DeriveGroupIntercept : public ILogEventIntercept {
  public:
    std::string Name() const override { return "DeriveGroup"; }
    int Order() const override { return 50; }
    engine::Task<EventMap> Execute(std::string eventName, EventParametersPtr parameters) override {
        EventMap result{{eventName, parameters}};
        if (MatchesPrefixPattern("spin_", eventName)) {
            AddEvent(result, eventName + "_group_b", parameters);
        }
        co_return result;
    }
};

class CountIntercept : public ILogEventIntercept {
  public:
    std::string Name() const override { return "Count"; }
    int Order() const override { return 100; }
    engine::Task<EventMap> Execute(std::string eventName, EventParametersPtr parameters) override {
        // A name seen for the first time starts at zero, so its first event counts as 1. The map
        // lives as long as the intercept and grows with the distinct names, not with the events.
        ++mCounts[eventName];
        co_return EventMap{{eventName, parameters}};
    }

  private:
    std::unordered_map<std::string, long long> mCounts;
};

class CountingReporter : public EventReporterAbstract {
  public:
    explicit CountingReporter(std::string name) : mName(std::move(name)) {}
    std::string Name() const override { return mName; }
    // Public because the benchmark reads it after the loop, through the pointer it keeps.
    long long delivered = 0;

  protected:
    engine::Task<void> LogEventInternal(std::string name, EventParametersPtr eventParameters) override {
        ++delivered;
        // Reading both sizes makes the compiler produce the name and the parameters even though
        // the reporter discards them. The pointer is dereferenced, so it must not be null.
        benchmark::DoNotOptimize(name.size() + eventParameters->size());
        co_return;
    }

  private:
    std::string mName;
};

void BM_PipelineEvents(benchmark::State& state) {
    // The container is process-wide, so a fresh one goes in before the logger is registered, and
    // the pipeline is built after both.
    IocContainer::SetContainer(std::make_shared<DependencyContainer>());
    auto logger = std::make_shared<EngineLogger>();
    logger->SetEnableLogLevel(LogLevel::Warning);
    IocContainer::RegisterInstance<ILogger, EngineLogger>(logger);

    LogEventReporter pipeline;
    pipeline.ReplaceCommonEventParameters(
        {{"controlDataVersion", "12"}, {"organic", "false"}, {"abGroups", "[]"}});
    pipeline.AddIntercept(std::make_shared<AddAssetsIntercept>());
    pipeline.AddIntercept(std::make_shared<DeriveGroupIntercept>());
    pipeline.AddIntercept(std::make_shared<CountIntercept>());
    auto server = std::make_shared<CountingReporter>("server");
    auto attribution = std::make_shared<CountingReporter>("attribution");
    // The three names repeat the common parameter keys set above; the other reporter is added
    // without them and without maps.
    pipeline.AddEventReporter(server, {"controlDataVersion", "organic", "abGroups"}, {{"level_", "lv"}},
                              {{"assets", "a"}});
    pipeline.AddEventReporter(attribution);

    const std::string names[] = {"spin_start", "level_up", "wheel_open", "spin_end"};
    std::size_t next = 0;
    for (auto _ : state) {
        // A new map for each event, because AddAssets modifies it: a reused one would already hold
        // "assets" from the second event on. Its allocation is therefore part of the measured
        // time.
        auto parameters = std::make_shared<EventParameters>();
        (*parameters)["level"] = "3";
        (*parameters)["bet"] = "1";
        // The mask acts as a remainder only because there are four names, a power of two: a
        // counter of 5 gives 1, "level_up". Another number of names needs another way to wrap.
        auto task = pipeline.Log(names[next++ & 3], std::move(parameters));
        benchmark::DoNotOptimize(task);
    }
    state.SetItemsProcessed(state.iterations());
    // If both reporters receive every event, a plain name counts 2 and one with a derived event 4,
    // so a full cycle of names averages (4 + 2 + 2 + 4) / 4 = 3.
    state.counters["delivered_per_event"] = static_cast<double>(server->delivered + attribution->delivered) /
                                            static_cast<double>(state.iterations());
    // Leaves no container behind for later benchmarks. The pipeline and the local logger pointer
    // are destroyed only after this, on return.
    IocContainer::SetContainer(nullptr);
}
BENCHMARK(BM_PipelineEvents);

}  // namespace
