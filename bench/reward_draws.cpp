#include <benchmark/benchmark.h>

#include <string>

#include "game/reward/GameRewardManager.h"
#include "game/reward/RewardRules.h"
#include "game/sim/EconomySimulator.h"
#include "game/sim/SimTables.h"
#include "game/util/RandomSource.h"

namespace {

using namespace lumbra;

const GameRewardManager& Shipped() {
    static const GameRewardManager tables = LoadSimTables(ShippedConfigFile());
    return tables;
}

// One spin's line as the game draws it, on the shipped level-0 row. Target: 20 million a second
// on one core.
void BM_SlotDraw(benchmark::State& state) {
    const GameRewardManager& tables = Shipped();
    const std::vector<std::int32_t>& row = tables.SlotsWeights.front();
    RandomSource random{1};
    std::int32_t spin = 100;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RewardRules::DrawSlotsLine(tables, row, spin, random));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SlotDraw);

// The same through the game's entry point: level check, row in effect, result stored.
void BM_SlotDrawThroughManager(benchmark::State& state) {
    GameRewardManager& manager = GameRewardManager::Instance();
    manager = Shipped();
    for (auto _ : state) {
        manager.GetSlotsResult();
        benchmark::DoNotOptimize(manager.SlotsResult);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SlotDrawThroughManager);

// Whole simulated spins: the line, and the wheel or box draws its bonus lines open.
void BM_SimulatedSpins(benchmark::State& state) {
    EconomySimulator simulator(Shipped());
    SimOptions options;
    options.Spins = state.range(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(simulator.Run(options));
    }
    state.SetItemsProcessed(state.iterations() * options.Spins);
}
BENCHMARK(BM_SimulatedSpins)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
