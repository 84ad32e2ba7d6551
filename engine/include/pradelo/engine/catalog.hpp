#pragma once
// The built-in nutrient catalog: 111 nutrients, their lookups, grouping, display order
// and the conversions of typed or label values into the catalog unit per 100 g.
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pradelo/engine/codes.hpp"

namespace pradelo::engine {

inline constexpr std::size_t nutrientCount = 111;

struct NutrientDefinition {
    std::string_view code;
    std::string_view name;
    std::string_view unit;    // "kcal", "g", "mg", "mcg" or "UI"
    std::string_view group;   // one of the ten catalog groups
    std::string_view legacy;  // code in the migrated legacy data; empty for purinas
    std::size_t index;        // 0-based catalog position
};

// A code outside the catalog: a plain error, not a calculation input error.
class UnknownNutrientError : public std::runtime_error {
public:
    explicit UnknownNutrientError(std::string_view code)
        : std::runtime_error("Nutriente desconhecido: " + std::string(code)) {}
};

// Every nutrient, in catalog order.
std::span<const NutrientDefinition> nutrientCatalog();

// The definition, or nullptr for a code outside the catalog.
const NutrientDefinition* findNutrient(std::string_view code) noexcept;

// The definition; UnknownNutrientError "Nutriente desconhecido: {code}" otherwise.
const NutrientDefinition& lookupNutrient(std::string_view code);

// ---- Groups and display order -------------------------------------------------------

struct GroupLabel {
    std::string_view code;
    std::string_view label;
};

// The ten catalog groups in display order ("geral" … "outros").
std::span<const GroupLabel> catalogGroups();

// The seven summary groups of evaluation and supplementation tables, in display order.
std::span<const GroupLabel> summaryGroups();

// Display sort key of a nutrient: group position × 1000 + catalog position, both counted
// from 1 (energia is 1001, taurina 8090). Unknown codes raise UnknownNutrientError.
int sortKey(std::string_view code);

// The key in a nutrient table filtered by group, for a species: for a
// dog, taurina sorts last among the non-essential amino acids (9999); otherwise as sortKey.
int filteredSortKey(std::string_view code, Species species);

// The group a nutrient is listed under in a table filtered by group: taurina is a
// non-essential amino acid for a dog, an essential one for a cat; others keep their group.
std::string_view filteredGroup(std::string_view code, Species species);

// The summary group of a code; "outros" for a code outside the catalog.
std::string_view summaryGroup(std::string_view code) noexcept;

// ---- Data other calculations use ------------------------------------------------------

// A nutrient that is by definition the sum of others (the catalog never computes it).
struct SumNutrient {
    std::string_view code;
    std::span<const std::string_view> parts;
};
std::span<const SumNutrient> sumNutrients();

// A fatty-acid row and its omega counterpart; where both are listed, only the omega counts.
struct AliasPair {
    std::string_view fattyAcid;
    std::string_view omega;
};
std::span<const AliasPair> aliasPairs();

struct MassUnit {
    std::string_view unit;
    double milligrams;  // size of one unit in milligrams
};
// "mcg", "mg", "g", "kg", smallest first.
std::span<const MassUnit> massUnits();
// Size of a mass unit in milligrams; nothing for "UI", "kcal", "%" and other texts.
std::optional<double> milligramsPerUnit(std::string_view unit) noexcept;

struct InternationalUnitFactor {
    std::string_view code;
    double unitsPerMilligram;  // IU per mg of the pure substance
};
// vit_a, vit_d and vit_e.
std::span<const InternationalUnitFactor> internationalUnitFactors();
std::optional<double> internationalUnitsPerMilligram(std::string_view code) noexcept;

// ---- Typed values ---------------------------------------------------------------------

// Units a value of this nutrient may be typed in; the first is the default choice.
std::vector<std::string_view> acceptedUnits(std::string_view code);

// Multiplier that brings a value on this basis to per 100 g: "1kg" 0.1, "porcao"
// 100 ÷ portion grams, anything else 1. A portion basis without a finite portion greater
// than zero raises CalculationInputError "Informe o peso da porção em gramas.".
double basisFactor(std::string_view basis, std::optional<double> portionGrams = std::nullopt);

// A typed value (NaN when the field holds no number) converted to the amount per 100 g
// in the catalog unit. Raises CalculationInputError "Valor inválido.", "Unidade {unit} não
// serve para {name}.", "Porcentagem acima de 100%." or "Informe o peso da porção em
// gramas."; UnknownNutrientError for a code outside the catalog.
double convertEntered(std::string_view code, double value, std::string_view unit, std::string_view basis = "100g",
                      std::optional<double> portionGrams = std::nullopt);

// Grams in 100 g of an amount in the catalog unit; nothing for "UI" and "kcal" nutrients.
std::optional<double> gramsPer100g(std::string_view code, double amount);

// True when the amount weighs more than 100.5 g per 100 g: impossible for a food.
bool isOver100g(std::string_view code, double amount);

// ---- Label guarantee values -----------------------------------------------------------

struct LabelEntry {
    std::string code;
    double value = 0;                  // NaN when the label gave no number
    std::string unit;                  // "%", "g/kg", "mg/kg", "UI/kg", "kcal/100g" …
    std::optional<std::string> basis;  // "natural" (also when absent) or "materia_seca"
};

enum class LabelIssueKind { UnknownNutrient, InvalidValue, Duplicate, DryMatterWithoutMoisture, IncompatibleUnit };

// "nutriente_desconhecido", "valor_invalido", "duplicado", "materia_seca_sem_umidade",
// "unidade_incompativel".
std::string_view labelIssueCode(LabelIssueKind kind) noexcept;

struct LabelIssue {
    std::string code;
    LabelIssueKind kind;
};

struct LabelValue {
    std::string code;
    double amount;  // per 100 g as fed, in the catalog unit, rounded to 5 decimals
};

struct LabelConversion {
    std::vector<LabelValue> values;  // in the order of the entries
    std::vector<LabelIssue> issues;
};

// Converts label readings into amounts per 100 g; never raises: every rejected entry
// becomes an issue and the others are still converted.
LabelConversion convertLabel(std::span<const LabelEntry> entries);

}  // namespace pradelo::engine
