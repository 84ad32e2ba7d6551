// Engine micro-benchmarks: the typed functions and the JSON boundary the client pays for.
#include <benchmark/benchmark.h>

#include "operations.hpp"
#include "pradelo/engine/energy.hpp"

namespace {

void restingEnergyTyped(benchmark::State& state) {
    double weight = 10.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(weight);
        benchmark::DoNotOptimize(pradelo::engine::restingEnergy(weight));
    }
}
BENCHMARK(restingEnergyTyped);

void restingEnergyJson(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(pradelo::engine::api::callText("restingEnergy", R"({"weightKg": 10})"));
    }
}
BENCHMARK(restingEnergyJson);

}  // namespace

BENCHMARK_MAIN();
