#pragma once
// Built-in pathology protocols taught in the clinic consultant's course: caloric
// distribution, targets above the requirement minimum, indicators, zeolite, nutraceutical
// formulas dosed by body weight and notes; plus the purine classes of foods used by the
// leishmaniasis protocols.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pradelo/engine/composition.hpp"
#include "pradelo/engine/evaluation.hpp"

namespace pradelo::engine {

struct Bounds {
    std::optional<double> min;
    std::optional<double> max;
};

// A target in % above the requirement profile's minimum.
struct ProtocolTarget {
    std::string_view code;
    Bounds bounds;
    std::string_view note;  // empty when none
    bool noSupplement = false;
};

// A nutrient limited per 1000 kcal (the cardiac stages' sodium).
struct Per1000kcalTarget {
    std::string_view code;
    Bounds bounds;
    std::string_view note;
};

struct DoseBand {
    std::optional<double> upToKg;  // none for the last, open band
    double dose = 0;
};

struct FormulaItem {
    std::string_view name;
    std::optional<double> perKgMin;  // both none for an item listed without a dose
    std::optional<double> perKgMax;
    std::string_view unit;
    std::vector<DoseBand> bands;  // doses by weight band instead of per kg
};

struct Formula {
    std::string_view title;
    std::string_view route;    // "oral" or "topico"
    std::string_view vehicle;  // empty when none
    std::string_view qsp;      // empty when none
    std::string_view dosage;
    bool fixed = false;  // quantities are absolute, not per kg
    std::vector<FormulaItem> items;
};

struct ProtocolDistribution {
    Bounds proteina;
    Bounds gorduraTotal;
    Bounds carboidrato;
};

struct Protocol {
    std::string_view code;
    std::string_view group;
    std::string_view name;
    std::string_view species;  // always "cao"
    std::string_view source;
    ProtocolDistribution distribution;
    Bounds fiberPctDM;
    std::optional<Bounds> zeoliteMgKg;
    std::vector<ProtocolTarget> targets;
    std::optional<Bounds> omega63;
    std::optional<Bounds> dhaEpa;
    std::optional<Bounds> tcmPctOfFat;
    std::vector<Per1000kcalTarget> per1000kcal;
    std::string_view purineRestriction;  // empty when none
    std::vector<const Formula*> formulas;
    std::vector<std::string_view> notes;
};

// Every built-in protocol, in display order.
std::span<const Protocol> allProtocols();
// The protocols of a species, in order (only "cao" has any).
std::vector<const Protocol*> protocolsFor(std::string_view species);
const Protocol* findProtocol(std::string_view code) noexcept;
// The protocols of the species with at least one formula.
std::vector<const Protocol*> protocolsWithFormulas(std::string_view species);

// The built-in formulas, in the order of the formula table.
std::span<const Formula> allFormulas();
const Formula* findFormula(std::string_view title) noexcept;

// Nutrient code → percentage for the daily nutrient table: each target's min, else
// min(0, its max); targets that must not be supplemented are left out.
struct PresetPercentage {
    std::string_view code;
    double pct = 0;
};
std::vector<PresetPercentage> presetPercentages(const Protocol& protocol);
std::vector<std::string_view> excludedCodes(const Protocol& protocol);

// The protocol's daily zeolite: its minimum mg/kg × the weight; none without a zeolite target
// with a minimum or without a positive weight.
struct ZeoliteDose {
    double mgPerKg = 0;
    double weightKg = 0;
    double mgPerDay = 0;
};
std::optional<ZeoliteDose> zeoliteDose(const Protocol& protocol, double weightKg);

// ---- Comparison of a menu with a protocol ---------------------------------------------

struct ProtocolNutrientRow {
    std::string code;
    std::string name;
    ProtocolTarget target;
    std::optional<double> currentPct;
    std::string_view status;  // "sem_minimo", "sem_dado", "abaixo", "acima" or "dentro"
    bool partialData = false;
};

struct ProtocolIndicator {
    std::string key;
    std::string label;
    std::optional<double> value;
    Bounds target;
    std::string_view status;  // "sem_dado", "abaixo", "acima" or "dentro"
    std::string unit;
    std::string_view note;  // empty when none
};

struct ProtocolEvaluation {
    std::string patientId;
    std::string protocolCode;
    std::vector<ProtocolNutrientRow> nutrients;
    std::vector<ProtocolIndicator> indicators;
};

// Fails with CalculationInputError "Cardápio e avaliação de pacientes diferentes." when the
// evaluation has no patient or belongs to another patient than the composition.
ProtocolEvaluation protocolEvaluation(const Protocol& protocol, const Evaluation& evaluation,
                                      const Composition& composition,
                                      const std::vector<std::string>& partialCodes);

// "abaixo", "acima" or "dentro" of a percentage target; a single value (min = max) is
// met within min ± max(floor, |min| × 0.1).
std::string_view targetStatus(double value, const Bounds& target, double toleranceFloor = 5);

// ---- Formula doses --------------------------------------------------------------------

struct FormulaDose {
    std::string name;
    std::optional<double> quantity;
    std::string unit;
    std::optional<std::string> rangeText;
};

struct FormulaDoses {
    std::string patientId;
    std::vector<FormulaDose> items;
};

// Fails with CalculationInputError "Paciente não informado." without a patient id.
FormulaDoses formulaDoses(const Formula& formula, std::string_view patientId, std::optional<double> weightKg);

// A dose rounded as it is shown: ≥ 100 whole, ≥ 10 one decimal, else two.
double roundDose(double quantity);

struct PrescriptionFormula {
    std::string route;
    std::string vehicle;
    std::string qsp;
    std::string dosage;
};

struct PrescriptionItem {
    std::string name;
    std::optional<double> quantity;
    std::string unit;
    int formula = 0;  // 1-based position in formulas
};

struct FormulaPrescription {
    std::string patientId;
    std::vector<PrescriptionFormula> formulas;
    std::vector<PrescriptionItem> items;
};

FormulaPrescription formulasToPrescription(const Protocol& protocol, std::string_view patientId,
                                           std::optional<double> weightKg);

// ---- Purines --------------------------------------------------------------------------

struct PurineClass {
    std::string_view code;
    std::string_view label;
};

// The five classes, highest first.
std::span<const PurineClass> purineClasses();

// The class of a food by its name, or nothing (fats and milk, or no keyword).
const PurineClass* purineClass(std::string_view foodName);

struct PurineFlag {
    std::string name;
    std::string_view level;
};

// Each distinct name whose class is at or above the lowest class the restriction flags.
std::vector<PurineFlag> purineFlags(std::string_view restriction, std::span<const std::string> foodNames);

}  // namespace pradelo::engine
