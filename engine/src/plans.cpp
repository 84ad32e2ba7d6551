// Feeding plans: daily amounts per menu, the average day, rotation and shopping.
#include "pradelo/engine/plans.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pradelo/engine/dates.hpp"
#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/food_text.hpp"
#include "pradelo/engine/numbers.hpp"

namespace pradelo::engine {

namespace {

// The finite test matters because infinity equals its own floor.
bool isWholeNumber(double value) { return std::isfinite(value) && value == std::floor(value); }

// The shared test for a value that is present and usable; NaN, zero and negatives fail it just as
// an empty optional does.
bool isPositive(const std::optional<double>& value) { return value && std::isfinite(*value) && *value > 0; }

std::string oneDecimalWithPoint(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", roundTo(value, 1));
    return buffer;
}

// Refuses a menu of another patient, and makes sure that energyKcal and mealsPerDay exist and are
// above zero, since planDailyAmounts reads and divides by both without testing them again.
void checkPlanMenu(std::string_view patientId, const PlanMenuInput& menu) {
    if (menu.patientId != patientId) throw PatientMismatchError(menu.patientId, patientId);
    if (!isPositive(menu.energyKcal)) throw CalculationInputError("O cardápio " + menu.menuId + " não tem energia.");
    if (!menu.mealsPerDay || !isWholeNumber(*menu.mealsPerDay) || *menu.mealsPerDay < 1) {
        throw CalculationInputError("Número de refeições inválido.");
    }
}

void checkShares(const std::vector<PlanMenuInput>& menus) {
    double sum = 0;
    for (const auto& menu : menus) {
        if (!isPositive(menu.sharePct)) {
            throw CalculationInputError("No plano combinado, cada cardápio precisa de uma parte maior que zero.");
        }
        sum += *menu.sharePct;
    }
    // The tolerance allows for rounded shares: three of 33.3 add up to 99.9 and pass. The shares
    // are then used as given, not stretched to 100.
    if (!(std::fabs(sum - 100) <= 0.5)) {
        throw CalculationInputError("As partes do plano combinado precisam somar 100% (soma atual: " +
                                    oneDecimalWithPoint(sum) + "%).");
    }
}

}  // namespace

// In "combinado" the menus divide one day's energy by their shares; in "escolha" each menu stands
// for a whole day by itself. The checks all run before the first amount is worked out.
PlanDailyAmounts planDailyAmounts(std::string_view patientId, std::string_view mode, double dailyKcal,
                                  const std::vector<PlanMenuInput>& menus) {
    if (mode != "escolha" && mode != "combinado") {
        throw CalculationInputError("Modo do plano inválido: " + std::string(mode) + ".");
    }
    if (!std::isfinite(dailyKcal) || !(dailyKcal > 0)) {
        throw CalculationInputError("A energia diária do plano deve ser maior que zero.");
    }
    if (menus.empty()) throw CalculationInputError("O plano precisa de pelo menos um cardápio.");
    for (const auto& menu : menus) checkPlanMenu(patientId, menu);
    const bool combined = mode == "combinado";
    if (combined) checkShares(menus);

    PlanDailyAmounts result{std::string(patientId), std::string(mode), dailyKcal, {}};
    for (const auto& menu : menus) {
        PlanMenuAmount amount{menu.menuId, menu.days, 0, 0, 0, 0};
        const double energy = *menu.energyKcal;
        // Without a usable total weight the grams come out as 0, while energy and scale are still
        // worked out.
        const double totalGrams = menu.totalGrams && std::isfinite(*menu.totalGrams) ? *menu.totalGrams : 0;
        // Here the fixed weight decides and the energy follows, so it may differ from dailyKcal. A
        // menu of 200 g and 250 kcal fixed at 300 g gets scale 1.5 and 375 kcal. Combined plans
        // ignore fixed weights.
        if (!combined && isPositive(menu.fixedGramsPerDay) && totalGrams > 0) {
            amount.scale = *menu.fixedGramsPerDay / totalGrams;
            amount.kcalPerDay = energy * amount.scale;
            amount.gramsPerDay = *menu.fixedGramsPerDay;
        } else {
            // With 800 kcal a day and a 25% share the menu supplies 200 kcal; if its recipe holds
            // 400 kcal, the scale is 0.5.
            amount.kcalPerDay = combined ? dailyKcal * *menu.sharePct / 100 : dailyKcal;
            amount.scale = amount.kcalPerDay / energy;
            amount.gramsPerDay = totalGrams * amount.scale;
        }
        amount.gramsPerMeal = amount.gramsPerDay / *menu.mealsPerDay;
        result.menus.push_back(amount);
    }
    return result;
}

// Merges the menus into one typical day. Combined menus are eaten on the same day and count in
// full; alternating ones are weighted by their days, or equally when the days are not all known.
MenuInput planAverageDay(std::string_view id, const PlanDailyAmounts& amounts, const PlanMenuItems& itemsByMenuId) {
    const bool combined = amounts.mode == "combinado";
    // A single menu without days turns off weighting by days for the whole plan. The empty check
    // is there because all_of is true for an empty list.
    const bool byDays = !combined && !amounts.menus.empty() &&
                        std::all_of(amounts.menus.begin(), amounts.menus.end(),
                                    [](const PlanMenuAmount& menu) { return isPositive(menu.days); });
    double totalDays = 0;
    if (byDays) {
        for (const auto& menu : amounts.menus) totalDays += *menu.days;
    }
    MenuInput average{std::string(id), amounts.patientId, {}};
    for (const auto& menu : amounts.menus) {
        const auto items = itemsByMenuId.find(menu.menuId);
        // Skipping an unloaded menu would leave its food out of the average, so it stops the
        // calculation instead.
        if (items == itemsByMenuId.end()) {
            throw CalculationInputError("O cardápio " + menu.menuId + " não foi carregado.");
        }
        double weight = 1;
        if (byDays) {
            // Menus of 10 and 20 days weigh 1/3 and 2/3.
            weight = *menu.days / totalDays;
        } else if (!combined) {
            weight = 1.0 / static_cast<double>(amounts.menus.size());
        }
        for (const auto& item : items->second) {
            if (!(item.grams > 0)) continue;
            // A food found in several menus gets one entry per menu; the entries are not added
            // together here.
            average.items.push_back(MenuItem{item.foodId, item.grams * menu.scale * weight, ""});
        }
    }
    return average;
}

// Lays the menus out one after another as numbered days, with dates when a start is given.
// daysPerMenu takes precedence: rotationDays is then not looked at and stays empty in the result.
// Otherwise one of the allowed periods applies to all menus.
RotationCalendar rotationCalendar(std::string_view patientId, double menuCount, std::optional<double> rotationDays,
                                  const std::optional<std::vector<double>>& daysPerMenu,
                                  const std::optional<std::string>& startDate) {
    if (patientId.empty()) throw CalculationInputError("Revezamento sem paciente.");
    // Range and wholeness are checked before the conversion to size_t, which is undefined for
    // negative or oversized values.
    if (!isWholeNumber(menuCount) || menuCount < 1 || menuCount > 50) {
        throw CalculationInputError("Número de cardápios inválido: " + numberToText(menuCount) + ".");
    }
    const auto count = static_cast<std::size_t>(menuCount);
    std::vector<int> days;
    RotationCalendar calendar{std::string(patientId), std::nullopt, 0, {}};
    if (daysPerMenu) {
        if (daysPerMenu->size() != count) throw CalculationInputError("Informe os dias de cada cardápio do plano.");
        for (const double entry : *daysPerMenu) {
            if (!isWholeNumber(entry) || entry < 1 || entry > 31) {
                throw CalculationInputError("Dias do cardápio inválidos: " + numberToText(entry) + " (de 1 a 31).");
            }
            days.push_back(static_cast<int>(entry));
        }
    } else {
        // A missing period becomes NaN, which equals no allowed period, so it ends in the same
        // refusal and is shown as "undefined".
        const double period = rotationDays.value_or(std::nan(""));
        const bool allowed = std::any_of(std::begin(rotationPeriods), std::end(rotationPeriods),
                                         [&](int allowedPeriod) { return period == allowedPeriod; });
        if (!allowed) {
            const std::string shown = rotationDays ? numberToText(*rotationDays) : "undefined";
            throw CalculationInputError("Período de troca inválido: " + shown + ".");
        }
        calendar.rotationDays = static_cast<int>(period);
        days.assign(count, static_cast<int>(period));
    }
    std::optional<CalendarDate> start;
    // An empty text counts as no start date, and the steps then carry day numbers only.
    if (startDate && !startDate->empty()) {
        start = parseDate(*startDate);
        if (!start) throw CalculationInputError("Data de início inválida: " + *startDate + ".");
    }
    int previousToDay = 0;
    for (std::size_t index = 0; index < days.size(); ++index) {
        RotationStep step;
        step.menuIndex = static_cast<int>(index);
        // Days count from 1 and both ends are included: menus of 7 and 10 days take days 1 to 7
        // and 8 to 17.
        step.fromDay = previousToDay + 1;
        step.toDay = step.fromDay + days[index] - 1;
        if (start) {
            // Day 1 is the start date itself, hence the - 1.
            step.fromDate = formatDate(addDays(*start, step.fromDay - 1));
            step.toDate = formatDate(addDays(*start, step.toDay - 1));
        }
        previousToDay = step.toDay;
        calendar.steps.push_back(step);
    }
    calendar.cycleDays = previousToDay;
    return calendar;
}

// Turns ready amounts per day into amounts to buy for a period. Lines of the same food are added
// up first, so each food gets one row.
ShoppingList shoppingList(std::string_view patientId, const std::vector<ShoppingLine>& lines,
                          const CookingFactors& factors, double days) {
    if (patientId.empty()) throw CalculationInputError("Lista de compras sem paciente.");
    if (!isWholeNumber(days) || days < 1 || days > 365) {
        throw CalculationInputError("Número de dias inválido: " + numberToText(days) + ".");
    }
    std::vector<ShoppingLine> foods;  // one per food, in order of first appearance
    for (const auto& line : lines) {
        // Checked before adding up, so that a negative line can't be hidden inside a food's sum.
        if (!std::isfinite(line.gramsPerDay) || line.gramsPerDay < 0) {
            throw CalculationInputError("Quantidade inválida para o alimento " + line.foodId + ": " +
                                        numberToText(line.gramsPerDay) + " g.");
        }
        const auto same = std::find_if(foods.begin(), foods.end(),
                                       [&](const ShoppingLine& food) { return food.foodId == line.foodId; });
        if (same == foods.end()) {
            foods.push_back(line);
        } else {
            // The name and the place in the list come from the food's first line.
            same->gramsPerDay += line.gramsPerDay;
        }
    }
    ShoppingList list{std::string(patientId), static_cast<int>(days), {}, 0, true};
    for (const auto& food : foods) {
        ShoppingRow row{food.foodId, food.name, "sem_fator", 0, std::nullopt, std::nullopt, false, std::nullopt, false};
        const double ready = food.gramsPerDay * days;
        row.readyGrams = roundTo(ready, 1);
        const auto factor = factors.find(food.foodId);
        // Without a usable fcy there is nothing to divide by. The row keeps "sem_fator" and its
        // ready grams only, is counted apart and does not affect allValidated.
        if (factor == factors.end() || !isPositive(factor->second.fcy)) {
            ++list.withoutFactor;
            list.rows.push_back(row);
            continue;
        }
        // Goes back from ready to raw weight: 700 g ready with fcy 0.7 needs 1000 g raw, and an fc
        // of 1.2 makes that 1200 g to buy. The unrounded ready weight is used, so rounding happens
        // once per figure.
        const double raw = ready / *factor->second.fcy;
        const auto& fc = factor->second.fc;
        // An fc below 1 is ignored, as it would make the amount to buy smaller than the raw
        // amount.
        row.correctionApplied = fc && std::isfinite(*fc) && *fc >= 1;
        row.status = "com_fator";
        row.rawGrams = roundTo(raw, 1);
        row.buyGrams = roundTo(row.correctionApplied ? raw * *fc : raw, 1);
        row.fcy = factor->second.fcy;
        row.validated = factor->second.validated;
        if (!row.validated) list.allValidated = false;
        list.rows.push_back(row);
    }
    return list;
}

namespace {

// The first count characters (code points) of a UTF-8 text.
std::string firstCharacters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    std::size_t characters = 0;
    while (at < text.size() && characters < count) {
        // Steps over a first byte and then the continuation bytes after it, so a cut never falls
        // inside a letter such as "ã".
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
        ++characters;
    }
    return std::string(text.substr(0, at));
}

// Unknown kinds are stored as "alimento", which puts them among the foods that
// ownerServingAndShopping may send to the shopping list.
std::string storedKind(std::string_view kind) {
    if (kind == "racao" || kind == "suplemento") return std::string(kind);
    return "alimento";
}

}  // namespace

