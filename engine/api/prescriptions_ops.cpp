// JSON edge of the prescriptions unit: parsing and nothing else.
#include <cmath>

#include "input.hpp"
#include "operation_table.hpp"
#include "pradelo/engine/prescriptions.hpp"

namespace pradelo::engine::api {

namespace {



// Converts one JSON value to an optional whole number. Null means no number, while a missing field
// arrives as a discarded value and would be refused, so callers with an optional key test for that
// first.
std::optional<int> formulaNumber(const Json& value, std::string_view key) {
    if (value.is_null()) return std::nullopt;
    // Comparing with the floor accepts whole values in either notation: 2 and 2.0 both give 2,
    // while 2.5 and "2" are refused under the given key.
    if (!value.is_number() || value.get<double>() != std::floor(value.get<double>())) refuse(key, value);
    return static_cast<int>(value.get<double>());
}

std::vector<std::optional<int>> formulaNumbers(const Json& in, std::string_view key) {
    std::vector<std::optional<int>> numbers;
    // Nulls are kept as empty entries, so position i still refers to item i: [1, null, 2] gives
    // three entries, the middle one empty.
    for (const auto& value : listOf(in, key)) numbers.push_back(formulaNumber(value, key));
    return numbers;
}

Json toJson(const std::vector<std::optional<int>>& numbers) {
    Json list = Json::array();
    // Mirrors formulaNumbers, turning empty entries back into null so that the client can match
    // the answer to its items by position.
    for (const auto& number : numbers) list.push_back(number ? Json(*number) : Json(nullptr));
    return list;
}

int wholeNumber(const Json& in, std::string_view key) {
    const Json& value = field(in, key);
    const auto number = formulaNumber(value, key);
    // formulaNumber lets null through as an empty optional, so it has to be refused separately
    // here. The dereference below depends on refuse not returning.
    if (!number) refuse(key, value);
    return *number;
}

std::vector<SaveItem> saveItemsOf(const Json& in) {
    const Json& list = listOf(in, "items");
    std::vector<SaveItem> items;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The index goes along with the list name so that objectAt can pick the row.
        const Json& row = objectAt(list, i, "items");
        const Json& quantity = field(row, "quantity");
        // Stays empty when no quantity was given, so a missing quantity and an empty text look the
        // same to the save check.
        std::string typed;
        // Text and numbers are both accepted and carried as text, which leaves the interpretation
        // of what was typed to prescriptionSaveCheck. Other present types, such as a boolean or an
        // array, are refused.
        if (quantity.is_string() || quantity.is_number()) {
            typed = javaScriptText(quantity);
        } else if (!isAbsent(quantity)) {
            refuse("quantity", quantity);
        }
        const Json& recipe = field(row, "recipe");
        // A missing or non-positive sheet reads as the first one.
        const int sheet = isAbsent(recipe) ? 1 : formulaNumber(recipe, "recipe").value_or(1);
        // Both a missing formula and a null one end as an empty optional. The discarded test below
        // handles the missing case, which formulaNumber would refuse.
        const Json& formula = field(row, "formula");
        // Sheets 0 and -2 both become 1, whereas 1.5 has already been refused as not whole. The
        // free-text mark is accepted under either spelling, and one true value is enough.
        items.push_back({textOrEmpty(row, "name"), typed,
                         formula.is_discarded() ? std::nullopt : formulaNumber(formula, "formula"),
                         sheet > 0 ? sheet : 1, flag(row, "free_text") || flag(row, "freeText")});
    }
    return items;
}

}  // namespace

