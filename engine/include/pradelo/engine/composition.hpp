#pragma once
// Menu composition: what a list of foods with grams adds up to — nutrient totals, Atwater
// energy, dry matter, the per-basis maps, the energy distribution, mineral ratios, the
// mineral matter estimate, daily portions and water.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pradelo/engine/catalog.hpp"
#include "pradelo/engine/patient.hpp"

namespace pradelo::engine {

// Amounts indexed by catalog position; an absent amount is "no data", never zero.
using NutrientAmounts = std::array<std::optional<double>, nutrientCount>;

struct Food {
    std::string id;
    std::string name;
    NutrientAmounts per100g{};          // finite amounts only; anything else counts as absent
    std::string unknownNutrientCode;  // first stored code outside the catalog, if any
};

// Food id → food. Built once per food list (the client keeps it resident).
using FoodMap = std::unordered_map<std::string, Food>;

struct MenuItem {
    std::string foodId;
    double grams = 0;
    std::string gramsText;  // the grams as received, for the error text; empty = the number itself
};

struct MenuInput {
    std::string id;
    std::string patientId;
    std::vector<MenuItem> items;  // in position order
};

enum class AtwaterSet { Padrao, Modificado };

struct AtwaterFactors {
    double protein;
    double fat;
    double carbohydrate;
};

AtwaterFactors atwaterFactors(AtwaterSet set);
std::string_view atwaterName(AtwaterSet set);

struct MineralMatterEstimate {
    bool ok = false;
    double grams = 0;  // rounded to 9 decimals; only when ok
    std::vector<std::string> noData;
    std::vector<std::string> negative;
};

struct Composition {
    std::string patientId;
    std::string menuId;
    double totalGrams = 0;
    NutrientAmounts totals{};
    double energyKcal = 0;
    double declaredEnergyKcal = 0;
    AtwaterSet atwater = AtwaterSet::Modificado;
    double dryMatterGrams = 0;
    NutrientAmounts per1000kcal{};
    NutrientAmounts dryMatterPercent{};
    NutrientAmounts per100gAsFed{};
    NutrientAmounts per100gDryMatter{};
    std::vector<std::string> missingFoods;
    MineralMatterEstimate mineralMatter;
};

// Fails with PatientMismatchError when the menu belongs to another patient, with
// CalculationInputError for grams that are not a finite number ≥ 0, and with
// UnknownNutrientError when a counted food stores a code outside the catalog.
Composition compose(const PatientInput& patient, const MenuInput& menu, const FoodMap& foods,
                    AtwaterSet atwater = AtwaterSet::Modificado);

// Fills dry matter and the per-basis maps (per 1000 kcal, dry-matter %, per 100 g as fed and
// of dry matter) from totals, grams and energy: for compositions handed back by a caller.
void fillDerivedMaps(Composition& composition);

struct DailyPortion {
    std::string patientId;
    double gramsPerDay = 0;
    double gramsPerMeal = 0;
    double scale = 0;
    std::optional<double> kcalPerDay;  // fixed-weight portion only
};

DailyPortion dailyPortionForEnergy(const Composition& composition, double targetKcal, double mealsPerDay = 2);
DailyPortion dailyPortionFixed(const Composition& composition, double portionGrams, double mealsPerDay = 2);

// Share of energy (%) from protein, fat and carbohydrate, in that order.
struct EnergyDistribution {
    std::string patientId;
    double protein = 0;
    double fat = 0;
    double carbohydrate = 0;
};

EnergyDistribution energyDistribution(const Composition& composition);

struct PercentRange {
    std::optional<double> min;
    std::optional<double> max;
};

// "sem_referencia", "abaixo", "acima" or "adequado" (bounds inclusive).
std::string_view distributionStatus(std::optional<double> percent, const PercentRange& target);

struct RatioDefinition {
    std::string_view key;
    std::string_view label;
    std::string_view numerator;
    std::string_view denominator;
};

// Ca:P, K:Na, Zn:Cu, Ômega 6:3, EPA:DHA, in that order.
const std::array<RatioDefinition, 5>& ratioDefinitions();
const RatioDefinition* findRatio(std::string_view key) noexcept;

// The ratio, or nothing when a total is absent or the denominator is not > 0.
std::optional<double> ratioValue(const NutrientAmounts& totals, const RatioDefinition& ratio);

// "sem_dado" when a total is absent, "zero" when the denominator is not > 0, nothing when it can be computed.
std::optional<std::string_view> ratioAvailability(const Composition& composition, const RatioDefinition& ratio);

struct RatioProjectionRow {
    std::string_view key;
    std::string_view label;
    std::optional<double> before;
    std::optional<double> after;
};

std::vector<RatioProjectionRow> ratioProjection(const Composition& composition, const Food& food, double grams);

struct MineralMatterItem {
    std::string foodId;
    double grams = 0;
    const NutrientAmounts* per100g = nullptr;
};

MineralMatterEstimate mineralMatterEstimate(const std::vector<MineralMatterItem>& items);

struct ProximateValues {
    std::optional<double> protein, ash, fat, fiber, moisture;  // g per 100 g
};

struct CarbohydrateByDifference {
    bool ok = false;
    std::vector<std::string_view> missing;  // keys absent, not finite or negative
    double raw = 0;
    double value = 0;
    bool negative = false;
};

CarbohydrateByDifference carbohydrateByDifference(const ProximateValues& values);

double waterNeedByWeight(double weightKg, double mlPerKg = 60);
// Without an explicit factor: 1.3 ml per kcal for cats, 1.5 for dogs; the species is then required.
double waterNeedByEnergy(double kcal, std::optional<Species> species, std::optional<double> mlPerKcal = std::nullopt);
std::optional<double> waterToOffer(std::optional<double> needMl, std::optional<double> moistureGrams);

// Millilitres of an oil or olive oil weighed in grams; nothing for other foods.
std::optional<double> oilVolume(std::string_view foodName, double grams);

}  // namespace pradelo::engine
