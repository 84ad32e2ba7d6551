/*
 * Holds the fixed nutrient table and converts typed or label amounts into the unit the table gives
 * each nutrient, per 100 g of food. Lookups go through one catalog built on first use and only
 * read afterwards. Sort keys, groups and unit conversions start from the row found there. A single
 * typed value goes through convertEntered, which throws on bad input. A whole label goes through
 * convertLabel, which records a problem per entry and carries on. Mass conversions in both pass
 * through milligrams, so the mass table here must cover the mass units the nutrients use.
 */
#include "pradelo/engine/catalog.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/numbers.hpp"

namespace pradelo::engine {

namespace {

// The fields must follow the column order of nutrients.inc. All five have the same type, so two
// swapped columns would still compile.
struct Row {
    std::string_view code, name, unit, group, legacy;
};

constexpr Row rows[] = {
#include "../data/nutrients.inc"
};
// The Catalog constructor reads rows up to nutrientCount, so a row added or removed without
// changing that constant has to stop the build.
static_assert(std::size(rows) == nutrientCount);

struct Catalog {
    std::array<NutrientDefinition, nutrientCount> definitions{};
    // These pointers lead into definitions of the same object, so a copied Catalog would still
    // point at the original. Callers therefore get a reference to the single instance.
    std::array<const NutrientDefinition*, nutrientCount> byCode{};  // sorted by code for binary search

