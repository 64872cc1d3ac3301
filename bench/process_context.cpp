// Cost of reaching a process-wide service through the process context (GameData::Instance() and
// the like), with the context as full as a running game's, the service looked for made last.
#include <benchmark/benchmark.h>

#include "engine/core/ProcessContext.h"
#include "game/data/GameData.h"

namespace {

template <int N>
struct Filler {
    int value = N;
};

template <int... N>
void Fill(engine::ProcessContext& context, std::integer_sequence<int, N...>) {
    (context.Get<Filler<N>>(), ...);
}

void BM_ServiceLookupInAFullContext(benchmark::State& state) {
    engine::ProcessContext context;
    Fill(context, std::make_integer_sequence<int, 40>{});
    lumbra::GameData::Instance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(&lumbra::GameData::Instance());
    }
}
BENCHMARK(BM_ServiceLookupInAFullContext);

}  // namespace
