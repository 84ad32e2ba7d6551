// How long the desktop program takes to answer the client's main bundle from the asset table
// (lookup and Brotli decompression, as on every request).
#include <benchmark/benchmark.h>


#include "asset_table.hpp"

namespace {

std::string mainBundleKey() {
    const auto page = pradelo::host::lookupAsset("/index.html").body;
    const auto start = page.find("src=\"/assets/");
    if (start == std::string::npos) return "";
    const auto end = page.find('"', start + 5);
    return page.substr(start + 5, end - start - 5);
}

void answerMainBundle(benchmark::State& state) {
    const auto key = mainBundleKey();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto asset = pradelo::host::lookupAsset(key);
        bytes = asset.body.size();
        benchmark::DoNotOptimize(asset.body.data());
    }
    state.SetLabel(key + ", " + std::to_string(bytes / 1024) + " KiB");
}

void answerEntryPage(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(pradelo::host::lookupAsset("/pacientes").body.data());
}

}  // namespace

BENCHMARK(answerMainBundle)->Unit(benchmark::kMillisecond);
BENCHMARK(answerEntryPage)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
