// JSON edge of the energy unit: parsing and nothing else.

#include "input.hpp"
#include "operation_table.hpp"
#include "patient_input.hpp"
#include "pradelo/engine/energy.hpp"
#include "pradelo/engine/neonate.hpp"
#include "pradelo/engine/numbers.hpp"
#include "pradelo/engine/weight_goal.hpp"

namespace pradelo::engine::api {

namespace {

// Exposes the energy, neonate and weight-goal calculations as JSON operations. addEnergyOperations
// appends the entries; a typical handler reads its patient through patientOf or its numbers
// through the input helpers, calls one engine function and lets the overloaded toJson choose the
// output form by the result's type. Missing results become null or a left-out key, depending on
// the record. The handlers capture nothing and hold no state of their own.
PatientInput patientOf(const Json& in) { return parsePatientInput(requiredObject(in, "patient")); }

Json toJson(const EnergyResult& result) {
    Json out{{"patientId", result.patientId},
             {"weightBasis", result.weightBasis},
             {"weightUsedKg", result.weightUsedKg},
             {"restingKcal", result.restingKcal},
             {"factor", result.factor}};
    // energyFactor and exponent are written only when the result has them, so a reader must test
    // for the key and not for null.
    if (result.energyFactor) out["energyFactor"] = *result.energyFactor;
    if (result.exponent) out["exponent"] = *result.exponent;
    out["factorSource"] = result.factorSource;
    out["factorValidated"] = result.factorValidated;
    out["maintenanceKcal"] = result.maintenanceKcal;
    return out;
}

// exponent is written without a test here, unlike in the EnergyResult form, so the key is present
// in every answer.
Json toJson(const LegacyFactorEnergy& result) {
    return Json{{"patientId", result.patientId},   {"weightBasis", result.weightBasis},
                {"weightUsedKg", result.weightUsedKg}, {"exponent", result.exponent},
                {"factor", result.factor},         {"maintenanceKcal", result.maintenanceKcal}};
}

Json toJson(const SuggestedLegacyFactor& result) {
    // The range key is present either way: null when the result has none, otherwise a two-item
    // array with the minimum first, so bounds of 1.2 and 1.4 come out as [1.2, 1.4].
    Json range = nullptr;
    if (result.range) range = Json::array({result.range->min, result.range->max});
    return Json{{"patientId", result.patientId},
                {"factor", result.factor},
                {"range", range},
                {"fromActivity", result.fromActivity}};
}

// The list keeps the order of the span. The span is only a view, so the factors behind it must
// stay alive until this call returns.
Json toJson(std::span<const ActivityFactor> factors) {
    Json list = Json::array();
    for (const auto& factor : factors) {
        list.push_back(Json{{"id", factor.id}, {"value", factor.value}, {"label", factor.label}});
    }
    return list;
}

Json toJson(const NeonateEnergy& result) {
    return Json{{"patientId", result.patientId},
                {"weightUsedKg", result.weightUsedKg},
                {"minKcal", result.minKcal},
                {"maxKcal", result.maxKcal},
                {"maintenanceKcal", result.maintenanceKcal},
                {"feedingsPerDay", result.feedingsPerDay},
                {"source", result.source},
                {"validated", result.validated}};
}

Json toJson(const NeonateMilkVolumes& result) {
    return Json{{"patientId", result.patientId},
                {"kcalPerMl", result.kcalPerMl},
                {"feedingsPerDay", result.feedingsPerDay},
                {"mlPerDayMin", result.mlPerDayMin},
                {"mlPerDayMax", result.mlPerDayMax},
                {"mlPerFeedingMin", result.mlPerFeedingMin},
                {"mlPerFeedingMax", result.mlPerFeedingMax}};
}

// No stage becomes null. The weaningStage operation also answers null when it gets no age, so its
// answer alone does not tell the two cases apart.
Json toJson(const std::optional<WeaningStage>& stage) {
    if (!stage) return nullptr;
    return Json{{"fromDay", stage->fromDay},         {"toDay", stage->toDay},
                {"milkPctMin", stage->milkPctMin},   {"milkPctMax", stage->milkPctMax},
                {"solidPctMin", stage->solidPctMin}, {"solidPctMax", stage->solidPctMax},
                {"goal", stage->goal},               {"consistency", stage->consistency}};
}

Json toJson(const ObesityReference& result) {
    return Json{{"patientId", result.patientId}, {"idealKg", result.idealKg},     {"factor", result.factor},
                {"exponent", result.exponent},   {"kcal", result.kcal},           {"validated", result.validated}};
}

// A missing estimate is null as a whole. Inside an estimate, gaps show in two ways: currentRate
// keeps its key and may be null, while weeksAtCurrentRate loses its key when it has no value.
Json toJson(const std::optional<TimeToIdealWeight>& estimate) {
    if (!estimate) return nullptr;
    Json out{{"patientId", estimate->patientId}, {"currentKg", estimate->currentKg},
             {"idealKg", estimate->idealKg},     {"toLoseKg", estimate->toLoseKg},
             {"rateMin", estimate->rateMin},     {"rateMax", estimate->rateMax},
             {"weeksFast", estimate->weeksFast}, {"weeksSlow", estimate->weeksSlow},
             {"currentRate", numberOrNull(estimate->currentRate)}};
    if (estimate->weeksAtCurrentRate) out["weeksAtCurrentRate"] = *estimate->weeksAtCurrentRate;
    out["validated"] = estimate->validated;
    return out;
}

// Entries that are not objects, dates that are not text and weights that are not numbers
// stay in the list as invalid entries, which the rate leaves out.
std::vector<WeightEntry> weightEntries(const Json& in) {
    std::vector<WeightEntry> entries;
    for (const auto& item : listOf(in, "weights")) {
        const Json& date = field(item, "date");
        // An entry is added whatever the item looks like, so the result has as many entries as the
        // list has items. The type test comes first because get<std::string> throws on a value
        // that is not text. field and looseNumber are also handed items that are not objects, so
        // both have to accept them.
        entries.push_back({date.is_string() ? date.get<std::string>() : "", looseNumber(item, "kg")});
    }
    return entries;
}

}  // namespace

// Entries are appended, so whatever the table already holds stays in place. The braces in each
// entry name the top-level keys that its handler reads.
void addEnergyOperations(std::vector<Operation>& table) {
    // The return type is spelled out so that the plain engine value is converted to Json; the
    // lambda would otherwise return the engine function's own type.
    table.push_back({"restingEnergy", {"weightKg"}, [](const Json& in) -> Json {
                         return restingEnergy(positiveNumber(in, "weightKg", "Peso"));
                     }});
    table.push_back({"maintenanceEnergy", {"patient"}, [](const Json& in) {
                         return toJson(maintenanceEnergy(patientOf(in)));
                     }});
    table.push_back({"legacyFactorEnergy", {"patient", "factor", "weightBasis"}, [](const Json& in) {
                         // The patient and the factor are read in separate statements to fix their
                         // order: with both unusable, the patient is refused first. Inside one
                         // argument list C++ would leave that order open.
                         const PatientInput patient = patientOf(in);
                         const double factor = positiveNumber(in, "factor", "Fator energia");
                         // Without a weightBasis the engine is given the text "atual".
                         return toJson(legacyFactorEnergy(patient, factor, optionalText(in, "weightBasis").value_or("atual")));
                     }});
    table.push_back({"nerMultiple", {"weightKg", "multiplier"}, [](const Json& in) -> Json {
                         return nerMultiple(positiveNumber(in, "weightKg", "Peso"), requiredNumber(in, "multiplier"));
                     }});
    table.push_back({"suggestedLegacyFactor", {"patient"}, [](const Json& in) {
                         return toJson(suggestedLegacyFactor(patientOf(in)));
                     }});
    table.push_back({"activityFactors", {"species"}, [](const Json& in) {
                         return toJson(activityFactors(requiredSpecies(in, "species")));
                     }});
    table.push_back({"neonateEnergy", {"patient"}, [](const Json& in) {
                         return toJson(neonateEnergy(patientOf(in)));
                     }});
    table.push_back({"neonateMilkVolumes", {"patient", "kcalPerMl"}, [](const Json& in) {
                         const PatientInput patient = patientOf(in);
                         // A missing key shows up as a discarded value, and only that selects
                         // homeMadeMilkKcalPerMl. A value that was sent, even 0, goes to
                         // positiveNumber and is not replaced by the default.
                         const double kcalPerMl = field(in, "kcalPerMl").is_discarded()
                                                      ? homeMadeMilkKcalPerMl
                                                      : positiveNumber(in, "kcalPerMl", "Energia do leite (kcal/ml)");
                         return toJson(neonateMilkVolumes(patient, kcalPerMl));
                     }});
    table.push_back({"stomachCapacity", {"patientId", "weightKg"}, [](const Json& in) {
                         // The weight is read loosely, so one that is not a number is not refused
                         // here but passed on to stomachCapacity.
                         const auto capacity =
                             stomachCapacity(textOrEmpty(in, "patientId"), looseNumber(in, "weightKg"));
                         return Json{{"patientId", capacity.patientId}, {"ml", capacity.ml}};
                     }});
    table.push_back({"weaningStage", {"ageDays"}, [](const Json& in) {
                         const auto ageDays = optionalNumber(in, "ageDays");
                         // The age is tested before it is dereferenced; without one, weaningStage
                         // is not called and the answer is null.
                         return ageDays ? toJson(weaningStage(*ageDays)) : Json(nullptr);
                     }});
    table.push_back({"obesityReference", {"patient"}, [](const Json& in) {
                         return toJson(obesityReference(patientOf(in)));
                     }});
    table.push_back({"isBelowObesityReference", {"value"}, [](const Json& in) -> Json {
                         return isBelowObesityReference(looseNumber(in, "value"));
                     }});
    table.push_back({"scaleByEnergy", {"value", "energyFrom", "energyTo"}, [](const Json& in) {
                         // value is read in its own statement, so it is refused before either
                         // energy is looked at. The two energies are read loosely, and
                         // numberOrNull lets the answer be null when the scaling gives no usable
                         // number.
                         const double value = requiredNumber(in, "value");
                         return numberOrNull(scaleByEnergy(value, looseNumber(in, "energyFrom"),
                                                           looseNumber(in, "energyTo")));
                     }});
    table.push_back({"weightChange", {"patientId", "oldKg", "newKg"}, [](const Json& in) {
                         const auto change = weightChange(textOrEmpty(in, "patientId"), looseNumber(in, "oldKg"),
                                                          looseNumber(in, "newKg"));
                         return Json{{"patientId", change.patientId}, {"kg", change.kg}, {"pct", change.pct}};
                     }});
    table.push_back({"timeToIdealWeight", {"patient", "weights"}, [](const Json& in) {
                         // A missing patient object is refused, whereas an unusable weight entry
                         // stays in the list and does not stop the estimate.
                         return toJson(timeToIdealWeight(patientOf(in), weightEntries(in)));
                     }});
}

}  // namespace pradelo::engine::api
