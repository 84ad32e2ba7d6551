#pragma once
// Nutrient evaluation: a menu's composition judged against a requirement profile, nutrient
// by nutrient per 1000 kcal, plus the per-day shortfall/excess, the mineral ratio ranges,
// the ideal amino-acid proportion and the predicted urine pH.
//
// Records:
// - NutrientBound: optional min and max per 1000 kcal (catalog unit); an absent bound is
//   "no bound", never zero.
// - RequirementRow / RequirementProfile: { id, name, per1000kcal } with the rows in the order
//   they arrived; the evaluation keeps that order in its checks.
// - CheckStatus / NutrientCheck: one judged nutrient { code, name, unit, valuePer1000kcal,
//   status, min?, max?, percentOfMin? }; "sem_dado" (no food has data) stays apart from a
//   present value of 0.
// - Evaluation: { patientId, profileId, checks, belowMin, aboveMax, missingData, ratios,
//   calciumPhosphorusRatio? }; the code lists hold the check codes in check order.
// - DailyShortfall: { kind "falta" | "passa", amount per day }.
// - RatioTarget: the recommended range of a mineral ratio { key, min, max, target, source,
//   suggestion }; always not validated.
// - CalciumPhosphorusCheck, ProteinMinimum, IdealAminoAcids (+ AminoAcidRow), UrinePh: the
//   results of the smaller checks, named as their operations.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pradelo/engine/catalog.hpp"
#include "pradelo/engine/composition.hpp"

namespace pradelo::engine {

// ---- Requirement profile ----------------------------------------------------------------

struct NutrientBound {
    std::optional<double> min;
    std::optional<double> max;
};

struct RequirementRow {
    std::string code;
    NutrientBound bound;
};

struct RequirementProfile {
    std::string id;
    std::string name;
    std::vector<RequirementRow> per1000kcal;  // in arrival order; codes are unique
};

// The row of a code, or nullptr.
const RequirementRow* findRequirement(const RequirementProfile& profile, std::string_view code) noexcept;

// ---- Evaluation -----------------------------------------------------------------------------

enum class CheckStatus { SemDado, SemReferencia, Abaixo, Acima, Adequado };

// "sem_dado", "sem_referencia", "abaixo", "acima", "adequado".
std::string_view checkStatusName(CheckStatus status) noexcept;
// The status of its name; nothing for another text.
std::optional<CheckStatus> parseCheckStatus(std::string_view name) noexcept;

struct NutrientCheck {
    std::string_view code;  // catalog strings (static storage)
    std::string_view name;
    std::string_view unit;
    std::size_t index = 0;  // catalog position
    double valuePer1000kcal = 0;
    CheckStatus status = CheckStatus::SemDado;
    std::optional<double> min;
    std::optional<double> max;
    std::optional<double> percentOfMin;  // only when min > 0 and the nutrient has data
};

struct Evaluation {
    std::string patientId;
    std::string profileId;
    std::vector<NutrientCheck> checks;  // in the profile's row order
    std::vector<std::string_view> belowMin;
    std::vector<std::string_view> aboveMax;
    std::vector<std::string_view> missingData;
    // One entry per ratioDefinitions() position; nothing when the ratio cannot be computed.
    std::array<std::optional<double>, 5> ratios{};
    std::optional<double> calciumPhosphorusRatio;
};

// Single pass over the profile rows. Raises UnknownNutrientError for a code outside the catalog.
Evaluation evaluate(const Composition& composition, const RequirementProfile& profile);

// Codes present in the totals for which some counted food with grams > 0 has no value.
std::vector<std::string_view> partialDataCodes(const Composition& composition, const MenuInput& menu,
                                               const FoodMap& foods);

struct DailyShortfall {
    std::string_view kind;  // "falta" or "passa"
    double amount = 0;
};

// Nothing unless the check is "abaixo" with a min or "acima" with a max, and dayKcal > 0.
std::optional<DailyShortfall> dailyShortfall(const NutrientCheck& check, double dayKcal);

// ---- Ratios ---------------------------------------------------------------------------------

struct RatioTarget {
    std::string_view key;
    double min = 0;
    double max = 0;
    double target = 0;
    std::string_view source;
    bool suggestion = false;  // the omega ratio only
};

// calcio_fosforo, potassio_sodio, zinco_cobre, omega6_omega3 for a species and life stage
// (an absent life stage counts as "adulto").
std::array<RatioTarget, 4> ratioTargets(Species species, std::optional<std::string_view> lifeStage);

// The adult Ca:P target.
const RatioTarget& adultCalciumPhosphorusTarget() noexcept;

// "baixa", "alta" or "ok" (a tolerance of 1e-9 on both sides).
std::string_view ratioStatus(double ratio, const RatioTarget& target) noexcept;

struct CalciumPhosphorusCheck {
    double ratio = 0;
    std::string_view status;
    double calciumForTarget = 0;
};

std::optional<CalciumPhosphorusCheck> calciumPhosphorusCheck(
    std::optional<double> calcium, std::optional<double> phosphorus,
    const RatioTarget& target = adultCalciumPhosphorusTarget());

// ---- Protein and amino acids --------------------------------------------------------------------

struct ProteinMinimum {
    bool low = false;
    double min = 0;
};

// Minimum share of energy from protein: 23 % for "cao", 25 % for "gato"; nothing otherwise.
std::optional<ProteinMinimum> proteinMinimum(std::string_view species, double proteinPercent);

struct AminoAcidRow {
    std::string_view code;
    double proportion = 0;  // % of lysine
    std::optional<double> current;
    std::optional<double> target;
    std::optional<double> final;
    std::optional<double> supplement;
    bool limiting = false;
};

struct IdealAminoAcids {
    std::string species;
    std::optional<double> lysineFinal;  // nothing when some amino acid is missing
    std::vector<AminoAcidRow> rows;
    std::vector<std::string_view> missing;
};

// Amounts per day in mg by catalog position; targets likewise (absent = none). Raises
// CalculationInputError for a species other than "cao" and "gato".
IdealAminoAcids idealAminoAcids(std::string_view species, const NutrientAmounts& amountsPerDay,
                                const NutrientAmounts& targets = {});

// ---- Urine pH -----------------------------------------------------------------------------------

struct ChlorideSplit {
    double intrinsic = 0;
    double registered = 0;
};

struct UrineTermValue {
    std::string_view code;
    double gPerKgDm = 0;
};

struct UrinePh {
    std::string patientId;
    std::string_view status;  // "ok", "sem_dado", "sem_umidade" or "sem_formula"
    std::vector<std::string_view> missing;
    std::vector<UrineTermValue> gPerKgDm;  // in term order, the terms with data
    std::optional<ChlorideSplit> chlorideMg;
    std::optional<double> eb;
    std::optional<double> ph;
};

// Raises CalculationInputError "Cardápio de outro paciente." for a composition of another patient.
UrinePh urinePh(std::string_view patientId, std::string_view species, const Composition& composition);

}  // namespace pradelo::engine
