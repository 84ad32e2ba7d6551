/*
 * Checks the items of a prescription against alert rules, dose caps and the daily maximums of a
 * nutrient table. prescriptionAlerts and doseCaps both pass the items through checkedItems first,
 * which gives each usable item the name the rules know it by. totalIntake works from the raw items
 * instead and adds prescribed nutrients to the diet amounts of the matching table rows. Names are
 * compared after removing accents, case differences and extra blanks, so that spelling variants
 * meet. Nothing is kept between calls, and results are sorted with the most serious first.
 */
#include "pradelo/engine/safety.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "pradelo/engine/numbers.hpp"
#include "pradelo/engine/text.hpp"

namespace pradelo::engine {

namespace {

// These endings mark an item as a prescribed nutrient. They are compared exactly, with only blanks
// collapsed beforehand, so a different case does not match.
constexpr std::array<std::string_view, 2> nutrientSuffixes{"(elementar, manipulado)", "(elemental, magistral)"};

// Prescribed nutrients the rules know by a catalog name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> nutrientCatalogNames{{
    {"vitamina d", "VITAMINA D3"},
    {"vitamina a", "VITAMINA A"},
    {"vitamina e", "VITAMINA E"},
    {"selenio", "SELÊNIO"},
    {"ferro", "FERRO"},
    {"hierro", "FERRO"},
    {"magnesio", "MAGNÉSIO"},
    {"zinco", "ZINCO"},
    {"zinc", "ZINCO"},
    {"omega 3 epa", "EPA"},
    {"omega 3 dha", "DHA"},
}};

// Leaves 0.01% of slack so that rounding in the sums does not flag a total sitting on the maximum:
// with a maximum of 100, only totals above 100.01 count as over.
constexpr double intakeTolerance = 1.0001;

// A blank is only remembered when seen and written just before the next visible character, so
// leading and trailing blanks disappear and inner runs become one space.
std::string collapsedBlanks(std::string_view text) {
    std::string out;
    bool blank = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// Accents removed, lower case, blanks collapsed.
std::string foldNutrientName(std::string_view name) { return collapsedBlanks(toLowerAscii(removeAccents(name))); }

// The nutrient part of a prescribed-nutrient item's name, or none for other items.
std::optional<std::string> prescribedNutrient(std::string_view name) {
    // The blanks are collapsed before the suffix test, so a doubled space inside the name does not
    // hide the suffix. The second collapse removes the space left before the suffix: "Zinco
    // (elementar, manipulado)" gives "Zinco".
    const std::string trimmed = collapsedBlanks(name);
    for (const auto suffix : nutrientSuffixes) {
        if (trimmed.size() >= suffix.size() && trimmed.ends_with(suffix)) {
            return collapsedBlanks(std::string_view(trimmed).substr(0, trimmed.size() - suffix.size()));
        }
    }
    return std::nullopt;
}

// A lower rank is more serious. Unknown severities get 3 and sort after the known ones.
int severityRank(std::string_view severity) {
    if (severity == "contraindicado") return 0;
    if (severity == "evitar") return 1;
    if (severity == "atencao") return 2;
    return 3;
}

bool appliesToSpecies(std::string_view ruleSpecies, std::string_view species) {
    return ruleSpecies == "ambos" || ruleSpecies == species;
}

bool contains(const std::vector<std::string>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Micrograms in one unit of mcg, mg or g; none for other units.
std::optional<double> microgramsPer(std::string_view unit) {
    const std::string lower = toLowerAscii(collapsedBlanks(unit));
    if (lower == "mcg") return 1.0;
    if (lower == "mg") return 1000.0;
    if (lower == "g") return 1000000.0;
    return std::nullopt;
}

// Equal units return the quantity untouched, which also lets units with no mass factor be compared
// with themselves. Otherwise both sides must be mcg, mg or g, and the value goes through
// micrograms: 2 g to mg is 2 * 1000000 / 1000 = 2000.
std::optional<double> converted(double quantity, std::string_view from, std::string_view to) {
    if (toLowerAscii(collapsedBlanks(from)) == toLowerAscii(collapsedBlanks(to))) return quantity;
    const auto fromFactor = microgramsPer(from);
    const auto toFactor = microgramsPer(to);
    if (!fromFactor || !toFactor) return std::nullopt;
    return quantity * *fromFactor / *toFactor;
}

// For display only, since the comparisons use the unrounded amounts. Values from 100 up lose their
// decimals and smaller ones keep one: 250.4 becomes 250 and 12.34 becomes 12,3.
std::string capNumber(double value) { return numberToBrazilianText(roundTo(value, value >= 100 ? 0 : 1)); }

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += separator;
        text += parts[i];
    }
    return text;
}

}  // namespace

