#pragma once
// Prescription rules: doses by weight and their rounding, the range check, the outdated
// dose weight, treatment supply and renewal, template scaling, the automatic q.s.p.,
// formula renumbering and the matching of dictated items against the catalog.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pradelo::engine {

struct DoseWeight {
    std::optional<double> weightKg;  // none without a weight
    std::string basis;               // ideal | atual
};

// The ideal weight when the basis is "ideal" and it is above 0, else the latest weight.
DoseWeight doseWeight(std::string_view basis, std::optional<double> idealWeightKg,
                      std::optional<double> latestWeightKg);

// A suggested quantity to 3 significant figures below 100, whole from 100 (0 stays 0).
double suggestedAmount(double quantity);

// A recalculated quantity to 3 significant figures at any size (0 stays 0).
double recalculatedAmount(double quantity);

struct DoseRange {
    std::optional<double> minimum;    // dose per kg × weight, unrounded
    std::optional<double> maximum;    // dose per kg × weight, unrounded
    std::optional<double> suggested;  // the minimum (else the maximum) to 3 significant figures
    std::optional<std::string> note;  // why there is no dose
};

// Dose range of a catalog row for the dose weight. A row without a per-kg dose or a missing
// weight gives a note instead of a range.
DoseRange doseByWeight(std::optional<double> doseMinPerKg, std::optional<double> doseMaxPerKg,
                       std::optional<double> weightKg);

struct RangeCheck {
    std::string status;  // abaixo | acima | dentro | unidade_diferente
    std::string label;
};

// The typed quantity against the computed range; nothing when there is nothing to compare.
std::optional<RangeCheck> rangeCheck(std::optional<double> quantity, std::optional<double> minimum,
                                     std::optional<double> maximum, std::string_view unit,
                                     std::string_view catalogUnit);

struct DoseWeightCheck {
    double factor;
    double changePct;
    bool outdated;
    std::optional<std::string> warning;
};

std::optional<DoseWeightCheck> doseWeightCheck(bool hasCatalogItems, std::optional<double> storedDoseWeightKg,
                                               std::optional<double> currentDoseWeightKg);

struct TreatmentDates {
    int totalDoses;
    std::string endOn;
    std::string renewOn;
    std::string supplyText;
};

// Supply of a formula; nothing unless both days (1–365) and doses per day (1–6) are set.
std::optional<TreatmentDates> treatmentDates(std::string_view issuedOn, std::optional<double> days,
                                             std::optional<double> perDay);

struct FormulaSupply {
    std::string title;  // empty = "Fórmula {n}"
    std::optional<double> days;
    std::optional<double> perDay;
};

struct TreatmentBox {
    std::string endOn;   // the latest end among the formulas
    std::string status;  // terminou | ultimo_dia | em_curso
    std::string text;
    long long daysLeft = 0;
    bool renewalDue = false;  // from the renewal date of the formula that ends last
    std::string renewalText;
    std::vector<std::string> formulaLines;  // "{title}: até {d}" when several formulas end
};

// What the owner's page says about the treatment of a prescription; nothing when no formula
// has an end.
std::optional<TreatmentBox> treatmentBox(std::string_view issuedOn, std::span<const FormulaSupply> formulas,
                                         std::string_view today);

// The q.s.p. after the days or doses per day changed.
std::string automaticQsp(std::string_view qsp, std::optional<double> days, std::optional<double> perDay);

struct ScalableItem {
    std::optional<double> quantity;
    bool perKg = false;
};

struct TemplateScaling {
    std::vector<std::optional<double>> quantities;
    std::optional<double> factor;
    std::string message;
};

TemplateScaling scaleTemplate(std::span<const ScalableItem> items, std::optional<double> templateWeightKg,
                              std::optional<double> doseWeightKg);

inline constexpr int maxFormulas = 9;

// Formula numbers of the items after removing one formula: its items become separate
// (none) and higher numbers move down by one. A removed number outside 1 … formulaCount
// (1 … maxFormulas when the count is not given) is refused: it names no formula.
std::vector<std::optional<int>> renumberFormulas(std::span<const std::optional<int>> itemFormulas, int removed,
                                                 std::optional<int> formulaCount = std::nullopt);

struct AppendedFormulas {
    bool fits;
    std::vector<std::optional<int>> itemFormulas;  // the new items' numbers, shifted
};

AppendedFormulas appendFormulas(int currentFormulas, int newFormulas,
                                std::span<const std::optional<int>> newItemFormulas);

// Folding of dictated and catalog names: accents removed, lower case, every run of
// characters other than letters and digits made one blank, trimmed.
std::string foldDictatedName(std::string_view name);

struct CatalogCandidate {
    std::string id;
    std::string name;
};

// The catalog row a dictated item stands for among the search results, or none.
std::optional<CatalogCandidate> matchDictatedItem(std::string_view name, std::span<const CatalogCandidate> results);

struct SaveItem {
    std::string name;
    std::string quantity;  // as typed; empty = no quantity
    std::optional<int> formula;
    int recipe = 1;
    bool freeText = false;
};

struct SaveProblem {
    std::string message;
    std::optional<int> formula;  // the formula to bring into view
};

// The first reason a prescription cannot be saved, or none. Empty free-text blocks are
// dropped before checking; formulaDosages holds each formula's dosage in order.
std::optional<SaveProblem> prescriptionSaveCheck(std::span<const SaveItem> items,
                                                 std::span<const std::string> formulaDosages,
                                                 std::string_view issuedOn, std::string_view today);

}  // namespace pradelo::engine
