/*
 * Works out daily energy and milk volumes for newborn dogs from age and weight, and separately the
 * stomach capacity for a weight and the weaning stage for an age. The milk volumes start from the
 * energy result, so they pass through the same checks of patient and weight. Both age tables are
 * searched for the last row that has started, which means their rows must stay in ascending order
 * of fromDay.
 */
#include "pradelo/engine/neonate.hpp"

#include <array>
#include <cmath>

#include "energy_rules.hpp"
#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/numbers.hpp"

namespace pradelo::engine {

namespace {

struct NeonateBand {
    int fromDay;
    int toDay;
    double minKcalPerKg;
    double maxKcalPerKg;
    int feedingsPerDay;
};

constexpr std::array<NeonateBand, 4> neonateBands{{
    {0, 7, 130, 150, 6},
    {8, 14, 150, 180, 5},
    {15, 21, 180, 200, 5},
    {22, 27, 200, 200, 4},
}};

// The last band that has started; an age between two whole days stays in the earlier band.
const NeonateBand& neonateBand(double ageDays) {
    // Starting from the first band means there is always a result. toDay plays no part in the
    // choice; it only appears in the source text.
    const NeonateBand* band = &neonateBands.front();
    for (const auto& candidate : neonateBands) {
        if (candidate.fromDay <= ageDays) band = &candidate;
    }
    return *band;
}

std::string neonateSource(const NeonateBand& band) {
    const std::string range = band.minKcalPerKg == band.maxKcalPerKg
                                  ? numberToBrazilianText(band.minKcalPerKg)
                                  : numberToBrazilianText(band.minKcalPerKg) + " a " +
                                        numberToBrazilianText(band.maxKcalPerKg);
    return "Neonato, " + std::to_string(band.fromDay) + "–" + std::to_string(band.toDay) + " dias: " + range +
           " kcal/kg/dia (aula Filhotes, Prof. Velmo; meta no meio da faixa)";
}

constexpr std::array<WeaningStage, 5> weaningTable{{
    {0, 21, 100, 100, 0, 0, "Crescimento neonatal", "Só leite ou sucedâneo"},
    {21, 28, 75, 90, 10, 25, "Apresentação alimentar", "Papa líquida (1 parte de alimento : 2–3 de sucedâneo)"},
    {28, 35, 50, 75, 25, 50, "Adaptação digestiva", "Mingau espesso (1 : 1)"},
    {35, 42, 25, 50, 50, 75, "Crescimento dependente do alimento",
     "Papa grossa (2–3 partes de alimento : 1 de sucedâneo)"},
    {42, 56, 0, 25, 75, 100, "Desmame completo", "Alimento úmido ou ração umedecida"},
}};

}  // namespace

NeonateEnergy neonateEnergy(const PatientInput& patient) {
    if (!energy_rules::isNeonateDog(patient)) {
        throw CalculationInputError("Cálculo de neonato só para filhotes de cão com até 27 dias de vida.");
    }
    const double weightKg = requirePositive(patient.currentWeightKg, "Peso atual");
    // The age is read without a test of its own, so this line must stay behind the isNeonateDog
    // check.
    const NeonateBand& band = neonateBand(*patient.ageDays);
    const double minKcal = band.minKcalPerKg * weightKg;
    const double maxKcal = band.maxKcalPerKg * weightKg;
    // A 0.5 kg pup of 10 days gets 75 to 90 kcal, a target of 82.5 and 5 feedings.
    return {patient.id, weightKg, minKcal, maxKcal, (minKcal + maxKcal) / 2, band.feedingsPerDay,
            neonateSource(band), false};
}

NeonateMilkVolumes neonateMilkVolumes(const PatientInput& patient, double kcalPerMl) {
    const NeonateEnergy energy = neonateEnergy(patient);
    requirePositive(kcalPerMl, "Energia do leite (kcal/ml)");
    // Milk with less energy means more volume: 75 to 90 kcal at 1.5 kcal/ml is 50 to 60 ml a day,
    // or 10 to 12 ml in each of 5 feedings.
    const double mlPerDayMin = energy.minKcal / kcalPerMl;
    const double mlPerDayMax = energy.maxKcal / kcalPerMl;
    return {patient.id,
            kcalPerMl,
            energy.feedingsPerDay,
            mlPerDayMin,
            mlPerDayMax,
            mlPerDayMin / energy.feedingsPerDay,
            mlPerDayMax / energy.feedingsPerDay};
}

StomachCapacity stomachCapacity(std::string_view patientId, double weightKg) {
    if (patientId.empty()) throw CalculationInputError("Paciente não informado.");
    if (!std::isfinite(weightKg) || weightKg <= 0) throw CalculationInputError("Peso inválido.");
    return {std::string(patientId), weightKg * 40};
}

std::optional<WeaningStage> weaningStage(double ageDays) {
    if (!std::isfinite(ageDays) || ageDays < 0 || ageDays > 56) return std::nullopt;
    const WeaningStage* stage = &weaningTable.front();
    for (const auto& candidate : weaningTable) {
        // Stages share their boundary days and the later one wins: day 28 is already "Adaptação
        // digestiva". Day 56 still belongs to the last stage.
        if (candidate.fromDay <= ageDays) stage = &candidate;
    }
    return *stage;
}

}  // namespace pradelo::engine