// Folds to upper case, unlike foldNutrientName, which folds to lower case. Keys made by one must
// not be compared with keys made by the other.
std::string foldRuleName(std::string_view name) { return collapsedBlanks(toUpperAscii(removeAccents(name))); }

// An unknown severity is shown as it came.
std::string severityLabel(std::string_view severity) {
    if (severity == "contraindicado") return "Contraindicado";
    if (severity == "evitar") return "Evitar";
    if (severity == "atencao") return "Atenção";
    return std::string(severity);
}

// Sorts the items into those the rules can be applied to and a count of those they cannot. Free
// text and blank names are left out without being counted. Catalog items are checked under their
// own name, and other items only if they carry a prescribed-nutrient suffix and the nutrient is in
// the name table: "Hierro (elemental, magistral)" is checked as "FERRO".
CheckedItems checkedItems(std::span<const PrescriptionItemForCheck> items) {
    CheckedItems result;
    for (const auto& item : items) {
        if (item.freeText || collapsedBlanks(item.name).empty()) continue;
        if (item.catalog) {
            result.checked.push_back({item.name, item.name, item.quantity, item.unit});
            continue;
        }
        std::optional<std::string_view> catalogName;
        if (const auto nutrient = prescribedNutrient(item.name)) {
            const std::string key = foldNutrientName(*nutrient);
            for (const auto& [folded, name] : nutrientCatalogNames) {
                if (folded == key) catalogName = name;
            }
        }
        // Reached both by items without the suffix and by prescribed nutrients absent from the
        // name table.
        if (!catalogName) {
            ++result.notChecked;
            continue;
        }
        result.checked.push_back({item.name, std::string(*catalogName), item.quantity, item.unit});
    }
    return result;
}

// Walks the rules in the order given, then adds one alert for each repeated name, and sorts at the
// end. A rule fires only if its own name is in the prescription, its species fits and its target
// is met.
std::vector<SafetyAlert> prescriptionAlerts(const PatientSafetyContext& patient,
                                            std::span<const PrescriptionItemForCheck> items,
                                            std::span<const AlertRule> rules) {
    const auto checked = checkedItems(items).checked;
    std::vector<std::string> names;  // folded, in item order, repeats kept
    // Entry i of names belongs to entry i of checked. The repeat pass below relies on this to
    // recover the name to show.
    for (const auto& item : checked) names.push_back(foldRuleName(item.ruleName));

    std::vector<SafetyAlert> alerts;
    std::vector<std::string> keys;
    for (const auto& rule : rules) {
        if (!rule.active || rule.reviewStatus == "recusado") continue;
        const std::string own = foldRuleName(rule.nutraName);
        if (!contains(names, own) || !appliesToSpecies(rule.species, patient.species)) continue;

        std::vector<std::string> matched;        // as the rule writes them, for display
        std::vector<std::string> matchedFolded;  // for the repeat key
        if (rule.target == "sempre") {
            // always one reason, nothing to name
        } else if (rule.target == "condicao" || rule.target == "farmaco") {
            const auto& patientCodes = rule.target == "condicao" ? patient.conditions : patient.drugs;
            // Conditions and drugs are compared as exact codes, without the folding applied to
            // names.
            for (const auto& code : rule.targetCodes) {
                if (contains(patientCodes, code)) matched.push_back(code);
            }
            if (matched.empty()) continue;
        } else if (rule.target == "nutraceutico") {
            for (const auto& target : rule.targetCodes) {
                const std::string folded = foldRuleName(target);
                // A rule's own name is not a partner for itself, partners must be in the
                // prescription, and two spellings of the same partner are listed once.
                if (folded == own || !contains(names, folded) || contains(matchedFolded, folded)) continue;
                matchedFolded.push_back(folded);
                matched.push_back(target);
            }
            if (matched.empty()) continue;
        } else {
            // A rule with an unknown target kind never fires.
            continue;
        }

        std::string key = rule.id;
        if (rule.target == "nutraceutico") {
            // The same interaction can be written from both sides, A with B and B with A. Sorting
            // the folded names and putting the message in front gives both rules one key, so the
            // first in rule order is shown and the other dropped. The remaining targets use the
            // rule id as key.
            std::vector<std::string> together = matchedFolded;
            together.push_back(own);
            std::sort(together.begin(), together.end());
            key = rule.message + joined(together, "|");
        }
        if (contains(keys, key)) continue;
        keys.push_back(key);
        alerts.push_back({rule.id, rule.nutraName, rule.target, matched, rule.severity, rule.message, rule.conduct,
                          rule.fromVelmo, rule.reference, rule.url, rule.reviewStatus});
    }

    // Only the first position of a name can raise the repeat alert, so three entries of one name
    // give one alert, not three.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto first = std::find(names.begin(), names.end(), names[i]);
        if (first != names.begin() + static_cast<std::ptrdiff_t>(i)) continue;
        if (std::count(names.begin(), names.end(), names[i]) < 2) continue;
        // There is no rule behind this alert, so the rule id, reference, link and review status
        // stay empty.
        alerts.push_back({std::nullopt, checked[i].ruleName, "repetido", {}, "atencao",
                          "Este nutracêutico aparece mais de uma vez na receita.", "Confira se a dose total está correta.",
                          false, std::nullopt, std::nullopt, std::nullopt});
    }

    // Equal severity falls back to the folded name. As the sort is stable, remaining ties keep
    // rule order, with repeat alerts after rule alerts.
    std::stable_sort(alerts.begin(), alerts.end(), [](const SafetyAlert& a, const SafetyAlert& b) {
        const int rankA = severityRank(a.severity);
        const int rankB = severityRank(b.severity);
        if (rankA != rankB) return rankA < rankB;
        return foldRuleName(a.name) < foldRuleName(b.name);
    });
    return alerts;
}

