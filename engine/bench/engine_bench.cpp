// Engine micro-benchmarks: the typed functions and the JSON boundary the client pays for.
#include <benchmark/benchmark.h>

#include "menu_fixture.hpp"
#include "operations.hpp"
#include "patient_input.hpp"
#include "pradelo/engine/composition.hpp"
#include "pradelo/engine/energy.hpp"
#include "session.hpp"

namespace {

using namespace pradelo::engine;
namespace bench = pradelo::engine::bench;

void restingEnergyTyped(benchmark::State& state) {
    double weight = 10.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(weight);
        benchmark::DoNotOptimize(restingEnergy(weight));
    }
}
BENCHMARK(restingEnergyTyped);

void restingEnergyJson(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(api::callText("restingEnergy", R"({"weightKg": 10})"));
}
BENCHMARK(restingEnergyJson);

// compose of 30 foods × the whole catalog, typed: what every keystroke in the menu editor costs.
void composeTyped(benchmark::State& state) {
    api::Session session;
    session.call("storeFoods", {{"foods", bench::fixtureFoods()}});
    const auto input = bench::fixtureComposeInput(false);
    const auto patient = api::parsePatientInput(input["patient"]);
    MenuInput menu{"m1", "p1", {}};
    for (const auto& item : input["menu"]["items"]) menu.items.push_back({item["foodId"], item["grams"], ""});
    for (auto _ : state) benchmark::DoNotOptimize(compose(patient, menu, session.foods(), AtwaterSet::Padrao));
}
BENCHMARK(composeTyped);

// The same through the JSON boundary with the foods resident in the session (ids and grams only).
void composeJsonStoredFoods(benchmark::State& state) {
    api::Session session;
    session.call("storeFoods", {{"foods", bench::fixtureFoods()}});
    const std::string input = bench::fixtureComposeInput(false).dump();
    for (auto _ : state) benchmark::DoNotOptimize(session.callText("compose", input));
}
BENCHMARK(composeJsonStoredFoods);

// The same with the whole food map in every call (what a caller without a session pays).
void composeJsonWithFoods(benchmark::State& state) {
    const std::string input = bench::fixtureComposeInput(true).dump();
    for (auto _ : state) benchmark::DoNotOptimize(api::callText("compose", input));
}
BENCHMARK(composeJsonWithFoods);

void maintenanceEnergyTyped(benchmark::State& state) {
    PatientInput patient;
    patient.id = "p1";
    patient.species = "cao";
    patient.lifeStage = "adulto";
    patient.currentWeightKg = 10;
    patient.condition = "castrado";
    for (auto _ : state) benchmark::DoNotOptimize(maintenanceEnergy(patient));
}
BENCHMARK(maintenanceEnergyTyped);

void maintenanceEnergyJson(benchmark::State& state) {
    const std::string input =
        R"({"patient":{"id":"p1","species":"cao","lifeStage":"adulto","currentWeightKg":10,"condition":"castrado"}})";
    for (auto _ : state) benchmark::DoNotOptimize(api::callText("maintenanceEnergy", input));
}
BENCHMARK(maintenanceEnergyJson);

}  // namespace

BENCHMARK_MAIN();
