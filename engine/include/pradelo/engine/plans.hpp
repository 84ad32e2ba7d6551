#pragma once
// Feeding plans: several menus of one patient offered in turn ("escolha") or together
// ("combinado"), the plan's average day, the rotation calendar, the shopping list with
// cooking factors, and the plan data sent to the owner's link.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pradelo/engine/composition.hpp"

namespace pradelo::engine {

struct PlanMenuInput {
    std::string menuId;
    std::string patientId;
    std::optional<double> energyKcal;
    std::optional<double> totalGrams;
    std::optional<double> mealsPerDay;
    std::optional<double> sharePct;
    std::optional<double> fixedGramsPerDay;
    std::optional<double> days;
};

struct PlanMenuAmount {
    std::string menuId;
    std::optional<double> days;
    double kcalPerDay = 0;
    double scale = 0;
    double gramsPerDay = 0;
    double gramsPerMeal = 0;
};

struct PlanDailyAmounts {
    std::string patientId;
    std::string mode;  // "escolha" | "combinado"
    double targetKcal = 0;
    std::vector<PlanMenuAmount> menus;
};

PlanDailyAmounts planDailyAmounts(std::string_view patientId, std::string_view mode, double dailyKcal,
                                  const std::vector<PlanMenuInput>& menus);

// Menu id → the menu's items in position order.
using PlanMenuItems = std::map<std::string, std::vector<MenuItem>, std::less<>>;

// The plan as one recipe: every item with grams > 0 of every menu, scaled by its menu's
// scale and weight in the plan.
MenuInput planAverageDay(std::string_view id, const PlanDailyAmounts& amounts, const PlanMenuItems& itemsByMenuId);

inline constexpr int rotationPeriods[] = {1, 2, 3, 4, 5, 7, 10, 14, 15, 20, 30};

struct RotationStep {
    int menuIndex = 0;
    int fromDay = 0;
    int toDay = 0;
    std::optional<std::string> fromDate;
    std::optional<std::string> toDate;
};

struct RotationCalendar {
    std::string patientId;
    std::optional<int> rotationDays;
    int cycleDays = 0;
    std::vector<RotationStep> steps;
};

// Either a period (every menu the same days) or a list of days per menu. The start date is
// "YYYY-MM-DD" or none (empty text counts as none).
RotationCalendar rotationCalendar(std::string_view patientId, double menuCount, std::optional<double> rotationDays,
                                  const std::optional<std::vector<double>>& daysPerMenu,
                                  const std::optional<std::string>& startDate);

struct ShoppingLine {
    std::string foodId;
    std::string name;
    double gramsPerDay = 0;
};

struct CookingFactor {
    std::optional<double> fcy;  // cooked ÷ raw
    std::optional<double> fc;   // bought ÷ used after cleaning; counts only from 1
    bool validated = false;
};

using CookingFactors = std::map<std::string, CookingFactor, std::less<>>;

struct ShoppingRow {
    std::string foodId;
    std::string name;
    std::string status;  // "com_fator" | "sem_fator"
    double readyGrams = 0;
    std::optional<double> rawGrams;
    std::optional<double> buyGrams;
    bool correctionApplied = false;
    std::optional<double> fcy;
    bool validated = false;
};

struct ShoppingList {
    std::string patientId;
    int days = 0;
    std::vector<ShoppingRow> rows;
    int withoutFactor = 0;
    bool allValidated = true;
};

ShoppingList shoppingList(std::string_view patientId, const std::vector<ShoppingLine>& lines,
                          const CookingFactors& factors, double days);

// Plan data kept with the owner's link (version 1).
struct PlanDataFood {
    std::string foodId;
    std::string name;         // the name the owner sees, at most 120 characters
    std::string catalogName;  // the database name, at most 160 characters
    std::string kind;         // "alimento" | "racao" | "suplemento"
    std::optional<std::string> group;
    double gramsPerDay = 0;
    bool onceMeal = false;
    std::optional<double> fcy;
    std::optional<double> fc;
    bool factorValidated = false;
};

struct PlanData {
    int v = 1;
    std::string patientId;
    double mealsPerDay = 1;
    std::vector<PlanDataFood> foods;
};

struct PlanDataItem {
    std::string foodId;
    std::string name;
    std::string catalogName;
    std::string kind;
    std::optional<std::string> foodGroup;  // as stored with the food
    double gramsPerDay = 0;
    bool onceMeal = false;
    std::optional<CookingFactor> factor;
};

inline constexpr std::size_t planDataMaxFoods = 80;

// None for a plan without patient or without items. Grams per day must be finite and ≥ 0,
// else CalculationInputError "Quantidade inválida para {name}." (the data could not be read back).
std::optional<PlanData> buildPlanData(std::string_view patientId, std::optional<double> mealsPerDay,
                                      const std::vector<PlanDataItem>& items);

struct ServingRow {
    std::string foodId;
    std::string name;
    std::string kind;
    double gramsPerDay = 0;
    std::optional<double> gramsPerMeal;
    bool onceMeal = false;
    bool addAtServing = false;
};

struct OwnerServingAndShopping {
    std::string patientId;
    int days = 0;
    int mealsPerDay = 1;
    std::vector<ServingRow> serving;
    ShoppingList shopping;
    bool validated = false;
};

// planData none = missing or in an unknown format.
OwnerServingAndShopping ownerServingAndShopping(std::string_view patientId, const std::optional<PlanData>& planData,
                                                double days);

}  // namespace pradelo::engine