// For each cap, adds up the items it names in the cap's unit, divides by body weight if the cap is
// per kilogram, and keeps the caps that are exceeded. Results that cover the same set of names are
// reduced to one.
std::vector<DoseCapResult> doseCaps(std::string_view species, std::optional<double> weightKg,
                                    std::span<const PrescriptionItemForCheck> items,
                                    std::span<const DoseCapRule> caps) {
    const auto checked = checkedItems(items).checked;
    // Without a usable weight the per-kilogram caps are passed over, while caps on the plain daily
    // amount are still checked.
    const bool hasWeight = weightKg && std::isfinite(*weightKg) && *weightKg > 0;

    std::vector<DoseCapResult> exceeded;
    std::vector<std::string> nameSets;
    for (const auto& cap : caps) {
        if (!cap.active || cap.reviewStatus == "recusado" || !appliesToSpecies(cap.species, species)) continue;
        std::vector<std::string> capNames;
        for (const auto& name : cap.nutraNames) capNames.push_back(foldRuleName(name));

        double sum = 0;
        std::vector<std::string> counted;
        for (const auto& item : checked) {
            if (!contains(capNames, foldRuleName(item.ruleName))) continue;
            // An item without a positive quantity or without a unit cannot be summed, so it stays
            // out of both the total and the list of counted names.
            if (!item.quantity || !(*item.quantity > 0) || collapsedBlanks(item.unit).empty()) continue;
            const auto amount = converted(*item.quantity, item.unit, cap.unit);
            // A unit that cannot be turned into the cap's unit leaves the item out instead of
            // adding a number in the wrong unit.
            if (!amount) continue;
            sum += *amount;
            counted.push_back(item.name);
        }
        if (counted.empty()) continue;

        double amount = sum;
        std::string unitLabel = cap.unit;
        if (cap.basis == "por_kg" || cap.basis == "por_kg075") {
            if (!hasWeight) continue;
            const bool metabolic = cap.basis == "por_kg075";
            // The metabolic basis divides by weight to the power 0.75. At 16 kg that is 8, so 400
            // mg gives 50 mg/kg^0,75, against 25 mg/kg on the plain basis.
            amount = sum / (metabolic ? std::pow(*weightKg, 0.75) : *weightKg);
            unitLabel += metabolic ? "/kg^0,75" : "/kg";
        }
        // A dose exactly at the limit is not reported.
        if (!(amount > cap.maxAmount)) continue;

        // Sorting makes the key independent of the order in which a cap lists its names.
        std::sort(capNames.begin(), capNames.end());
        const std::string nameSet = joined(capNames, "|");
        const auto same = std::find(nameSets.begin(), nameSets.end(), nameSet);
        DoseCapResult result{cap.id,
                             counted,
                             joined(counted, " + "),
                             amount,
                             cap.maxAmount,
                             unitLabel,
                             "dose do dia " + capNumber(amount) + " " + unitLabel + " · limite " +
                                 capNumber(cap.maxAmount) + " " + unitLabel,
                             cap.severity,
                             cap.message,
                             cap.conduct,
                             cap.fromVelmo,
                             cap.reference,
                             cap.url,
                             cap.reviewStatus};
        // nameSets and exceeded grow together, so a position in one is the position in the other.
        // Entries are replaced in place and sorting waits until the loop ends, because moving them
        // earlier would break that link.
        if (same == nameSets.end()) {
            nameSets.push_back(nameSet);
            exceeded.push_back(std::move(result));
            continue;
        }
        auto& kept = exceeded[static_cast<std::size_t>(same - nameSets.begin())];
        // Only a strictly more serious cap replaces the kept one; at equal severity the earlier
        // cap stays.
        if (severityRank(result.severity) < severityRank(kept.severity)) kept = std::move(result);
    }
    std::stable_sort(exceeded.begin(), exceeded.end(), [](const DoseCapResult& a, const DoseCapResult& b) {
        return severityRank(a.severity) < severityRank(b.severity);
    });
    return exceeded;
}