// Prepares the plan's data in the form that ownerServingAndShopping reads. Without a patient or
// items there is no result, while a bad amount throws.
std::optional<PlanData> buildPlanData(std::string_view patientId, std::optional<double> mealsPerDay,
                                      const std::vector<PlanDataItem>& items) {
    if (patientId.empty() || items.empty()) return std::nullopt;
    PlanData data;
    data.patientId = std::string(patientId);
    // Rounded and held between 1 and 12, the range that ownerServingAndShopping accepts: 2.5
    // becomes 3, 0 becomes 1 and 20 becomes 12. A missing or non-finite number becomes 1.
    data.mealsPerDay = mealsPerDay && std::isfinite(*mealsPerDay) ? std::clamp(roundTo(*mealsPerDay, 0), 1.0, 12.0) : 1;
    // Items past planDataMaxFoods are dropped without an error, and their amounts are not checked.
    const std::size_t count = std::min(items.size(), planDataMaxFoods);
    for (std::size_t index = 0; index < count; ++index) {
        const auto& item = items[index];
        if (!std::isfinite(item.gramsPerDay) || item.gramsPerDay < 0) {
            throw CalculationInputError("Quantidade inválida para " + item.name + ".");
        }
        PlanDataFood food;
        food.foodId = item.foodId;
        food.name = firstCharacters(item.name, 120);
        food.catalogName = firstCharacters(item.catalogName, 160);
        food.kind = storedKind(item.kind);
        // The group is found from the full name, not the shortened one, and the item's own name
        // serves when the catalog name is empty.
        food.group = groupOfFood({item.catalogName.empty() ? item.name : item.catalogName, food.kind, item.foodGroup});
        food.gramsPerDay = roundTo(item.gramsPerDay, 1);
        food.onceMeal = item.onceMeal;
        if (item.factor) {
            food.fcy = item.factor->fcy;
            food.fc = item.factor->fc;
            food.factorValidated = item.factor->validated;
        }
        data.foods.push_back(food);
    }
    return data;
}

