#pragma once
// Builders and probes the unit tests share.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pradelo/engine/catalog.hpp"
#include "pradelo/engine/composition.hpp"
#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/evaluation.hpp"

namespace pradelo::engine::test {

using NutrientTotals = std::initializer_list<std::pair<std::string_view, double>>;

// The message a call is refused with, or "" when it goes through.
std::string errorOf(auto&& call) {
    try {
        call();
    } catch (const CalculationInputError& error) {
        return error.what();
    } catch (const PatientMismatchError& error) {
        return error.what();
    }
    return "";
}

inline std::size_t at(std::string_view code) { return lookupNutrient(code).index; }

// A food with amounts per 100 g; its name is its id unless given.
inline Food food(std::string id, NutrientTotals amounts, std::string name = "") {
    Food f;
    f.id = id;
    f.name = name.empty() ? id : name;
    for (const auto& [code, amount] : amounts) f.per100g[at(code)] = amount;
    return f;
}

// A composition of patient p1 holding these totals; without energy there is nothing per 1000 kcal.
inline Composition composition(NutrientTotals totals, double energy = 1000, double grams = 1000) {
    Composition c;
    c.patientId = "p1";
    c.totalGrams = grams;
    c.energyKcal = energy;
    for (const auto& [code, value] : totals) {
        c.totals[at(code)] = value;
        if (energy > 0) c.per1000kcal[at(code)] = value * 1000 / energy;
    }
    c.dryMatterGrams = grams - c.totals[at("umidade")].value_or(0);
    return c;
}

// A nutrient check per 1000 kcal; its status follows the limits unless given.
inline NutrientCheck check(std::string_view code, double value, std::optional<double> min,
                           std::optional<double> max = std::nullopt, std::optional<CheckStatus> status = std::nullopt) {
    const auto& n = lookupNutrient(code);
    NutrientCheck c;
    c.code = n.code;
    c.name = n.name;
    c.unit = n.unit;
    c.index = n.index;
    c.valuePer1000kcal = value;
    c.min = min;
    c.max = max;
    if (status) {
        c.status = *status;
    } else if (min && value < *min) {
        c.status = CheckStatus::Abaixo;
    } else if (max && value > *max) {
        c.status = CheckStatus::Acima;
    } else {
        c.status = CheckStatus::Adequado;
    }
    return c;
}

inline Evaluation evaluation(std::vector<NutrientCheck> checks, std::string patientId = "p1") {
    Evaluation e;
    e.patientId = std::move(patientId);
    e.checks = std::move(checks);
    return e;
}

}  // namespace pradelo::engine::test