// Registers the prescription operations. Each lambda reads its inputs, calls one typed function
// and writes the result, with absent results answered as JSON null. Input key lists must stay in
// step with the names read inside the lambdas.
void addPrescriptionsOperations(std::vector<Operation>& table) {
    table.push_back({"doseWeight", {"basis", "idealWeightKg", "latestWeightKg"}, [](const Json& in) {
                         // A missing basis is replaced by "atual" before the call, and the answer
                         // reports the basis that doseWeight returned, which need not be the one
                         // requested.
                         const auto weight = doseWeight(optionalText(in, "basis").value_or("atual"),
                                                        optionalNumber(in, "idealWeightKg"),
                                                        optionalNumber(in, "latestWeightKg"));
                         return Json{{"weightKg", numberOrNull(weight.weightKg)}, {"basis", weight.basis}};
                     }});
    table.push_back({"suggestedAmount", {"quantity"}, [](const Json& in) {
                         return Json(suggestedAmount(requiredNumber(in, "quantity")));
                     }});
    table.push_back({"recalculatedAmount", {"quantity", "factor"}, [](const Json& in) {
                         const auto quantity = optionalNumber(in, "quantity");
                         // The factor is read before the early return, so an unusable factor is
                         // refused even when there is no quantity to scale.
                         const double factor = requiredNumber(in, "factor");
                         if (!quantity) return Json(nullptr);
                         // The product is formed here and the typed function sees only that:
                         // quantity 2.5 with factor 1.2 hands it 3.
                         return numberOrNull(recalculatedAmount(*quantity * factor));
                     }});
    table.push_back({"doseByWeight", {"doseMinPerKg", "doseMaxPerKg", "weightKg"}, [](const Json& in) {
                         const auto range = doseByWeight(optionalNumber(in, "doseMinPerKg"),
                                                         optionalNumber(in, "doseMaxPerKg"),
                                                         optionalNumber(in, "weightKg"));
                         Json out{{"minimum", numberOrNull(range.minimum)},
                                  {"maximum", numberOrNull(range.maximum)},
                                  {"suggested", numberOrNull(range.suggested)}};
                         // The note key is left out when there is none, unlike the three amounts,
                         // which are present and may be null.
                         if (range.note) out["note"] = *range.note;
                         return out;
                     }});
    table.push_back({"rangeCheck", {"quantity", "minimum", "maximum", "unit", "catalogUnit"}, [](const Json& in) {
                         const auto check = rangeCheck(optionalNumber(in, "quantity"), optionalNumber(in, "minimum"),
                                                       optionalNumber(in, "maximum"),
                                                       textOrEmpty(in, "unit"),
                                                       textOrEmpty(in, "catalogUnit"));
                         // Null means that no check result exists, which a client must keep apart
                         // from a result carrying a status.
                         if (!check) return Json(nullptr);
                         return Json{{"status", check->status}, {"label", check->label}};
                     }});
    table.push_back({"doseWeightCheck",
                     {"hasCatalogItems", "storedDoseWeightKg", "currentDoseWeightKg"},
                     [](const Json& in) {
                         const auto check = doseWeightCheck(flag(in, "hasCatalogItems"),
                                                            optionalNumber(in, "storedDoseWeightKg"),
                                                            optionalNumber(in, "currentDoseWeightKg"));
                         // Without a check there is no factor to report, so the whole answer is
                         // null instead of an object with empty fields.
                         if (!check) return Json(nullptr);
                         Json out{{"factor", check->factor},
                                  {"changePct", check->changePct},
                                  {"outdated", check->outdated}};
                         // As with the dose note, the warning key exists only when there is text
                         // for it, so clients should test for the key.
                         if (check->warning) out["warning"] = *check->warning;
                         return out;
                     }});
    table.push_back({"treatmentDates", {"issuedOn", "days", "perDay"}, [](const Json& in) {
                         // The issue date is mandatory, while days and perDay may be absent;
                         // treatmentDates then decides whether dates can be given and an empty
                         // result becomes null.
                         const auto dates = treatmentDates(requiredText(in, "issuedOn"), optionalNumber(in, "days"),
                                                           optionalNumber(in, "perDay"));
                         if (!dates) return Json(nullptr);
                         return Json{{"totalDoses", dates->totalDoses},
                                     {"endOn", dates->endOn},
                                     {"renewOn", dates->renewOn},
                                     {"supplyText", dates->supplyText}};
                     }});
    table.push_back({"treatmentBox", {"issuedOn", "formulas", "today"}, [](const Json& in) {
                         const Json& list = listOf(in, "formulas");
                         std::vector<FormulaSupply> formulas;
                         for (std::size_t i = 0; i < list.size(); ++i) {
                             const Json& row = objectAt(list, i, "formulas");
                             // Formulas with a missing duration or frequency are still added, so
                             // the typed function sees every row in its original order.
                             formulas.push_back({textOrEmpty(row, "title"), optionalNumber(row, "days"),
                                                 optionalNumber(row, "perDay")});
                         }
                         const auto box = treatmentBox(requiredText(in, "issuedOn"), formulas, requiredText(in, "today"));
                         if (!box) return Json(nullptr);
                         return Json{{"endOn", box->endOn},
                                     {"status", box->status},
                                     {"text", box->text},
                                     {"daysLeft", box->daysLeft},
                                     {"renewalDue", box->renewalDue},
                                     {"renewalText", box->renewalText},
                                     {"formulaLines", box->formulaLines}};
                     }});
    table.push_back({"automaticQsp", {"qsp", "days", "perDay"}, [](const Json& in) {
                         return Json(automaticQsp(textOrEmpty(in, "qsp"), optionalNumber(in, "days"),
                                                  optionalNumber(in, "perDay")));
                     }});
    table.push_back({"scaleTemplate", {"items", "templateWeightKg", "doseWeightKg"}, [](const Json& in) {
                         const Json& list = listOf(in, "items");
                         std::vector<ScalableItem> items;
                         for (std::size_t i = 0; i < list.size(); ++i) {
                             const Json& row = objectAt(list, i, "items");
                             // The quantity may be absent but the row is still pushed, which keeps
                             // the items aligned with the template's rows.
                             items.push_back({optionalNumber(row, "quantity"), flag(row, "perKg")});
                         }
                         const auto scaling = scaleTemplate(items, optionalNumber(in, "templateWeightKg"),
                                                            optionalNumber(in, "doseWeightKg"));
                         Json quantities = Json::array();
                         // Writes one entry per returned quantity, using null where there is none,
                         // so the order of the results is preserved.
                         for (const auto& quantity : scaling.quantities) quantities.push_back(numberOrNull(quantity));
                         return Json{{"quantities", quantities},
                                     {"factor", numberOrNull(scaling.factor)},
                                     {"message", scaling.message}};
                     }});
    table.push_back({"renumberFormulas", {"itemFormulas", "removed", "formulaCount"}, [](const Json& in) {
                         // The count may be missing or null, and both reach renumberFormulas as an
                         // empty optional; a fraction such as 1.5 is refused.
                         const Json& count = field(in, "formulaCount");
                         const std::optional<int> formulaCount =
                             count.is_discarded() ? std::nullopt : formulaNumber(count, "formulaCount");
                         return toJson(renumberFormulas(formulaNumbers(in, "itemFormulas"), wholeNumber(in, "removed"),
                                                        formulaCount));
                     }});
    table.push_back({"appendFormulas", {"currentFormulas", "newFormulas", "itemFormulas"}, [](const Json& in) {
                         // Both counts must be whole numbers and null is refused for them, while
                         // entries of itemFormulas may be null.
                         const auto appended = appendFormulas(wholeNumber(in, "currentFormulas"),
                                                              wholeNumber(in, "newFormulas"),
                                                              formulaNumbers(in, "itemFormulas"));
                         // When the formulas do not fit, this is still an ordinary answer with
                         // fits set to false, not an error object.
                         return Json{{"fits", appended.fits}, {"itemFormulas", toJson(appended.itemFormulas)}};
                     }});
    table.push_back({"matchDictatedItem", {"name", "results"}, [](const Json& in) {
                         const Json& list = listOf(in, "results");
                         std::vector<CatalogCandidate> results;
                         for (std::size_t i = 0; i < list.size(); ++i) {
                             const Json& row = objectAt(list, i, "results");
                             // Each candidate needs both an id and a name, so one incomplete row
                             // refuses the request instead of being left out of the matching.
                             results.push_back({requiredText(row, "id"), requiredText(row, "name")});
                         }
                         const auto match = matchDictatedItem(requiredText(in, "name"), results);
                         if (!match) return Json(nullptr);
                         return Json{{"id", match->id}, {"name", match->name}};
                     }});
    table.push_back({"prescriptionSaveCheck", {"items", "formulas", "issuedOn", "today"}, [](const Json& in) {
                         const Json& list = listOf(in, "formulas");
                         std::vector<std::string> dosages;
                         for (std::size_t i = 0; i < list.size(); ++i) {
                             // A formula without a dosage still adds an entry, so the index in
                             // dosages remains the index in the formulas list.
                             dosages.push_back(textOrEmpty(objectAt(list, i, "formulas"), "dosage"));
                         }
                         // A missing issue date is passed on as empty text for the check to judge,
                         // unlike in treatmentDates, where it is required. The reference day comes
                         // from the caller, so the result does not depend on the system clock.
                         const auto problem = prescriptionSaveCheck(saveItemsOf(in), dosages,
                                                                    textOrEmpty(in, "issuedOn"),
                                                                    requiredText(in, "today"));
                         // Null is the passing answer here. A problem comes back as a normal
                         // result with a message and, where known, its formula, so callers cannot
                         // rely on isError to detect it.
                         if (!problem) return Json(nullptr);
                         return Json{{"message", problem->message},
                                     {"formula", problem->formula ? Json(*problem->formula) : Json(nullptr)}};
                     }});
}

}  // namespace pradelo::engine::api
