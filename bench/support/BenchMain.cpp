#include <benchmark/benchmark.h>

#include "engine/core/ProcessContext.h"

// Every benchmark program runs inside one process context, as the programs themselves do.
int main(int argc, char** argv) {
    engine::ProcessContext context;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