    Catalog() {
        for (std::size_t i = 0; i < nutrientCount; ++i) {
            const auto& row = rows[i];
            // The index is the position in nutrients.inc, stored before byCode is sorted. Sort
            // keys depend on it, so moving a row in the table changes the display order.
            definitions[i] = {row.code, row.name, row.unit, row.group, row.legacy, i};
            byCode[i] = &definitions[i];
        }
        // The order must match the comparison in findNutrient, because its binary search gives
        // wrong answers on a differently sorted array.
        std::sort(byCode.begin(), byCode.end(), [](auto* a, auto* b) { return a->code < b->code; });
    }
};

const Catalog& catalog() {
    // A function-local static is built once on the first call, even when several threads arrive
    // together, and does not depend on initialization order across source files.
    static const Catalog instance;
    return instance;
}

// The order matters: a group's position here is the leading part of sortKey.
constexpr GroupLabel groups[] = {
    {"geral", "Geral"},
    {"lipidios", "Lipídios"},
    {"carboidratos", "Carboidratos"},
    {"fibras", "Fibras"},
    {"minerais", "Minerais"},
    {"vitaminas", "Vitaminas"},
    {"omegas", "Ômegas"},
    {"aminoacidos", "Aminoácidos essenciais"},
    {"aminoacidos_ne", "Aminoácidos não essenciais"},
    {"outros", "Outros"},
};

constexpr GroupLabel summaryGroupLabels[] = {
    {"geral", "Geral"},
    {"minerais", "Minerais"},
    {"vitaminas", "Vitaminas"},
    {"aminoacidos", "Aminoácidos"},
    {"omegas", "Ômegas"},
    {"fibras", "Fibras"},
    {"outros", "Outros"},
};

struct SummaryFold {
    std::string_view group, summary;
};

// Both amino acid groups fold into one, and the three energy-related groups into "geral". A group
// without an entry, such as "outros", gets the fallback in summaryGroup.
constexpr SummaryFold summaryFolds[] = {
    {"geral", "geral"},         {"lipidios", "geral"},          {"carboidratos", "geral"},
    {"aminoacidos", "aminoacidos"}, {"aminoacidos_ne", "aminoacidos"}, {"fibras", "fibras"},
    {"minerais", "minerais"},   {"vitaminas", "vitaminas"},     {"omegas", "omegas"},
};

constexpr std::string_view omega3Parts[] = {"omega3_ala", "omega3_epa", "omega3_dha"};
constexpr std::string_view omega6Parts[] = {"omega6_la", "omega6_gla", "omega6_aa"};
constexpr std::string_view methionineCystineParts[] = {"metionina", "cistina"};
constexpr std::string_view phenylalanineTyrosineParts[] = {"fenilalanina", "tirosina"};

constexpr SumNutrient sums[] = {
    {"omega3_total", omega3Parts},
    {"omega6_total", omega6Parts},
    {"metionina_cistina", methionineCystineParts},
    {"fenilalanina_tirosina", phenylalanineTyrosineParts},
};

constexpr AliasPair aliases[] = {
    {"ag_linoleico", "omega6_la"},
    {"ag_araquidico", "omega6_aa"},
};

// Milligrams in one of each unit. acceptedUnits offers the alternative mass units in this order.
constexpr MassUnit masses[] = {
    {"mcg", 0.001},
    {"mg", 1},
    {"g", 1000},
    {"kg", 1000000},
};

// International units in one milligram: 1 mcg of vit_d is 0.001 mg, and 0.001 × 40000 gives 40 UI.
// Each code in vitaminUnits needs an entry here, or converting a mass for it fails.
constexpr InternationalUnitFactor unitFactors[] = {
    {"vit_a", 3333.333333},
    {"vit_d", 40000},
    {"vit_e", 1.49},
};

// vit_a entered in "RE" (retinol equivalents) counts as micrograms of retinol.
constexpr double milligramsPerRetinolEquivalent = 0.001;

// The vitamins measured in IU that may also be typed as a mass, default unit first.
struct VitaminUnits {
    std::string_view code;
    std::array<std::string_view, 5> units;
    // Shorter lists leave empty strings at the end of the array; count keeps those out of the
    // accepted units.
    std::size_t count;
};

constexpr VitaminUnits vitaminUnits[] = {
    {"vit_a", {"UI", "RE", "mcg", "mg", "g"}, 5},
    {"vit_d", {"UI", "mcg", "mg", "g"}, 4},
    {"vit_e", {"UI", "mg", "mcg", "g"}, 4},
};

// A typed value above this many grams per 100 g cannot be part of a food.
constexpr double impossibleGramsPer100g = 100.5;

enum class Dimension { Mass, InternationalUnits, Kilocalories };

Dimension dimensionOfCatalogUnit(std::string_view unit) {
    if (unit == "UI") return Dimension::InternationalUnits;
    if (unit == "kcal") return Dimension::Kilocalories;
    // Any unit other than these two is taken as a mass, so a new catalog unit needs either a
    // branch here or an entry in masses.
    return Dimension::Mass;
}

// A unit found on product labels: its dimension and the amount per 100 g of a value in it
// (milligrams for mass units).
struct LabelUnit {
    std::string_view unit;
    Dimension dimension;
    // A plain function pointer is enough because the lambdas in the table capture nothing, which
    // also lets the table be constexpr.
    double (*per100g)(double value);
};

constexpr LabelUnit labelUnits[] = {
    {"%", Dimension::Mass, [](double value) { return value * 1000; }},
    {"g/100g", Dimension::Mass, [](double value) { return value * 1000; }},
    {"g/kg", Dimension::Mass, [](double value) { return value / 10 * 1000; }},
    {"mg/kg", Dimension::Mass, [](double value) { return value / 10; }},
    {"ppm", Dimension::Mass, [](double value) { return value / 10; }},
    {"mcg/kg", Dimension::Mass, [](double value) { return value / 10 / 1000; }},
    {"mg/100g", Dimension::Mass, [](double value) { return value; }},
    {"mcg/100g", Dimension::Mass, [](double value) { return value / 1000; }},
    {"UI/kg", Dimension::InternationalUnits, [](double value) { return value / 10; }},
    {"UI/100g", Dimension::InternationalUnits, [](double value) { return value; }},
    {"kcal/kg", Dimension::Kilocalories, [](double value) { return value / 10; }},
    {"kcal/100g", Dimension::Kilocalories, [](double value) { return value; }},
};

const LabelUnit* findLabelUnit(std::string_view unit) {
    const auto found = std::find_if(std::begin(labelUnits), std::end(labelUnits),
                                    [&](const LabelUnit& candidate) { return candidate.unit == unit; });
    return found == std::end(labelUnits) ? nullptr : found;
}

int groupPosition(std::string_view group) {
    const auto found = std::find_if(std::begin(groups), std::end(groups),
                                    [&](const GroupLabel& candidate) { return candidate.code == group; });
    // Positions start at 1. An unknown group gets 11, one past the ten listed, and so sorts last.
    return static_cast<int>(found - std::begin(groups)) + 1;
}

int catalogPosition(const NutrientDefinition& nutrient) { return static_cast<int>(nutrient.index) + 1; }

bool isTaurineAmongNonEssentials(std::string_view code, Species species) {
    return species == Species::Cao && code == "taurina";
}

}  // namespace

std::span<const NutrientDefinition> nutrientCatalog() { return catalog().definitions; }

const NutrientDefinition* findNutrient(std::string_view code) noexcept {
    const auto& byCode = catalog().byCode;
    const auto found = std::lower_bound(byCode.begin(), byCode.end(), code,
                                        [](const NutrientDefinition* d, std::string_view c) { return d->code < c; });
    // lower_bound gives the first code not below the one asked for, which may be a different
    // nutrient, so equality is still checked.
    return (found != byCode.end() && (*found)->code == code) ? *found : nullptr;
}

const NutrientDefinition& lookupNutrient(std::string_view code) {
    const auto* definition = findNutrient(code);
    if (!definition) throw UnknownNutrientError(code);
    return *definition;
}

std::span<const GroupLabel> catalogGroups() { return groups; }

std::span<const GroupLabel> summaryGroups() { return summaryGroupLabels; }

int sortKey(std::string_view code) {
    const auto& nutrient = lookupNutrient(code);
    // The group leads and the table position breaks ties: index 19 in "minerais", the fifth group,
    // gives 5 × 1000 + 20 = 5020. Positions must stay below 1000 or groups would overlap.
    return groupPosition(nutrient.group) * 1000 + catalogPosition(nutrient);
}

int filteredSortKey(std::string_view code, Species species) {
    // For dogs taurine moves to the ninth group with 9 × 1000 + 999 = 9999, which puts it at the
    // end of that group.
    if (isTaurineAmongNonEssentials(code, species)) return groupPosition("aminoacidos_ne") * 1000 + 999;
    return sortKey(code);
}

std::string_view filteredGroup(std::string_view code, Species species) {
    const auto& nutrient = lookupNutrient(code);
    if (isTaurineAmongNonEssentials(code, species)) return "aminoacidos_ne";
    return nutrient.group;
}

std::string_view summaryGroup(std::string_view code) noexcept {
    const auto* nutrient = findNutrient(code);
    // An unknown code falls into "outros" instead of throwing as lookupNutrient does, which keeps
    // the noexcept promise.
    if (!nutrient) return "outros";
    const auto found = std::find_if(std::begin(summaryFolds), std::end(summaryFolds),
                                    [&](const SummaryFold& fold) { return fold.group == nutrient->group; });
    return found == std::end(summaryFolds) ? "outros" : found->summary;
}

std::span<const SumNutrient> sumNutrients() { return sums; }

std::span<const AliasPair> aliasPairs() { return aliases; }

std::span<const MassUnit> massUnits() { return masses; }

std::optional<double> milligramsPerUnit(std::string_view unit) noexcept {
    for (const auto& mass : masses) {
        if (mass.unit == unit) return mass.milligrams;
    }
    return std::nullopt;
}

std::span<const InternationalUnitFactor> internationalUnitFactors() { return unitFactors; }

std::optional<double> internationalUnitsPerMilligram(std::string_view code) noexcept {
    for (const auto& factor : unitFactors) {
        if (factor.code == code) return factor.unitsPerMilligram;
    }
    return std::nullopt;
}

std::vector<std::string_view> acceptedUnits(std::string_view code) {
    const auto& nutrient = lookupNutrient(code);
    if (nutrient.unit == "kcal") return {"kcal"};
    // This must come before the plain "UI" case, or these vitamins would lose their mass units.
    for (const auto& vitamin : vitaminUnits) {
        if (vitamin.code == code) return {vitamin.units.begin(), vitamin.units.begin() + vitamin.count};
    }
    if (nutrient.unit == "UI") return {"UI"};
    // The catalog's own unit comes first and is skipped in the loop below, so it is not listed
    // twice.
    std::vector<std::string_view> units{nutrient.unit};
    for (const auto& mass : masses) {
        if (mass.unit != nutrient.unit) units.push_back(mass.unit);
    }
    units.push_back("%");
    return units;
}

double basisFactor(std::string_view basis, std::optional<double> portionGrams) {
    if (basis == "1kg") return 0.1;
    // Any basis other than "1kg" and "porcao" counts as already per 100 g.
    if (basis != "porcao") return 1;
    if (!portionGrams || !std::isfinite(*portionGrams) || *portionGrams <= 0) {
        throw CalculationInputError("Informe o peso da porção em gramas.");
    }
    // A portion of 25 g gives a factor of 4, so 3 mg per portion becomes 12 mg per 100 g. The
    // check above rules out division by zero.
    return 100 / *portionGrams;
}

double convertEntered(std::string_view code, double value, std::string_view unit, std::string_view basis,
                      std::optional<double> portionGrams) {
    const auto& nutrient = lookupNutrient(code);
    if (!std::isfinite(value) || value < 0) throw CalculationInputError("Valor inválido.");
    const auto units = acceptedUnits(code);
    // The conversions below rely on this check: "RE", for instance, gets through for vit_a alone.
    if (std::find(units.begin(), units.end(), unit) == units.end()) {
        throw CalculationInputError("Unidade " + std::string(unit) + " não serve para " + std::string(nutrient.name) + ".");
    }
    // "%" is grams per 100 g of the product whatever the basis; only mass nutrients accept it.
    if (unit == "%") {
        if (value > 100) throw CalculationInputError("Porcentagem acima de 100%.");
        // Percent becomes milligrams, then the catalog unit: 0.5 % of a nutrient kept in mg is 0.5
        // × 1000 / 1 = 500 mg.
        return value * 1000 / milligramsPerUnit(nutrient.unit).value();
    }
    const double amount = value * basisFactor(basis, portionGrams);
    // Returning here matters for kcal and UI, which have no milligram value and would fail in the
    // lines below.
    if (unit == nutrient.unit) return amount;
    if (nutrient.unit == "UI") {
        // Mass goes to milligrams first, then to units: 300 RE of vit_a is 0.3 mg, and 0.3 ×
        // 3333.333333 is about 1000 UI.
        const double milligrams = amount * (unit == "RE" ? milligramsPerRetinolEquivalent : milligramsPerUnit(unit).value());
        return milligrams * internationalUnitsPerMilligram(code).value();
    }
    return amount * milligramsPerUnit(unit).value() / milligramsPerUnit(nutrient.unit).value();
}

std::optional<double> gramsPer100g(std::string_view code, double amount) {
    const auto milligrams = milligramsPerUnit(lookupNutrient(code).unit);
    // Units such as UI and kcal have no mass, so there is no result and isOver100g answers false
    // for them.
    if (!milligrams) return std::nullopt;
    return amount * *milligrams / 1000;
}

bool isOver100g(std::string_view code, double amount) {
    const auto grams = gramsPer100g(code, amount);
    return grams && *grams > impossibleGramsPer100g;
}

std::string_view labelIssueCode(LabelIssueKind kind) noexcept {
    switch (kind) {
        case LabelIssueKind::UnknownNutrient: return "nutriente_desconhecido";
        case LabelIssueKind::InvalidValue: return "valor_invalido";
        case LabelIssueKind::Duplicate: return "duplicado";
        case LabelIssueKind::DryMatterWithoutMoisture: return "materia_seca_sem_umidade";
        case LabelIssueKind::IncompatibleUnit: return "unidade_incompativel";
    }
    // Reached only by a value outside the enumerators. Having no default label lets compilers warn
    // when a new kind lacks a case.
    return "valor_invalido";
}

namespace {

// An entry without a basis counts as fed.
bool isAsFed(const LabelEntry& entry) { return !entry.basis || *entry.basis == "natural"; }

// Moisture in % as fed, read from the first usable umidade entry. A negative reading is
// refused like the umidade entry itself, so it never scales the dry-matter values.
std::optional<double> moistureReference(std::span<const LabelEntry> entries) {
    for (const auto& entry : entries) {
        if (entry.code == "umidade" && isAsFed(entry) && entry.unit == "%" && std::isfinite(entry.value) &&
            entry.value >= 0) {
            return entry.value;
        }
    }
    return std::nullopt;
}

bool alreadyTaken(const std::vector<LabelValue>& values, std::string_view code) {
    return std::any_of(values.begin(), values.end(), [&](const LabelValue& value) { return value.code == code; });
}

}  // namespace

LabelConversion convertLabel(std::span<const LabelEntry> entries) {
    // Moisture is read in a pass of its own, so dry-matter entries listed before the umidade line
    // can still be converted.
    const auto moisture = moistureReference(entries);
    LabelConversion conversion;
    const auto reject = [&](const LabelEntry& entry, LabelIssueKind kind) { conversion.issues.push_back({entry.code, kind}); };

    for (const auto& entry : entries) {
        const auto* nutrient = findNutrient(entry.code);
        if (!nutrient) {
            reject(entry, LabelIssueKind::UnknownNutrient);
            continue;
        }
        const auto* labelUnit = findLabelUnit(entry.unit);
        if (!std::isfinite(entry.value) || entry.value < 0 || !labelUnit) {
            reject(entry, LabelIssueKind::InvalidValue);
            continue;
        }
        // Only accepted values count as taken: the first good entry for a code wins, and a
        // rejected one does not block a later valid one.
        if (alreadyTaken(conversion.values, entry.code)) {
            reject(entry, LabelIssueKind::Duplicate);
            continue;
        }
        double value = entry.value;
        if (entry.basis == "materia_seca") {
            // At 100 % moisture or more there is no dry matter left, and scaling would give zero
            // or a negative amount.
            if (!moisture || *moisture >= 100) {
                reject(entry, LabelIssueKind::DryMatterWithoutMoisture);
                continue;
            }
            // Dry matter to as fed: 30 % in dry matter with 10 % moisture is 30 × 90 / 100 = 27 %.
            value = value * (100 - *moisture) / 100;
        }
        const Dimension dimension = dimensionOfCatalogUnit(nutrient->unit);
        // Labels get no conversion between mass and international units, so a vitamin kept in UI
        // but given in mg/kg is refused here, although convertEntered can convert such a mass.
        if (labelUnit->dimension != dimension) {
            reject(entry, LabelIssueKind::IncompatibleUnit);
            continue;
        }
        const double per100g = labelUnit->per100g(value);
        // Mass results arrive in milligrams and still need the catalog unit: 250 mg/kg is 25 mg
        // per 100 g, or 0.025 for a nutrient kept in g. UI and kcal are already in theirs.
        const double amount = dimension == Dimension::Mass ? per100g / milligramsPerUnit(nutrient->unit).value() : per100g;
        conversion.values.push_back({entry.code, roundTo(amount, 5)});
    }
    return conversion;
}

}  // namespace pradelo::engine