// Builds the owner's serving table and shopping list from plan data. The data must be version 1
// and belong to the same patient, and the amounts are checked again here instead of relying on
// buildPlanData.
OwnerServingAndShopping ownerServingAndShopping(std::string_view patientId, const std::optional<PlanData>& planData,
                                                double days) {
    if (patientId.empty()) throw CalculationInputError("Guia do plano sem paciente.");
    if (!planData || planData->v != 1) throw CalculationInputError("Dados do plano em formato desconhecido.");
    if (planData->patientId != patientId) throw CalculationInputError("Dados do plano de outro paciente.");
    const double meals = planData->mealsPerDay;
    if (!isWholeNumber(meals) || meals < 1 || meals > 12) {
        throw CalculationInputError("Número de refeições inválido: " + numberToText(meals) + ".");
    }
    OwnerServingAndShopping result;
    result.patientId = std::string(patientId);
    result.mealsPerDay = static_cast<int>(meals);
    std::vector<ShoppingLine> lines;
    CookingFactors factors;
    for (const auto& food : planData->foods) {
        if (!std::isfinite(food.gramsPerDay) || food.gramsPerDay < 0) {
            throw CalculationInputError("Quantidade inválida para " + food.name + ".");
        }
        const bool fat = food.group && *food.group == "gorduras";
        ServingRow row{food.foodId, food.name, food.kind, roundTo(food.gramsPerDay, 1), std::nullopt, food.onceMeal,
                       food.kind == "suplemento" || fat};
        // Left empty for a food given in a single meal and for plans with one meal a day. 300 g
        // over 3 meals gives 100 g.
        if (!food.onceMeal && result.mealsPerDay > 1) row.gramsPerMeal = roundTo(food.gramsPerDay / meals, 1);
        result.serving.push_back(row);
        // Supplements, racao and fats appear in the serving table but stay off the shopping list.
        if (food.kind != "alimento" || fat) continue;
        lines.push_back({food.foodId, food.name, food.gramsPerDay});
        // emplace keeps the first factor when a food comes twice. A food without fcy is left out
        // of the map, so shoppingList marks it "sem_fator".
        if (food.fcy) factors.emplace(food.foodId, CookingFactor{food.fcy, food.fc, food.factorValidated});
    }
    // Called even with no lines, since it also checks days; the whole number it returns is the one
    // copied below.
    result.shopping = shoppingList(patientId, lines, factors, days);
    result.days = result.shopping.days;
    return result;
}

}  // namespace pradelo::engine
