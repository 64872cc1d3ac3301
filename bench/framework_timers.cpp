// Per-frame cost of the timer module with 10,000 registered timers of which 100 are due.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/resources/Template.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/timer/TimerManager.h"

namespace {

void BM_TimerFrameTick(benchmark::State& state) {
    const int total = static_cast<int>(state.range(0));
    const int due = static_cast<int>(state.range(1));
    engine::World world;
    Vrel::LumbraApp::Attach(world);
    world.LoadScene(engine::Template::Parse(R"({ "name": "Bench" })", "bench.json"));
    Vrel::LumbraApp::Init();
    Vrel::TimerManager& timers = Vrel::LumbraApp::Timer();
    long fired = 0;
    // The first `due` timers keep their default gap; the rest are pushed far into the future.
    for (int i = 0; i < total; ++i) {
        auto timer = timers.Action([&fired] { ++fired; });
        if (i >= due) {
            timer.SetGap(1e9f);  // registered and walked, never due
        }
    }
    // One untimed tick comes first. It fires timers too, which is why the counter below divides by
    // iterations + 1: 100 due timers over N timed ticks make 100 * (N + 1) calls, or 100 a frame.
    timers.OnUpdate();
    for (auto _ : state) {
        timers.OnUpdate();
    }
    benchmark::DoNotOptimize(fired);
    state.counters["calls/frame"] = static_cast<double>(fired) / static_cast<double>(state.iterations() + 1);
    // Detaches while the world is still alive, as that local is destroyed only on return.
    Vrel::LumbraApp::Detach();
}
BENCHMARK(BM_TimerFrameTick)->Args({10000, 100})->Args({1000, 100})->Unit(benchmark::kMicrosecond);

}  // namespace
