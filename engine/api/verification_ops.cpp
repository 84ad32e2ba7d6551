// JSON edge of the verification snapshot: parsing and nothing else.
#include <cmath>

#include "input.hpp"
#include "operation_table.hpp"
#include "pradelo/engine/prescriptions.hpp"
#include "pradelo/engine/verification.hpp"

namespace pradelo::engine::api {

namespace {

// Fields are matched to StoredFormula by position, so a reordering there must be repeated here.
// The two numbers stay optional, which keeps "no value" distinct from zero.
StoredFormula storedFormula(const Json& row) {
    return {textOrEmpty(row, "title"), textOrEmpty(row, "route"), textOrEmpty(row, "vehicle"),
            textOrEmpty(row, "qsp"),   textOrEmpty(row, "dosage"), numberIfAny(row, "days"),
            numberIfAny(row, "perDay"), flag(row, "hideEnd")};
}

// Accepts only a whole number from 1 to maxFormulas: 2.0 gives 2, while 0, 2.5 or a missing number
// gives nullopt, so a bad reference drops the link instead of failing the call.
std::optional<int> formulaOf(const Json& row) {
    const auto number = numberIfAny(row, "formula");
    // The emptiness test must come first because the others dereference the optional. NaN fails
    // the floor comparison and infinity the upper bound, so the cast below only sees values that
    // fit an int.
    if (!number || *number != std::floor(*number) || *number < 1 || *number > maxFormulas) return std::nullopt;
    return static_cast<int>(*number);
}

// Shared by verificationSnapshot and prescriptionOwnerPlan. The second does not list items, pet,
// species or the vet keys among its inputs, so making any of them required here would break its
// callers.
VerificationSource sourceOf(const Json& in) {
    VerificationSource source;
    source.issuedOn = requiredText(in, "issuedOn");
    const Json& formulas = listOf(in, "formulas");
    for (std::size_t i = 0; i < formulas.size(); ++i) source.formulas.push_back(storedFormula(objectAt(formulas, i, "formulas")));
    source.singleFormula = flag(in, "singleFormula");
    const Json& legacy = field(in, "legacyFormula");
    // Anything but an object, null included, leaves legacyFormula unset.
    if (legacy.is_object()) source.legacyFormula = storedFormula(legacy);
    const Json& items = listOf(in, "items");
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Json& row = objectAt(items, i, "items");
        // Either spelling of the free-text key is enough to set the flag. The values are
        // positional here too.
        source.items.push_back({textOrEmpty(row, "name"), numberIfAny(row, "quantity"), textOrEmpty(row, "unit"),
                                textOrEmpty(row, "administration"), formulaOf(row),
                                flag(row, "free_text") || flag(row, "freeText")});
    }
    source.pet = textOrEmpty(in, "pet");
    source.species = textOrEmpty(in, "species");
    // The vet fields keep "absent" apart from empty text, and toJson writes them through
    // textOrNull.
    source.vetName = textOrNone(in, "vetName");
    source.vetCrmv = textOrNone(in, "vetCrmv");
    return source;
}

// Optional values are written as explicit nulls, so the set of keys stays the same from one
// snapshot to the next; hideEnd is the one exception.
Json toJson(const VerificationSnapshot& snapshot) {
    Json formulas = Json::array();
    for (const auto& formula : snapshot.formulas) {
        Json row{{"title", formula.title},
                 {"route", formula.route},
                 {"vehicle", formula.vehicle},
                 {"qsp", formula.qsp},
                 {"dosage", formula.dosage},
                 {"days", formula.days ? Json(*formula.days) : Json(nullptr)},
                 {"perDay", formula.perDay ? Json(*formula.perDay) : Json(nullptr)},
                 {"endsOn", textOrNull(formula.endsOn)}};
        // Written only when true, so a formula without the flag carries no hideEnd key at all.
        if (formula.hideEnd) row["hideEnd"] = true;
        formulas.push_back(std::move(row));
    }
    Json items = Json::array();
    for (const auto& item : snapshot.items) {
        items.push_back({{"name", item.name},
                         {"quantity", numberOrNull(item.quantity)},
                         {"unit", item.unit},
                         {"formula", item.formula ? Json(*item.formula) : Json(nullptr)},
                         {"administration", textOrNull(item.administration)}});
    }
    return Json{{"v", 1},
                {"pet", snapshot.pet},
                {"species", snapshot.species},
                {"issuedOn", snapshot.issuedOn},
                {"vet", {{"name", textOrNull(snapshot.vetName)}, {"crmv", textOrNull(snapshot.vetCrmv)}}},
                {"formulas", std::move(formulas)},
                {"items", std::move(items)}};
}

// Keys sorted (the JSON object keeps them so), null values dropped at every depth.
Json canonical(const Json& value) {
    if (value.is_object()) {
        Json out = Json::object();
        for (const auto& [key, item] : value.items()) {
            // The null test looks at the value before recursion, so an object emptied by it stays:
            // {"a":null,"b":{"c":null}} becomes {"b":{}}.
            if (!item.is_null()) out[key] = canonical(item);
        }
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        // Array elements keep their place, nulls included, so [1,null] is unchanged and the same
        // formulas in another order give another text.
        for (const auto& item : value) out.push_back(canonical(item));
        return out;
    }
    return value;
}

Json toJson(const OwnerPlan& plan) {
    Json formulas = Json::array();
    for (const auto& formula : plan.formulas) {
        formulas.push_back({{"title", formula.title},
                            {"days", formula.days},
                            {"perDay", formula.perDay},
                            {"endsOn", formula.endsOn},
                            {"renewOn", formula.renewOn}});
    }
    Json out{{"v", 1}, {"kind", "receita"}, {"patientId", plan.patientId}, {"issuedOn", plan.issuedOn}, {"formulas", formulas}};
    // canonical drops nulls but not empty arrays, so this check, like the one for why, is what
    // keeps an empty list out of the compared text.
    if (!plan.doses.empty()) {
        Json doses = Json::array();
        for (const auto& dose : plan.doses) {
            doses.push_back({{"n", dose.number}, {"title", dose.title}, {"perDay", dose.perDay}, {"dosage", dose.dosage}});
        }
        out["doses"] = std::move(doses);
    }
    if (!plan.why.empty()) {
        Json why = Json::array();
        for (const auto& reason : plan.why) why.push_back({{"name", reason.name}, {"text", reason.text}});
        out["why"] = std::move(why);
    }
    // The key exists only when the plan carries a verify value.
    if (plan.verify) out["verify"] = *plan.verify;
    return out;
}

}  // namespace

