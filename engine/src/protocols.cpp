// Protocol lookups, preset percentages, the comparison of a menu with a protocol and the
// doses of its formulas.
#include <algorithm>
#include <array>
#include <cmath>

#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/numbers.hpp"
#include "pradelo/engine/protocols.hpp"

namespace pradelo::engine {

namespace {

// These positions are resolved once, so the calculations below can index the totals directly
// instead of searching by code.
const std::size_t fibraTotal = lookupNutrient("fibra_total").index;
const std::size_t umidade = lookupNutrient("umidade").index;
const std::size_t omega6Total = lookupNutrient("omega6_total").index;
const std::size_t omega3Total = lookupNutrient("omega3_total").index;
const std::size_t omega3Epa = lookupNutrient("omega3_epa").index;
const std::size_t omega3Dha = lookupNutrient("omega3_dha").index;
const std::size_t gorduraTotal = lookupNutrient("gordura_total").index;
const std::array<std::size_t, 4> mediumChainFattyAcids = {
    lookupNutrient("ag_caproico").index, lookupNutrient("ag_caprilico").index, lookupNutrient("ag_caprico").index,
    lookupNutrient("ag_laurico").index};

// Exact bounds, inclusive.
std::string_view boundsStatus(double value, const Bounds& bounds) {
    // A missing bound leaves that side open, and with neither bound any value is "dentro".
    if (bounds.min && value < *bounds.min) return "abaixo";
    if (bounds.max && value > *bounds.max) return "acima";
    return "dentro";
}

// A missing value gives "sem_dado" rather than a judgement. Passing a tolerance floor switches to
// targetStatus, which allows some slack around a single-value target; without it the bounds are
// exact.
ProtocolIndicator indicator(std::string key, std::string label, std::optional<double> value, const Bounds& target,
                            std::string unit, std::string_view note = {}, std::optional<double> toleranceFloor = {}) {
    std::string_view status = "sem_dado";
    if (value) status = toleranceFloor ? targetStatus(*value, target, *toleranceFloor) : boundsStatus(*value, target);
    return {std::move(key), std::move(label), value, target, status, std::move(unit), note};
}

std::optional<double> quotient(const std::optional<double>& numerator, const std::optional<double>& denominator) {
    // Written as a negated "greater than" so that a NaN denominator is refused along with zero and
    // negative ones.
    if (!numerator || !denominator || !(*denominator > 0)) return std::nullopt;
    return *numerator / *denominator;
}

std::optional<double> fiberOnDryMatter(const Composition& composition) {
    const auto& totals = composition.totals;
    // Moisture does not enter the formula, yet its total must be known, or no percentage is given.
    // With 12 g of fiber in 240 g of dry matter the result is 12 / 240 × 100 = 5 %.
    if (!totals[fibraTotal] || !totals[umidade] || !(composition.dryMatterGrams > 0)) return std::nullopt;
    return *totals[fibraTotal] / composition.dryMatterGrams * 100;
}

std::optional<double> mediumChainShareOfFat(const Composition& composition) {
    const auto& totals = composition.totals;
    bool any = false;
    double sum = 0;
    for (const auto index : mediumChainFattyAcids) {
        // An acid without data adds nothing to the sum; only when all four are missing is there no
        // result. Skipping it avoids reading an empty optional.
        if (!totals[index]) continue;
        any = true;
        sum += *totals[index];
    }
    if (!any) return std::nullopt;
    const auto share = quotient(sum, totals[gorduraTotal]);
    if (!share) return std::nullopt;
    return *share * 100;
}

std::string textWithUnit(double value, std::string_view unit) { return numberToBrazilianText(value) + " " + std::string(unit); }

// Describes the bands in order. A dose of 5 mg up to 10 kg followed by an open band of 10 mg reads
// "5 mg até 10 kg; 10 mg acima de 10 kg". previous carries the last limit into the open band,
// which has none of its own.
std::string bandText(const std::vector<DoseBand>& bands, std::string_view unit) {
    std::string text;
    std::optional<double> previous;
    for (const auto& band : bands) {
        if (!text.empty()) text += "; ";
        text += textWithUnit(band.dose, unit);
        if (band.upToKg) {
            text += " até " + numberToBrazilianText(*band.upToKg) + " kg";
            previous = band.upToKg;
        } else {
            text += " acima de " + (previous ? numberToBrazilianText(*previous) : std::string("0")) + " kg";
        }
    }
    return text;
}

// The dose comes from one of three sources: a fixed quantity, a table of weight bands or an amount
// per kilogram. When the weight is needed but unusable, the item is still returned, with its name
// and unit but no quantity.
FormulaDose itemDose(const FormulaItem& item, bool fixed, std::optional<double> weightKg) {
    FormulaDose dose{std::string(item.name), std::nullopt, std::string(item.unit), std::nullopt};
    // A zero, negative, NaN or infinite weight counts as unknown.
    const bool hasWeight = weightKg && std::isfinite(*weightKg) && *weightKg > 0;
    if (fixed) {
        // For a fixed formula perKgMin holds the quantity itself, so it is neither multiplied by
        // the weight nor rounded.
        dose.quantity = item.perKgMin;
        return dose;
    }
    if (!item.bands.empty()) {
        if (!hasWeight) return dose;
        // The first band that reaches the weight is taken, so bands must be in ascending order
        // with an open one last. Limits are inclusive: with bands up to 10 kg and up to 20 kg, a
        // 10 kg patient gets the first.
        const auto band = std::find_if(item.bands.begin(), item.bands.end(),
                                       [&](const DoseBand& b) { return !b.upToKg || *b.upToKg >= *weightKg; });
        // A weight above the last limit gets the last band's dose.
        dose.quantity = (band == item.bands.end() ? item.bands.back() : *band).dose;
        dose.rangeText = bandText(item.bands, item.unit);
        return dose;
    }
    if (!item.perKgMin || !hasWeight) return dose;
    // The quantity starts from the low end of the range; the text shows the whole range. At 20 to
    // 30 mg/kg, a 12.5 kg patient gets 250 mg.
    dose.quantity = roundDose(*item.perKgMin * *weightKg);
    const double max = item.perKgMax.value_or(*item.perKgMin);
    // A maximum that is missing or not above the minimum gives a single number instead of a range.
    dose.rangeText = max > *item.perKgMin ? numberToBrazilianText(*item.perKgMin) + " a " + numberToBrazilianText(max) +
                                                " " + std::string(item.unit) + "/kg"
                                          : numberToBrazilianText(*item.perKgMin) + " " + std::string(item.unit) + "/kg";
    return dose;
}

void requirePatient(std::string_view patientId) {
    if (patientId.empty()) throw CalculationInputError("Paciente não informado.");
}

}  // namespace

// The result points at the protocols themselves, so allProtocols must refer to storage that
// outlives these pointers.
std::vector<const Protocol*> protocolsFor(std::string_view species) {
    std::vector<const Protocol*> list;
    for (const auto& protocol : allProtocols()) {
        if (protocol.species == species) list.push_back(&protocol);
    }
    return list;
}

// An unknown code gives nullptr, which callers must test for.
const Protocol* findProtocol(std::string_view code) noexcept {
    for (const auto& protocol : allProtocols()) {
        if (protocol.code == code) return &protocol;
    }
    return nullptr;
}

std::vector<const Protocol*> protocolsWithFormulas(std::string_view species) {
    auto list = protocolsFor(species);
    std::erase_if(list, [](const Protocol* protocol) { return protocol->formulas.empty(); });
    return list;
}

// Percentages are relative to the nutrient's minimum, as in protocolEvaluation. Targets marked
// noSupplement are left out, and excludedCodes reports them; a target with no bound gives no
// preset.
std::vector<PresetPercentage> presetPercentages(const Protocol& protocol) {
    std::vector<PresetPercentage> presets;
    for (const auto& target : protocol.targets) {
        if (target.noSupplement) continue;
        if (target.bounds.min) {
            presets.push_back({target.code, *target.bounds.min});
        } else if (target.bounds.max) {
            // With only a maximum, the preset is the minimum itself (0 %) unless the maximum is
            // below that: a maximum of 20 gives 0, one of −30 gives −30.
            presets.push_back({target.code, std::min(0.0, *target.bounds.max)});
        }
    }
    return presets;
}

std::optional<ZeoliteDose> zeoliteDose(const Protocol& protocol, double weightKg) {
    // Only the low end of the range is used, so a protocol with just a maximum gives no dose, and
    // neither does a weight that is not finite and positive.
    if (!protocol.zeoliteMgKg || !protocol.zeoliteMgKg->min || !std::isfinite(weightKg) || !(weightKg > 0)) return std::nullopt;
    const double mgPerKg = *protocol.zeoliteMgKg->min;
    return ZeoliteDose{mgPerKg, weightKg, mgPerKg * weightKg};
}

std::vector<std::string_view> excludedCodes(const Protocol& protocol) {
    std::vector<std::string_view> codes;
    for (const auto& target : protocol.targets) {
        if (target.noSupplement) codes.push_back(target.code);
    }
    return codes;
}

// Equal bounds mean one exact target, which a real menu would hardly ever meet, so it gets a
// tolerance of 10 % of its size or the floor, whichever is larger. With a floor of 2, a target of
// 50 accepts 45 to 55 and a target of 0 accepts −2 to 2. A true range is checked exactly.
std::string_view targetStatus(double value, const Bounds& target, double toleranceFloor) {
    if (target.min && target.max && *target.min == *target.max) {
        const double tolerance = std::max(toleranceFloor, std::abs(*target.min) * 0.1);
        if (value < *target.min - tolerance) return "abaixo";
        if (value > *target.max + tolerance) return "acima";
        return "dentro";
    }
    return boundsStatus(value, target);
}

// Compares the nutrients with the protocol's percentage targets, then adds indicators computed
// from the composition. A nutrient row needs a matching check, while indicators appear even
// without data, as "sem_dado".
ProtocolEvaluation protocolEvaluation(const Protocol& protocol, const Evaluation& evaluation, const Composition& composition,
                                      const std::vector<std::string>& partialCodes) {
    // Evaluation and composition must belong to the same patient, or one animal's menu would be
    // judged against another's needs. An empty id is refused too, since two empty ids would
    // compare as equal.
    if (evaluation.patientId.empty() || evaluation.patientId != composition.patientId) {
        throw CalculationInputError("Cardápio e avaliação de pacientes diferentes.");
    }
    std::array<const NutrientCheck*, nutrientCount> checkAt{};
    for (const auto& check : evaluation.checks) {
        // The first check for a nutrient wins, and an index outside the array is ignored instead
        // of writing past its end.
        if (check.index < nutrientCount && !checkAt[check.index]) checkAt[check.index] = &check;
    }
    ProtocolEvaluation result{composition.patientId, std::string(protocol.code), {}, {}};

    for (const auto& target : protocol.targets) {
        const auto* nutrient = findNutrient(target.code);
        const NutrientCheck* check = nutrient ? checkAt[nutrient->index] : nullptr;
        // A target whose code is unknown or has no check is left out of the table.
        if (!check) continue;
        ProtocolNutrientRow row{std::string(check->code), std::string(check->name), target, std::nullopt, "dentro", false};
        row.partialData = std::find(partialCodes.begin(), partialCodes.end(), check->code) != partialCodes.end();
        // The percentage is relative to the minimum, so without a positive one there is nothing to
        // divide by; currentPct then stays empty.
        if (!check->min || !(*check->min > 0)) {
            row.status = "sem_minimo";
        } else if (check->status == CheckStatus::SemDado) {
            row.status = "sem_dado";
        } else {
            // (value ÷ min − 1) × 100, multiplied before dividing so that a value sitting on a
            // bound (117 against 100 → 17 %) is not pushed across it by a rounding tail.
            row.currentPct = (check->valuePer1000kcal - *check->min) * 100 / *check->min;
            // The bounds are percentages above or below the minimum, not amounts of the nutrient.
            row.status = targetStatus(*row.currentPct, target.bounds);
        }
        result.nutrients.push_back(std::move(row));
    }

    const auto& totals = composition.totals;
    result.indicators.push_back(
        indicator("fibra_ms", "Fibra (% da matéria seca)", fiberOnDryMatter(composition), protocol.fiberPctDM, "%"));
    if (protocol.omega63) {
        result.indicators.push_back(
            indicator("omega63", "Ômega 6:3", quotient(totals[omega6Total], totals[omega3Total]), *protocol.omega63, ":1"));
    }
    if (protocol.dhaEpa) {
        // A floor of 0 turns on the relative tolerance with no fixed allowance: a single target of
        // 2 accepts 1.8 to 2.2.
        result.indicators.push_back(
            indicator("dha_epa", "DHA:EPA", quotient(totals[omega3Dha], totals[omega3Epa]), *protocol.dhaEpa, ":1", {}, 0.0));
    }
    if (protocol.tcmPctOfFat) {
        result.indicators.push_back(indicator("tcm", "TCM (% da gordura total)", mediumChainShareOfFat(composition),
                                              *protocol.tcmPctOfFat, "%", "Ácidos graxos de 6 a 12 carbonos."));
    }
    // The value comes from the composition, so the indicator works without a check; the check only
    // supplies the unit, with "mg" in its place otherwise.
    for (const auto& limit : protocol.per1000kcal) {
        const auto& nutrient = lookupNutrient(limit.code);
        const NutrientCheck* check = checkAt[nutrient.index];
        const auto& value = composition.per1000kcal[nutrient.index];
        result.indicators.push_back(indicator(std::string(limit.code) + "_1000",
                                              std::string(nutrient.name) + " (por 1.000 kcal)", value, limit.bounds,
                                              std::string(check ? check->unit : std::string_view("mg")), limit.note));
    }
    return result;
}

// Keeps fewer decimals as doses grow: 123.4 becomes 123, 45.67 becomes 45.7 and 3.456 becomes
// 3.46. The step is chosen before rounding.
double roundDose(double quantity) {
    if (quantity >= 100) return roundTo(quantity, 0);
    if (quantity >= 10) return roundTo(quantity, 1);
    return roundTo(quantity, 2);
}

// Gives one dose per item in the formula's order, including items with no quantity, so they remain
// visible.
FormulaDoses formulaDoses(const Formula& formula, std::string_view patientId, std::optional<double> weightKg) {
    requirePatient(patientId);
    FormulaDoses doses{std::string(patientId), {}};
    doses.items.reserve(formula.items.size());
    for (const auto& item : formula.items) doses.items.push_back(itemDose(item, formula.fixed, weightKg));
    return doses;
}

// Flattens all the protocol's formulas into one list of items. Each item carries the position of
// its formula, counted from 1, which is what ties it back to the entry in formulas.
FormulaPrescription formulasToPrescription(const Protocol& protocol, std::string_view patientId,
                                           std::optional<double> weightKg) {
    requirePatient(patientId);
    FormulaPrescription prescription{std::string(patientId), {}, {}};
    int position = 0;
    for (const auto* formula : protocol.formulas) {
        ++position;
        prescription.formulas.push_back(
            {std::string(formula->route), std::string(formula->vehicle), std::string(formula->qsp), std::string(formula->dosage)});
        const auto doses = formulaDoses(*formula, patientId, weightKg);
        if (doses.patientId != patientId) throw CalculationInputError("Cálculo recusado: resultado de outro paciente.");
        for (const auto& dose : doses.items) {
            // The range goes into the name in parentheses, and an item without a quantity gets an
            // empty unit so that no unit stands alone.
            prescription.items.push_back({dose.rangeText ? dose.name + " (" + *dose.rangeText + ")" : dose.name, dose.quantity,
                                          dose.quantity ? dose.unit : std::string(), position});
        }
    }
    return prescription;
}

}  // namespace pradelo::engine
