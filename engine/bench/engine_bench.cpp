// Engine micro-benchmarks: the typed functions and the JSON boundary the client pays for.
#include <benchmark/benchmark.h>

#include "menu_fixture.hpp"
#include "operations.hpp"
#include "patient_input.hpp"
#include "pradelo/engine/composition.hpp"
#include "pradelo/engine/diseases.hpp"
#include "pradelo/engine/evaluation.hpp"
#include "pradelo/engine/protocols.hpp"
#include "pradelo/engine/supplementation.hpp"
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
    const auto [patient, menu] = bench::fixtureTypedMenu();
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

// The whole chain the menu editor runs on every keystroke, typed: compose → disease profile →
// evaluate → daily nutrient table → protocol evaluation, for the 30-food menu.
void menuEditorChainTyped(benchmark::State& state) {
    api::Session session;
    session.call("storeFoods", {{"foods", bench::fixtureFoods()}});
    const auto [patient, menu] = bench::fixtureTypedMenu();
    RequirementProfile profile{"perfil", "Cão adulto", {}};
    for (const auto& nutrient : nutrientCatalog()) {
        if (nutrient.code != "energia") profile.per1000kcal.push_back({std::string(nutrient.code), {1.0, 5000.0}});
    }
    const std::vector<std::string> diseases{"cao_drc_1", "cao_cardio_leve"};
    const Protocol& protocol = *findProtocol("cardio_b1");
    const SupplementPercentages percentages{100, {}, {}, std::nullopt};
    for (auto _ : state) {
        const auto composition = compose(patient, menu, session.foods(), AtwaterSet::Padrao);
        const auto applied = applyDiseases("p1", "cao", profile, diseases, {});
        const auto evaluation = evaluate(composition, applied.profile);
        benchmark::DoNotOptimize(dailyNutrientTable(evaluation, composition, 800, percentages));
        benchmark::DoNotOptimize(protocolEvaluation(protocol, evaluation, composition, {}));
    }
}
BENCHMARK(menuEditorChainTyped);

// The same chain through the JSON boundary, each step handing its answer to the next as the
// client does (compare with the WebAssembly figure of wasm_bench.mjs).
void menuEditorChainJson(benchmark::State& state) {
    api::Session session;
    session.call("storeFoods", {{"foods", bench::fixtureFoods()}});
    const std::string composeInput = bench::fixtureComposeInput(false).dump();
    api::Json rows = api::Json::array();
    for (const auto& nutrient : nutrientCatalog()) {
        if (nutrient.code != "energia") rows.push_back({{"code", nutrient.code}, {"min", 1}, {"max", 5000}});
    }
    const std::string diseasesInput =
        api::Json{{"patientId", "p1"}, {"species", "cao"}, {"profile", {{"id", "perfil"}, {"name", "Cão adulto"}, {"per1000kcal", rows}}},
                  {"diseaseCodes", {"cao_drc_1", "cao_cardio_leve"}}, {"acceptedCodes", api::Json::array()}}
            .dump();
    for (auto _ : state) {
        const auto composition = api::Json::parse(session.callText("compose", composeInput).json);
        const auto applied = api::Json::parse(session.callText("applyDiseases", diseasesInput).json);
        const auto evaluation = api::Json::parse(
            session.callText("evaluate", api::Json{{"composition", composition}, {"profile", applied["profile"]}}.dump()).json);
        benchmark::DoNotOptimize(session.callText(
            "dailyNutrientTable",
            api::Json{{"evaluation", evaluation}, {"composition", composition}, {"dayKcal", 800}, {"percentages", {{"all", 100}}}}.dump()));
        benchmark::DoNotOptimize(session.callText(
            "protocolEvaluation",
            api::Json{{"protocol", "cardio_b1"}, {"evaluation", evaluation}, {"composition", composition}}.dump()));
    }
}
BENCHMARK(menuEditorChainJson);

// The same chain with the menu open in the session: only the key and the step's own inputs
// cross the boundary; the answers are the same texts.
void menuEditorChainKeyed(benchmark::State& state) {
    api::Session session;
    session.call("storeFoods", {{"foods", bench::fixtureFoods()}});
    api::Json compose = bench::fixtureComposeInput(false);
    compose["sessionKey"] = "m1";
    const std::string composeInput = compose.dump();
    api::Json rows = api::Json::array();
    for (const auto& nutrient : nutrientCatalog()) {
        if (nutrient.code != "energia") rows.push_back({{"code", nutrient.code}, {"min", 1}, {"max", 5000}});
    }
    const std::string diseasesInput =
        api::Json{{"sessionKey", "m1"}, {"patientId", "p1"}, {"species", "cao"},
                  {"profile", {{"id", "perfil"}, {"name", "Cão adulto"}, {"per1000kcal", rows}}},
                  {"diseaseCodes", {"cao_drc_1", "cao_cardio_leve"}}, {"acceptedCodes", api::Json::array()}}
            .dump();
    const std::string tableInput = R"({"sessionKey":"m1","dayKcal":800,"percentages":{"all":100}})";
    const std::string protocolInput = R"({"sessionKey":"m1","protocol":"cardio_b1"})";
    for (auto _ : state) {
        benchmark::DoNotOptimize(session.callText("compose", composeInput));
        benchmark::DoNotOptimize(session.callText("applyDiseases", diseasesInput));
        benchmark::DoNotOptimize(session.callText("evaluate", R"({"sessionKey":"m1"})"));
        benchmark::DoNotOptimize(session.callText("dailyNutrientTable", tableInput));
        benchmark::DoNotOptimize(session.callText("protocolEvaluation", protocolInput));
    }
}
BENCHMARK(menuEditorChainKeyed);

void maintenanceEnergyTyped(benchmark::State& state) {
    PatientInput patient;
    patient.id = "p1";
    patient.species = Species::Cao;
    patient.lifeStage = "adulto";
    patient.currentWeightKg = 10;
    patient.condition = Condition::Castrado;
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