void addVerificationOperations(std::vector<Operation>& table) {
    table.push_back({"verificationSnapshot",
                     {"issuedOn", "formulas", "singleFormula", "legacyFormula", "items", "pet", "species", "vetName",
                      "vetCrmv"},
                     [](const Json& in) { return toJson(verificationSnapshot(sourceOf(in))); }});
    table.push_back({"prescriptionOwnerPlan",
                     {"issuedOn", "formulas", "singleFormula", "legacyFormula", "patientId", "why", "code"},
                     [](const Json& in) {
                         std::vector<OwnerPlanReason> reasons;
                         const Json& why = listOf(in, "why");
                         for (std::size_t i = 0; i < why.size(); ++i) {
                             const Json& row = objectAt(why, i, "why");
                             reasons.push_back({textOrEmpty(row, "name"), textOrEmpty(row, "text")});
                         }
                         // The plan is built once and feeds both results, so the canonical text
                         // always describes the plan returned beside it.
                         const Json plan = toJson(prescriptionOwnerPlan(sourceOf(in), requiredText(in, "patientId"), reasons,
                                                                        textOrEmpty(in, "code")));
                         return Json{{"plan", plan}, {"canonical", canonical(plan).dump()}};
                     }});
    // The text two plans are compared by: equal plans give equal texts.
    table.push_back({"planCanonicalText", {"plan"}, [](const Json& in) {
                         // A discarded field is swapped for null, which gives the text "null". The
                         // answer is a JSON string holding the text, not an object: a plan of
                         // {"b":1,"a":null} yields the string {"b":1}.
                         return Json(canonical(field(in, "plan").is_discarded() ? Json(nullptr) : field(in, "plan")).dump());
                     }});
}

}  // namespace pradelo::engine::api
