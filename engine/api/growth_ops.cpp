// JSON edge of the growth unit: parsing and nothing else.
#include <cmath>

#include "input.hpp"
#include "operation_table.hpp"
#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/growth.hpp"

namespace pradelo::engine::api {

namespace {

// Copies the lines in their own order into a plain array of numbers.
Json toJson(const GrowthLines& lines) { return Json(std::vector<double>(lines.begin(), lines.end())); }

Json toJson(const GrowthCurve& curve) {
    Json kg = Json::array();
    for (const auto& line : curve.kg) kg.push_back(line);
    // The two adult limits pass through numberOrNull, so a missing or non-finite one keeps its key
    // and holds null. The key order here has no effect on the printed text, as nlohmann's default
    // objects are sorted maps.
    return Json{{"key", curve.key},
                {"species", curve.species},
                {"sex", curve.sex},
                {"adultMinKg", numberOrNull(curve.adultMinKg)},
                {"adultMaxKg", numberOrNull(curve.adultMaxKg)},
                {"percentiles", toJson(curve.percentiles)},
                {"startWeek", curve.startWeek},
                {"endWeek", curve.endWeek},
                {"kg", kg},
                {"complete", curve.complete}};
}

// The curve is given by its key, or as a curve record carrying the key.
const GrowthCurve& curveOf(const Json& in) {
    // With no "curve" at all, or a record without "key", the lookup value is undefined and the
    // refusal ends in "desconhecida: undefined.".
    const Json& value = field(in, "curve");
    const Json& key = value.is_object() ? field(value, "key") : value;
    const std::string text = key.is_string() ? key.get<std::string>() : javaScriptText(key);
    // Only a text key is looked up. The number 5 is refused with "5" in the message, and is not
    // tried as the key "5".
    if (const auto* curve = key.is_string() ? findGrowthCurve(text) : nullptr) return *curve;
    throw CalculationInputError("Curva de crescimento desconhecida: " + text + ".");
}

// An absent or null list gives no points, while a value of another type is refused by listOf.
std::vector<GrowthPointInput> pointsOf(const Json& in) {
    std::vector<GrowthPointInput> points;
    for (const auto& point : listOf(in, "points")) {
        // A point with a missing age or weight still takes its place, carrying NaN, so the typed
        // function gets as many points as the client sent, in the same order. The braces fix the
        // reading order: a bad text in ageWeeks is refused before weightKg is looked at.
        points.push_back({looseNumberOrNonFiniteText(point, "ageWeeks"), looseNumberOrNonFiniteText(point, "weightKg")});
    }
    return points;
}

Json toJson(const GrowthPlacement& placement) {
    Json points = Json::array();
    for (const auto& point : placement.points) {
        // All six keys are written for every point. A point without a band, or without a finite
        // neighbour below or above, holds null there, so a reader can rely on the keys but not on
        // the values.
        points.push_back(Json{{"ageWeeks", point.ageWeeks},
                              {"weightKg", point.weightKg},
                              {"status", point.status},
                              {"band", point.band ? Json(*point.band) : Json(nullptr)},
                              {"below", numberOrNull(point.below)},
                              {"above", numberOrNull(point.above)}});
    }
    return Json{{"patientId", placement.patientId},   {"curveKey", placement.curveKey},
                {"curveComplete", placement.curveComplete}, {"points", points},
                {"linesCrossed", placement.linesCrossed}, {"validated", placement.validated}};
}

// Anything but a whole number from 1 to 5 reads as no class and is not refused here: 2.5, 0, 6 and
// the text "3" all give nothing, while 3.0 gives 3.
std::optional<int> adultClassInput(const Json& in) {
    const auto value = numberIfAny(in, "adultClass");
    // The checks must come before the cast, because converting a non-finite or too large double to
    // int is undefined in C++. The first test also guards each dereference after it.
    if (!value || !std::isfinite(*value) || *value != std::floor(*value) || *value < 1 || *value > 5) return std::nullopt;
    return static_cast<int>(*value);
}

}  // namespace

// Appends one entry per operation: its name, the top-level input fields its handler reads, and the
// handler. A handler answers JSON null where the typed function finds no result, and reports bad
// input by throwing. Fields inside a nested record, such as those of "measurements", are not in
// the list.
void addGrowthOperations(std::vector<Operation>& table) {
    table.push_back({"growthCurves", {}, [](const Json&) {
                         Json list = Json::array();
                         for (const auto& curve : growthCurves()) list.push_back(toJson(curve));
                         return list;
                     }});
    table.push_back({"curveFor", {"species", "sex", "adultClass"}, [](const Json& in) {
                         // The three inputs differ in strictness: species must be given and known,
                         // a missing sex becomes the empty text, and an unusable adultClass simply
                         // counts as not given.
                         const auto* curve =
                             curveFor(requiredSpecies(in, "species"), textOrEmpty(in, "sex"), adultClassInput(in));
                         return curve ? toJson(*curve) : Json(nullptr);
                     }});
    table.push_back({"adultWeightClasses", {}, [](const Json&) {
                         Json list = Json::array();
                         for (const auto& c : adultWeightClasses()) {
                             list.push_back(Json{{"id", c.id}, {"label", c.label}, {"minKg", c.minKg}, {"maxKg", c.maxKg}});
                         }
                         return list;
                     }});
    table.push_back({"adultClassOf", {"expectedAdultKg"}, [](const Json& in) {
                         // A missing weight arrives as NaN, so the typed function decides what it
                         // means.
                         const auto adultClass = adultClassOf(looseNumberOrNonFiniteText(in, "expectedAdultKg"));
                         return adultClass ? Json(*adultClass) : Json(nullptr);
                     }});
    table.push_back({"curveValuesAt", {"curve", "ageWeeks"}, [](const Json& in) {
                         const auto values = curveValuesAt(curveOf(in), looseNumberOrNonFiniteText(in, "ageWeeks"));
                         return values ? toJson(*values) : Json(nullptr);
                     }});
    table.push_back({"placeWeights", {"patientId", "curve", "points"}, [](const Json& in) {
                         // Absent, null and "" all become the empty text and meet the same check.
                         // A number is refused earlier, by the generic message of optionalText.
                         const std::string patientId = textOrEmpty(in, "patientId");
                         // Checked before the curve and the points are read, so a missing patient
                         // is reported ahead of faults in either.
                         if (patientId.empty()) throw CalculationInputError("Informe o paciente.");
                         return toJson(placeWeights(patientId, curveOf(in), pointsOf(in)));
                     }});
    table.push_back({"idealWeightFromScore", {"currentKg", "score"}, [](const Json& in) {
                         const Json& currentKg = field(in, "currentKg");
                         // The type is tested on the raw value because the loose reader would turn
                         // null, true or a list into NaN, and the message could then no longer
                         // show what was received.
                         if (!currentKg.is_number() && !currentKg.is_string()) {
                             throw CalculationInputError("Peso atual deve ser maior que zero (recebido: " +
                                                         javaScriptText(currentKg) + ").");
                         }
                         // Only texts and numbers get here. The text "NaN" becomes that number,
                         // but "12" is refused with the generic message.
                         const double weight = looseNumberOrNonFiniteText(in, "currentKg");
                         const Json& score = field(in, "score");
                         // The score's type is judged here only when the weight is usable. With a
                         // weight of 0 and a score of null, this check is skipped and the typed
                         // function receives 0 and NaN.
                         const bool weightValid = std::isfinite(weight) && weight > 0;
                         // Any text is refused here, even "5" or "NaN": weight 12 with score "5"
                         // ends in "(recebido: 5)".
                         if (weightValid && !score.is_number()) {
                             throw CalculationInputError("O escore corporal vai de 1 a 9 (recebido: " + javaScriptText(score) + ").");
                         }
                         const auto r = idealWeightFromScore(weight, looseNumberOrNonFiniteText(in, "score"));
                         return Json{{"idealKg", r.idealKg}, {"changePercent", r.changePercent},
                                     {"source", r.source}, {"validated", r.validated}};
                     }});
    table.push_back({"adultWeightFromBreed", {"breed", "sex"}, [](const Json& in) {
                         // If breed is not an object, each read from it behaves as for a missing
                         // key: the name is empty and both weights are absent.
                         const Json& breed = field(in, "breed");
                         const auto r = adultWeightFromBreed(
                             {textOrEmpty(breed, "name"), numberIfAny(breed, "femaleKg"), numberIfAny(breed, "maleKg")},
                             textOrEmpty(in, "sex"));
                         if (!r) return Json(nullptr);
                         Json out{{"idealKg", r->idealKg}};
                         // Unlike the null fields of other answers, rangeKg is left out altogether
                         // when there is no range, so clients must test for the key.
                         if (r->rangeKg) out["rangeKg"] = Json{{"min", r->rangeKg->min}, {"max", r->rangeKg->max}};
                         out["source"] = r->source;
                         out["validated"] = r->validated;
                         return out;
                     }});
    table.push_back({"plausibleWeight", {"species", "weightKg"}, [](const Json& in) {
                         // The species is passed on as text, without requiredSpecies, so a missing
                         // or unknown one is not refused at this point.
                         const auto r = plausibleWeight(textOrEmpty(in, "species"), looseNumberOrNonFiniteText(in, "weightKg"));
                         if (!r) return Json(nullptr);
                         return Json{{"max", r->max}, {"asGramsKg", numberOrNull(r->asGramsKg)}};
                     }});
    table.push_back({"bodyFat", {"measurements"}, [](const Json& in) {
                         const Json& m = field(in, "measurements");
                         // Values in braces are evaluated left to right, so a mistyped patientId
                         // is refused before the species, and the species before the sex. The
                         // three lengths are never refused here: one that is not a JSON number
                         // reads as absent.
                         const auto r = bodyFat({textOrEmpty(m, "patientId"), requiredSpecies(m, "species"),
                                                 textOrEmpty(m, "sex"), numberIfAny(m, "hockPatellaCm"),
                                                 numberIfAny(m, "pelvicCm"), numberIfAny(m, "thoracicCm")});
                         return Json{{"patientId", r.patientId}, {"bodyFatPct", r.bodyFatPct},
                                     {"formula", r.formula}, {"validated", r.validated}};
                     }});
    table.push_back({"weightAtTargetFat", {"currentKg", "fatPct", "targetFatPct"}, [](const Json& in) -> Json {
                         // The default stands in only for an absent or null target. Another wrong
                         // type, such as true, is not replaced by it but goes on as NaN.
                         const double targetFat = isAbsent(field(in, "targetFatPct"))
                                                      ? defaultTargetFatPct
                                                      : looseNumberOrNonFiniteText(in, "targetFatPct");
                         return weightAtTargetFat(looseNumberOrNonFiniteText(in, "currentKg"),
                                                  looseNumberOrNonFiniteText(in, "fatPct"), targetFat);
                     }});
    table.push_back({"fatClass", {"fatPct"}, [](const Json& in) -> Json {
                         return fatClass(looseNumberOrNonFiniteText(in, "fatPct"));
                     }});
}

}  // namespace pradelo::engine::api
