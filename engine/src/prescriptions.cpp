/*
 * Computes the numbers, dates and texts of a prescription: doses by body weight, treatment length,
 * scaled templates, formula numbering, matching of dictated names and the check made before
 * saving. The functions keep no state between calls; each works from its arguments and returns a
 * new value. Dose limits pass from doseByWeight to rangeCheck through the same rounding, and
 * treatmentBox builds on treatmentDates for each formula. An empty optional usually means there is
 * nothing to show or compare, while CalculationInputError marks input that cannot be worked with.
 * Formula numbers start at 1 throughout.
 */
#include "pradelo/engine/prescriptions.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "clinical_dates.hpp"
#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/numbers.hpp"
#include "pradelo/engine/text.hpp"

namespace pradelo::engine {

namespace {

// Absorbs floating-point noise when a quantity sits exactly on a limit; it is in the unit of the
// quantity, not a percentage.
constexpr double rangeTolerance = 0.000001;
constexpr double outdatedChange = 0.05;
// Weights like 10 → 10.5 must count as the 5 % they are written as.
constexpr double ratioTolerance = 1e-12;

// Empty, NaN, infinite, zero and negative values all fail, so callers may dereference and divide
// by a value that passes.
bool positive(const std::optional<double>& value) { return value && std::isfinite(*value) && *value > 0; }

// Whole number within [low, high], as the formula fields store them.
std::optional<int> wholeWithin(const std::optional<double>& value, int low, int high) {
    if (!value || !std::isfinite(*value) || *value != std::floor(*value)) return std::nullopt;
    // The range is tested before the cast because converting a double that does not fit an int is
    // undefined behaviour.
    if (*value < low || *value > high) return std::nullopt;
    return static_cast<int>(*value);
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// Makes " MG" and "mg" compare equal, so spacing, case and accents do not count as a different
// unit.
std::string foldedUnit(std::string_view unit) { return toLowerAscii(removeAccents(trimmed(unit))); }

// Only the plus sign is added here; a negative number brings its own sign and zero gets none.
std::string signedPercent(double value) {
    return (value > 0 ? "+" : "") + numberToBrazilianText(value);
}

// Recognises text such as "30 doses", "1 dose" or "30doses". A bare "30", or words after "doses",
// fails, which is how automaticQsp tells a replaceable count from text it must keep.
bool isDoseCount(std::string_view text) {
    std::size_t position = 0;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9') ++position;
    if (position == 0) return false;
    while (position < text.size() && text[position] == ' ') ++position;
    const std::string rest = toLowerAscii(text.substr(position));
    return rest == "dose" || rest == "doses";
}

}  // namespace

// The ideal weight is used only when it is asked for and positive; otherwise the latest weight is
// returned, even if empty, and the label names the weight really used. doseByWeight answers a
// missing weight with a message and throws on one that is not positive.
DoseWeight doseWeight(std::string_view basis, std::optional<double> idealWeightKg,
                      std::optional<double> latestWeightKg) {
    if (basis == "ideal" && positive(idealWeightKg)) return {idealWeightKg, "ideal"};
    return {latestWeightKg, "atual"};
}

// Keeps three significant digits but never rounds away whole units: 0.01234 becomes 0.0123 and
// 12.34 becomes 12.3, while 1234 stays 1234. Zero is returned early because its logarithm is not
// finite.
double suggestedAmount(double quantity) {
    if (!std::isfinite(quantity) || quantity == 0) return quantity;
    const int decimals = std::max(0, 2 - static_cast<int>(std::floor(std::log10(std::fabs(quantity)))));
    return roundTo(quantity, decimals);
}

// Unlike suggestedAmount, this also rounds above the decimal point to hold three significant
// digits. For 1234, decimals is -1 and step is 10, so 123.4 rounds to 123 and the result is 1230.
double recalculatedAmount(double quantity) {
    if (!std::isfinite(quantity) || quantity == 0) return quantity;
    const int decimals = 2 - static_cast<int>(std::floor(std::log10(std::fabs(quantity))));
    if (decimals >= 0) return roundTo(quantity, decimals);
    const double step = std::pow(10.0, -decimals);
    return roundTo(quantity / step, 0) * step;
}

DoseRange doseByWeight(std::optional<double> doseMinPerKg, std::optional<double> doseMaxPerKg,
                       std::optional<double> weightKg) {
    // The order of these tests matters: an item without a dose per kg gets its own message
    // whatever the weight, and a missing weight is a message, whereas a weight that is present but
    // not positive is an error.
    if (!doseMinPerKg && !doseMaxPerKg) return {{}, {}, {}, "Sem dose por kg no cadastro: informe a quantidade."};
    if (!weightKg) return {{}, {}, {}, "Registre o peso do paciente para calcular a dose."};
    if (!positive(weightKg)) {
        throw CalculationInputError("Peso deve ser maior que zero (recebido: " + numberToText(*weightKg) + ").");
    }
    DoseRange range;
    if (doseMinPerKg) range.minimum = *doseMinPerKg * *weightKg;
    if (doseMaxPerKg) range.maximum = *doseMaxPerKg * *weightKg;
    if (range.minimum && range.maximum && *range.maximum < *range.minimum) {
        throw CalculationInputError("Dose máxima menor que a mínima no cadastro do nutracêutico.");
    }
    // The range stays as computed: the range check and the dose line round it themselves,
    // and rounding it here would move its ends (1.001 to 1.004 mg/kg at 10 kg would read 10 to 10).
    range.suggested = suggestedAmount(range.minimum ? *range.minimum : *range.maximum);
    return range;
}

std::optional<RangeCheck> rangeCheck(std::optional<double> quantity, std::optional<double> minimum,
                                     std::optional<double> maximum, std::string_view unit,
                                     std::string_view catalogUnit) {
    if (!quantity || (!minimum && !maximum)) return std::nullopt;
    // Units are compared before amounts, since 500 mg against a limit in g would give a
    // meaningless verdict.
    if (foldedUnit(unit) != foldedUnit(catalogUnit)) {
        return RangeCheck{"unidade_diferente", "Unidade diferente do cadastro: faixa não comparada."};
    }
    // The limit goes through the same rounding as the suggestion. With a minimum of 12.34 the
    // suggested 12.3 is compared with 12.3 and passes; against the raw limit it would read as
    // below the range.
    if (minimum && *quantity < suggestedAmount(*minimum) - rangeTolerance) {
        return RangeCheck{"abaixo", "Abaixo da faixa"};
    }
    if (maximum && *quantity > suggestedAmount(*maximum) + rangeTolerance) {
        return RangeCheck{"acima", "Acima da faixa"};
    }
    return RangeCheck{"dentro", "Dentro da faixa"};
}

// Compares the weight the doses were calculated for with the current one. Without catalogue items
// or two usable weights there is nothing to compare, so no check is returned.
std::optional<DoseWeightCheck> doseWeightCheck(bool hasCatalogItems, std::optional<double> storedDoseWeightKg,
                                               std::optional<double> currentDoseWeightKg) {
    if (!hasCatalogItems || !positive(storedDoseWeightKg) || !positive(currentDoseWeightKg)) return std::nullopt;
    const double factor = *currentDoseWeightKg / *storedDoseWeightKg;
    // Rounds to one decimal of a percent: from 10 kg to 10.5 kg, 0.05 * 1000 gives 50, then 5.0.
    // The outdated test uses the unrounded factor, so a change of 4.96 % shows as 5 but raises no
    // warning.
    const double changePct = roundTo((factor - 1) * 1000, 0) / 10;
    const bool outdated = std::fabs(factor - 1) >= outdatedChange - ratioTolerance;
    DoseWeightCheck check{factor, changePct, outdated, std::nullopt};
    if (outdated) {
        check.warning = "As doses desta receita foram calculadas para " + numberToBrazilianText(*storedDoseWeightKg) +
                        " kg; o peso agora é " + numberToBrazilianText(*currentDoseWeightKg) + " kg (" +
                        signedPercent(changePct) + "%).";
    }
    return check;
}

std::optional<TreatmentDates> treatmentDates(std::string_view issuedOn, std::optional<double> days,
                                             std::optional<double> perDay) {
    // The date is parsed first, so an unreadable issue date throws even when days or doses per day
    // are missing.
    const auto issued = clinical::parseDay(issuedOn);
    if (!issued) throw CalculationInputError("Data inválida: " + std::string(issuedOn) + ".");
    const auto dayCount = wholeWithin(days, 1, 365);
    const auto dosesPerDay = wholeWithin(perDay, 1, 6);
    if (!dayCount || !dosesPerDay) return std::nullopt;
    const int total = *dayCount * *dosesPerDay;
    // The issue day is day one, hence the minus one: 30 days from 1 June end on 30 June.
    const std::int64_t end = *issued + *dayCount - 1;
    // Renewal falls five days before the end for treatments longer than a week and one day before
    // for shorter ones. The maximum matters for a one-day treatment, whose renewal would otherwise
    // precede the issue date.
    const std::int64_t renew = std::max(*issued, end - (*dayCount > 7 ? 5 : 1));
    return TreatmentDates{total, clinical::formatDay(end), clinical::formatDay(renew),
                          "Total a manipular: " + std::to_string(total) + " doses (" + std::to_string(*dayCount) +
                              " dias × " + std::to_string(*dosesPerDay) + " ao dia). Tratamento até " +
                              clinical::formatBrazilianDay(end) + "."};
}

// Summarises all formulas by the one that ends last. Formulas without a valid length or doses per
// day are skipped, and if none remains there is no box.
std::optional<TreatmentBox> treatmentBox(std::string_view issuedOn, std::span<const FormulaSupply> formulas,
                                         std::string_view today) {
    const auto todayDay = clinical::parseDay(today);
    if (!todayDay) throw CalculationInputError("Data inválida: " + std::string(today) + ".");
    struct Ending {
        std::string title;
        std::int64_t end;
        std::int64_t renew;
    };
    std::vector<Ending> endings;
    for (std::size_t i = 0; i < formulas.size(); ++i) {
        const auto dates = treatmentDates(issuedOn, formulas[i].days, formulas[i].perDay);
        if (!dates) continue;
        // The fallback title uses the position in the input, so a skipped formula does not shift
        // the numbers of those after it.
        const std::string title =
            trimmed(formulas[i].title).empty() ? "Fórmula " + std::to_string(i + 1) : trimmed(formulas[i].title);
        endings.push_back({title, *clinical::parseDay(dates->endOn), *clinical::parseDay(dates->renewOn)});
    }
    if (endings.empty()) return std::nullopt;
    const auto last = std::max_element(endings.begin(), endings.end(),
                                       [](const Ending& a, const Ending& b) { return a.end < b.end; });
    TreatmentBox box;
    box.endOn = clinical::formatDay(last->end);
    box.daysLeft = static_cast<long long>(last->end - *todayDay);
    const std::string endText = clinical::formatBrazilianDay(last->end);
    if (box.daysLeft < 0) {
        box.status = "terminou";
        box.text = "O tratamento terminou em " + endText;
    } else if (box.daysLeft == 0) {
        box.status = "ultimo_dia";
        box.text = "Hoje é o último dia do tratamento";
    } else {
        box.status = "em_curso";
        box.text = "Tratamento até " + endText + " · faltam " + std::to_string(box.daysLeft) + " dias";
    }
    // The renewal date belongs to the formula that ends last, so a shorter one ending sooner does
    // not trigger the request.
    box.renewalDue = *todayDay >= last->renew;
    box.renewalText = box.renewalDue ? "Está na hora de pedir a renovação para não faltar."
                                     : "Perto do fim, peça a renovação por aqui.";
    // With a single dated formula the main text already gives its end, so lines per formula appear
    // only from two on.
    if (endings.size() > 1) {
        for (const auto& ending : endings) {
            box.formulaLines.push_back(ending.title + ": até " + clinical::formatBrazilianDay(ending.end));
        }
    }
    return box;
}

// Fills in the total while leaving handwritten text alone: for 30 days at 2 per day, an empty
// field or "30 doses" becomes "60 doses", but "60 cápsulas" is returned untouched.
std::string automaticQsp(std::string_view qsp, std::optional<double> days, std::optional<double> perDay) {
    const auto dayCount = wholeWithin(days, 1, 365);
    const auto dosesPerDay = wholeWithin(perDay, 1, 6);
    if (!dayCount || !dosesPerDay) return std::string(qsp);
    const std::string current = trimmed(qsp);
    if (!current.empty() && !isDoseCount(current)) return std::string(qsp);
    return std::to_string(*dayCount * *dosesPerDay) + " doses";
}

TemplateScaling scaleTemplate(std::span<const ScalableItem> items, std::optional<double> templateWeightKg,
                              std::optional<double> doseWeightKg) {
    TemplateScaling scaling;
    if (positive(templateWeightKg) && positive(doseWeightKg)) scaling.factor = *doseWeightKg / *templateWeightKg;
    for (const auto& item : items) {
        // Pushes one entry per item in either branch, so the result lines up with items by index.
        // From 10 kg to 12 kg the factor is 1.2, and 250 per-kg becomes 300; items not dosed per
        // kg, or without a quantity, keep what they had.
        if (item.perKg && item.quantity && scaling.factor) {
            scaling.quantities.push_back(recalculatedAmount(*item.quantity * *scaling.factor));
        } else {
            scaling.quantities.push_back(item.quantity);
        }
    }
    scaling.message = scaling.factor && *scaling.factor != 1
                          ? "Modelo aplicado. Doses por kg refeitas de " + numberToBrazilianText(*templateWeightKg) +
                                " kg para " + numberToBrazilianText(*doseWeightKg) + " kg; confira antes de salvar."
                          : "Modelo aplicado; confira as doses antes de salvar.";
    return scaling;
}

// Closes the gap left by a removed formula. Removing 2 of 3 keeps items in 1, detaches items in 2
// and moves items from 3 to 2; items without a formula stay so.
std::vector<std::optional<int>> renumberFormulas(std::span<const std::optional<int>> itemFormulas, int removed,
                                                 std::optional<int> formulaCount) {
    // Removing formula 0 would move every item down into a formula 0 that no prescription has.
    if (removed < 1 || removed > formulaCount.value_or(maxFormulas)) {
        throw CalculationInputError("A Fórmula " + std::to_string(removed) + " não existe nesta prescrição.");
    }
    std::vector<std::optional<int>> renumbered;
    for (const auto& formula : itemFormulas) {
        if (!formula || *formula < removed) {
            renumbered.push_back(formula);
        } else if (*formula == removed) {
            renumbered.push_back(std::nullopt);
        } else {
            renumbered.push_back(*formula - 1);
        }
    }
    return renumbered;
}

AppendedFormulas appendFormulas(int currentFormulas, int newFormulas,
                                std::span<const std::optional<int>> newItemFormulas) {
    // All or nothing: when the total would exceed maxFormulas, no item is renumbered and the flag
    // is false.
    if (currentFormulas + newFormulas > maxFormulas) return {false, {}};
    AppendedFormulas appended{true, {}};
    for (const auto& formula : newItemFormulas) {
        // Shifts new numbers past the existing ones: with two formulas present, new formula 1
        // becomes 3.
        appended.itemFormulas.push_back(formula ? std::optional<int>(*formula + currentFormulas) : std::nullopt);
    }
    return appended;
}

// Reduces a name to lowercase letters and digits with single spaces between words, so "Ômega-3
// (EPA)" becomes "omega 3 epa".
std::string foldDictatedName(std::string_view name) {
    const std::string lower = toLowerAscii(removeAccents(name));
    std::string folded;
    bool blank = false;
    for (const char c : lower) {
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alphanumeric) {
            blank = true;
            continue;
        }
        // The space is written only when another character follows, so neither leading nor
        // trailing separators leave one.
        if (blank && !folded.empty()) folded += ' ';
        blank = false;
        folded += c;
    }
    return folded;
}

std::optional<CatalogCandidate> matchDictatedItem(std::string_view name, std::span<const CatalogCandidate> results) {
    const std::string folded = foldDictatedName(name);
    if (folded.empty()) return std::nullopt;
    // Every candidate is tried for an exact match before partial ones, so an earlier, longer name
    // cannot win over the exact item. Within each pass the order of results decides.
    for (const auto& result : results) {
        if (foldDictatedName(result.name) == folded) return result;
    }
    // Short names match too much by containment: "epa" occurs inside "hepatoprotetor".
    if (folded.size() < 5) return std::nullopt;
    for (const auto& result : results) {
        if (foldDictatedName(result.name).find(folded) != std::string::npos) return result;
    }
    return std::nullopt;
}

namespace {

// A typed quantity: digits with a decimal comma (dots then group thousands) or a decimal
// point; nothing for anything else.
std::optional<double> typedQuantity(std::string_view text) {
    std::string number = trimmed(text);
    // Dots are dropped only when a comma is present: "1.234,5" reads as 1234.5, while "1.234"
    // reads as 1.234.
    if (number.find(',') != std::string::npos) {
        std::erase(number, '.');
        std::replace(number.begin(), number.end(), ',', '.');
    }
    if (number.empty() || number.find_first_not_of("0123456789.-") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    // The whole text must be consumed; "1-2" and "1.2.3" pass the character test but stop strtod
    // early and are refused.
    if (end != number.c_str() + number.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

// Returns the first problem found, with the formula number when it concerns one, or nothing when
// the prescription can be saved. The checks run from items to formulas to dates, so that order
// decides which message appears.
std::optional<SaveProblem> prescriptionSaveCheck(std::span<const SaveItem> items,
                                                 std::span<const std::string> formulaDosages,
                                                 std::string_view issuedOn, std::string_view today) {
    std::vector<const SaveItem*> kept;
    for (const auto& item : items) {
        // Unnamed free-text lines are ignored rather than reported; the later checks see only the
        // kept items.
        if (!item.freeText || !trimmed(item.name).empty()) kept.push_back(&item);
    }
    for (const auto* item : kept) {
        if (!item->freeText && trimmed(item->name).empty()) {
            return SaveProblem{"Dê um nome a cada item da prescrição (item livre sem nome).", std::nullopt};
        }
    }
    for (const auto* item : kept) {
        // A blank quantity is allowed, and free-text items are not held to a number.
        if (item->freeText || trimmed(item->quantity).empty()) continue;
        const auto quantity = typedQuantity(item->quantity);
        if (!quantity || *quantity < 0) {
            return SaveProblem{"Quantidade inválida em \"" + trimmed(item->name) + "\".", std::nullopt};
        }
    }
    const int formulaCount = static_cast<int>(formulaDosages.size());
    // Free-text items never count as members, so a formula holding nothing else is reported as
    // empty.
    const auto inFormula = [&](int number) {
        std::vector<const SaveItem*> members;
        for (const auto* item : kept) {
            if (!item->freeText && item->formula == number) members.push_back(item);
        }
        return members;
    };
    for (int n = 1; n <= formulaCount; ++n) {
        if (trimmed(formulaDosages[static_cast<std::size_t>(n - 1)]).empty()) {
            return SaveProblem{"Na Fórmula " + std::to_string(n) +
                                   ", escreva a posologia (ex.: 1 dose ao dia, após a última refeição).",
                               n};
        }
    }
    for (int n = 1; n <= formulaCount; ++n) {
        if (inFormula(n).empty()) {
            const std::string number = std::to_string(n);
            return SaveProblem{"A Fórmula " + number + " está sem ativos: escolha \"Fórmula " + number +
                                   "\" em algum item ou remova a fórmula.",
                               n};
        }
    }
    for (int n = 1; n <= formulaCount; ++n) {
        const auto members = inFormula(n);
        // Comparing with the first member is enough to find a second recipe. The previous loop has
        // already returned for any formula without members.
        const bool split = std::any_of(members.begin(), members.end(),
                                       [&](const SaveItem* item) { return item->recipe != members.front()->recipe; });
        if (split) {
            return SaveProblem{"Os ativos da Fórmula " + std::to_string(n) +
                                   " estão em receitas diferentes. Uma fórmula sai numa receita só: ponha todos na "
                                   "mesma receita ou use outra fórmula.",
                               n};
        }
    }
    const auto issued = clinical::parseDay(issuedOn);
    const auto todayDay = clinical::parseDay(today);
    if (!todayDay) throw CalculationInputError("Data inválida: " + std::string(today) + ".");
    if (!issued || *issued > *todayDay) {
        return SaveProblem{"A data da prescrição não pode estar no futuro.", std::nullopt};
    }
    return std::nullopt;
}

}  // namespace pradelo::engine
