#pragma once
// Closing a menu's gaps: the daily nutrient table with the amounts to supplement, the share
// of a commercial food, the fine-tune calculators that find the grams of one food for a
// nutrient target, the scaling of a whole recipe, gram rounding, the recipe label sheet and
// the supplement tests (components, animal origin).
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pradelo/engine/composition.hpp"
#include "pradelo/engine/evaluation.hpp"

namespace pradelo::engine {

// ---- Daily nutrient table -------------------------------------------------------------

// Percentages above the minimum, as the editor parsed them from the menu's texts.
struct SupplementPercentages {
    double all = 0;
    std::unordered_map<std::string, double> groups;     // summary group → %
    std::unordered_map<std::string, double> nutrients;  // nutrient code → %
    std::optional<double> fiberDmPct;
};

struct DailyNutrientRow {
    std::string_view code;
    std::string_view name;
    std::string_view unit;
    std::string_view group;  // summary group
    bool hasRequirement = false;
    std::optional<double> minPerDay;
    std::optional<double> maxPerDay;
    std::optional<double> menuPerDay;
    std::string_view status;  // the check's status, or "sem_exigencia"
    std::optional<double> deficitPerDay;
    std::optional<double> excessPerDay;
    std::optional<double> restrictPerDay;
    std::optional<double> pct;
    std::optional<double> targetPerDay;
    bool aboveMax = false;
    bool partial = false;
    std::optional<double> supplementPerDay;
    std::optional<double> dmPercent;
    std::optional<double> targetDmPercent;
};

struct DailyNutrientTable {
    std::string patientId;
    double dayKcal = 0;
    std::vector<DailyNutrientRow> rows;
};

// Percentages must lie between −100 and 5000; the fibre target between 0 and 80 % of dry matter.
DailyNutrientTable dailyNutrientTable(const Evaluation& evaluation, const Composition& composition, double dayKcal,
                                      const SupplementPercentages& percentages,
                                      std::span<const std::string> partialCodes = {});

// The mineral and omega ratios of the day once the table's supplements are added (menu per day
// plus supplement per day, for the rows that have them): the "with the %" side of "Relações".
struct DailyAmount {
    std::string code;
    std::optional<double> menuPerDay;
    std::optional<double> supplementPerDay;
};
std::array<std::optional<double>, 5> supplementedRatios(std::span<const DailyAmount> rows);

// ---- Commercial food ----------------------------------------------------------------

struct CommercialFoodShare {
    std::string patientId;
    double dayKcal = 0;
    double gramsPerDay = 0;
    double sharePct = 0;
    NutrientAmounts perDay{};
};

CommercialFoodShare commercialFoodShare(const Composition& commercial, const Composition& menu, double dayKcal);

// Ids of the foods that have none of the evaluated codes of a summary group (nothing when
// no evaluated code belongs to the group).
std::vector<std::string> foodsWithoutGroupData(std::span<const Food> foods, std::string_view group,
                                               std::span<const std::string> evaluatedCodes);

// ---- Fine-tune ------------------------------------------------------------------------

struct FineTuneResult {
    std::string patientId;
    bool ok = false;
    double addGrams = 0;  // negative = remove; only when ok
    double resultPer1000kcal = 0;
    std::string_view reason;  // "sem_dado", "impossivel" or "ja_atingido"; only when not ok
    std::string_view message;
};

// Energy of 100 g of a food by the menu's Atwater set.
double foodEnergyPer100g(const Food& food, AtwaterSet atwater);

// Raises CalculationInputError only for a desired value that is not > 0.
FineTuneResult fineTuneOne(const Composition& composition, const Food& food, std::string_view code,
                           double desiredPer1000kcal, double removableGrams = 0);

struct FineTunePreview {
    std::string patientId;
    std::vector<std::pair<std::string_view, std::optional<double>>> values;  // code → new value per 1000 kcal
};

FineTunePreview fineTuneOnePreview(const Composition& composition, const Food& food,
                                   std::span<const std::string> codes, double grams);

struct FineTuneTarget {
    std::string code;
    double targetPer1000kcal = 0;
    std::optional<double> maxPer1000kcal;
};

struct FineTuneRow {
    std::string_view code;
    double beforePer1000kcal = 0;
    std::optional<double> afterPer1000kcal;
    double targetPer1000kcal = 0;
    std::string_view status;  // "sem_dado", "acima_maximo", "abaixo", "atingido" or "ja_atingido"
};

struct FineTuneSeveral {
    std::string patientId;
    double addGrams = 0;
    double addedKcal = 0;
    std::vector<FineTuneRow> rows;
};

FineTuneSeveral fineTuneSeveral(const Composition& composition, const Food& food, std::span<const FineTuneTarget> targets);

// A candidate food for a several-nutrient adjustment: its grams, the nutrient that set them and
// how many targets it reaches.
struct FineTuneCandidate {
    std::string foodId;
    std::string driver;
    std::size_t reached = 0;
    FineTuneSeveral result;
};

// The foods that can add something, ranked: most targets reached, then fewer grams. The grams
// are those of the target that needs the most, except that calcium drives when its own grams
// push no selected nutrient above its maximum.
std::vector<FineTuneCandidate> fineTuneCandidates(const Composition& composition, std::span<const Food> foods,
                                                  std::span<const FineTuneTarget> targets);

// ---- Scaling --------------------------------------------------------------------------

struct ScalingFactor {
    std::string patientId;
    double factor = 0;
};

ScalingFactor energyScalingFactor(const Composition& composition, double targetKcal);
// Foods scale, supplements keep their quantity; without supplement energy, the energy factor.
ScalingFactor easyFactor(const Composition& composition, double targetKcal, std::optional<double> supplementKcal);
ScalingFactor weightScalingFactor(const Composition& composition, double wantedGrams);

// Refuses a factor that is not a finite number > 0 with "Fator de ajuste inválido.".
void requireScalingFactor(double factor);

// Grams as the editor keeps them: 2 decimals from 1 g, more below (up to 6); 0 for anything
// that is not a finite positive number.
double roundGrams(double grams);

// ---- Recipe label sheet ---------------------------------------------------------------

struct LabelItem {
    std::string foodId;
    double grams = 0;
    std::string name;  // optional, for the ruminant warning
};

struct RecipeLabelOptions {
    std::vector<LabelItem> items;
    std::optional<Composition> supplementComp;
    std::optional<Species> species;
    std::string lifeStage;
    std::vector<std::string> partialCodes;
    std::vector<double> feedingWeights;  // empty = the species' default weights
};

struct LabelIngredient {
    std::string foodId;
    double grams = 0;
    double pct = 0;
};

struct FeedingRow {
    double weightKg = 0;
    double kcalPerDay = 0;
    double gramsPerDay = 0;
};

struct GuaranteeRow {
    std::string_view code;
    std::string_view name;
    std::string unit;
    std::string_view kind;  // "min", "max", "min_max", "extra" or "enriquecimento"
    std::optional<double> perKg;
    std::optional<double> min;  // "min_max" only
    std::optional<double> max;
    bool partial = false;
};

struct RecipeLabel {
    std::string patientId;
    double recipeGrams = 0;
    double emKcalPerKg = 0;
    std::vector<LabelIngredient> ingredients;
    std::vector<FeedingRow> feedingTable;
    // Why the feeding table is empty (a puppy or kitten: the table is by adult maintenance).
    std::optional<std::string> feedingNote;
    std::vector<GuaranteeRow> guarantees;
    bool animalOrigin = false;  // from the item names given
};

RecipeLabel recipeLabel(std::string_view patientId, const Composition& composition, const RecipeLabelOptions& options);

inline constexpr std::string_view ruminantWarning = "USO PROIBIDO NA ALIMENTAÇÃO DE RUMINANTES.";
inline constexpr std::string_view growingFeedingNote =
    "Sem tabela de fornecimento: para filhotes a porção depende da idade, não só do peso. Calcule a porção de cada filhote.";

// ---- Supplements and ingredients ---------------------------------------------------------

// The names of the components a supplement carries (amount > 0), in label order.
std::vector<std::string_view> supplementComponents(const NutrientAmounts& amounts);
bool listedByComponents(const NutrientAmounts& amounts);

// True when some ingredient name holds an animal-origin word as a whole word.
bool isAnimalOrigin(std::span<const std::string> ingredientNames);

}  // namespace pradelo::engine
