#include <benchmark/benchmark.h>

#include "engine/async/MainThreadQueue.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/async/ThreadPool.h"

namespace {

engine::Task<int> AddOne(engine::Task<int> input) {
    co_return co_await std::move(input) + 1;
}

// A coroutine that finishes without suspending: the cost of one frame and one await.
void BM_TaskAwaitCompleted(benchmark::State& state) {
    for (auto _ : state) {
        auto task = AddOne(engine::Task<int>::FromResult(1));
        benchmark::DoNotOptimize(task.Result());
    }
}
BENCHMARK(BM_TaskAwaitCompleted);

// A callback turned into a task, awaited, then completed: what every web reply costs on top of I/O.
void BM_CompletionSourceRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        engine::TaskCompletionSource<int> source;
        auto task = AddOne(source.GetTask());
        source.SetResult(1);
        benchmark::DoNotOptimize(task.Result());
    }
}
BENCHMARK(BM_CompletionSourceRoundTrip);

void BM_MainThreadQueuePostAndDrain(benchmark::State& state) {
    engine::MainThreadQueue queue;
    int runs = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i) {
            queue.Post([&runs] { ++runs; });
        }
        queue.Drain();
    }
    benchmark::DoNotOptimize(runs);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MainThreadQueuePostAndDrain)->Arg(1)->Arg(64);

void BM_MainThreadQueueIdleDrain(benchmark::State& state) {
    engine::MainThreadQueue queue;
    for (auto _ : state) {
        queue.Drain();
    }
}
BENCHMARK(BM_MainThreadQueueIdleDrain);

// Submit to a worker and spin the main thread until the result is back: hand-off latency.
void BM_ThreadPoolRoundTrip(benchmark::State& state) {
    engine::MainThreadQueue queue;
    engine::ThreadPool pool(static_cast<std::size_t>(state.range(0)), queue);
    for (auto _ : state) {
        auto task = pool.Submit([] { return 7; });
        while (!task.IsCompleted()) {
            queue.Drain();
        }
        benchmark::DoNotOptimize(task.Result());
    }
}
BENCHMARK(BM_ThreadPoolRoundTrip)->Arg(1)->Arg(6)->UseRealTime();

}  // namespace
