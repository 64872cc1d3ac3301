// Cost of one event dispatch to 10 handlers, through the event pool and the typed table.
#include <benchmark/benchmark.h>

#include "framework/core/event/EventManager.h"

namespace {

// The smallest event the pool accepts here; its id matches the key the handlers are added under.
struct Ping : Vrel::BaseEventArgs {
    int id() const override { return 1; }
};

void BM_PoolDispatchNowTenHandlers(benchmark::State& state) {
    Vrel::EventManager events;
    long calls = 0;
    for (int i = 0; i < 10; ++i) {
        events.Add(1, Vrel::EventHandler<Vrel::BaseEventArgs>(
                          [&calls](const std::any&, Vrel::BaseEventArgs&) { ++calls; }));
    }
    Ping ping;
    // One event object serves every iteration, so creating it is not timed.
    for (auto _ : state) {
        events.DispatchNow(1, &ping);
    }
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_PoolDispatchNowTenHandlers);

void BM_TypedDispatchTenTargets(benchmark::State& state) {
    Vrel::EventManager events;
    long calls = 0;
    for (int i = 0; i < 10; ++i) {
        events.Add(36,
                   Vrel::LuGameAction<std::string>([&calls](const std::string& s) { calls += s.size(); }));
    }
    // Stored as std::string, the type the handlers take, since a bare literal would be held as
    // const char*. Each dispatch adds 4 for each of the ten handlers, 40 in all.
    const std::any arg = std::string("user");
    for (auto _ : state) {
        events.Dispatch(36, {&arg, 1});
    }
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_TypedDispatchTenTargets);

}  // namespace