// Matches prescribed nutrients to table rows by folded name and compares diet plus prescription
// with the row's daily maximum. Only rows that receive a prescribed amount appear in the result.
TotalIntake totalIntake(std::span<const SnapshotRow> rows, std::span<const PrescriptionItemForCheck> items) {
    std::vector<std::string> rowNames;
    for (const auto& row : rows) rowNames.push_back(foldNutrientName(row.name));

    // Keyed by row position, so several items of the same nutrient add up in one entry.
    std::map<std::size_t, double> prescribed;
    for (const auto& item : items) {
        if (item.freeText || !item.quantity || !(*item.quantity > 0)) continue;
        const auto nutrient = prescribedNutrient(item.name);
        if (!nutrient) continue;
        const auto found = std::find(rowNames.begin(), rowNames.end(), foldNutrientName(*nutrient));
        if (found == rowNames.end()) continue;
        const auto index = static_cast<std::size_t>(found - rowNames.begin());
        const auto& row = rows[index];
        // A blank unit is read as the row's own unit, so the quantity is taken unchanged. doseCaps
        // differs here and skips such items.
        const std::string from = collapsedBlanks(item.unit).empty() ? row.unit : item.unit;
        const auto amount = converted(*item.quantity, from, row.unit);
        if (!amount) continue;
        prescribed[index] += *amount;
    }

    TotalIntake intake;
    for (const auto& [index, amount] : prescribed) {
        // A row without diet data counts the diet as 0 in the total, and the flag after the total
        // records that the diet part is unknown.
        const auto& row = rows[index];
        IntakeRow line{row.code, row.name, row.unit, row.diet, amount, row.diet.value_or(0) + amount,
                       !row.diet.has_value(), row.max, false};
        // A row without a maximum can never be over.
        line.over = row.max && line.total > *row.max * intakeTolerance;
        intake.rows.push_back(line);
    }
    std::stable_sort(intake.rows.begin(), intake.rows.end(), [](const IntakeRow& a, const IntakeRow& b) {
        if (a.over != b.over) return a.over;
        return foldNutrientName(a.name) < foldNutrientName(b.name);
    });
    intake.overCount = static_cast<int>(std::count_if(intake.rows.begin(), intake.rows.end(),
                                                      [](const IntakeRow& row) { return row.over; }));
    intake.summary = intake.overCount == 0   ? "Nenhum nutriente passa do máximo por dia somando a dieta e a receita."
                     : intake.overCount == 1 ? "1 nutriente passa do máximo por dia somando a dieta e a receita."
                                             : std::to_string(intake.overCount) +
                                                   " nutrientes passam do máximo por dia somando a dieta e a receita.";
    return intake;
}

}  // namespace pradelo::engine
