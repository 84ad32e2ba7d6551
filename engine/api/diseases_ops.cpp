// JSON edge of the diseases unit: parsing and nothing else.
#include <cmath>

#include "evaluation_json.hpp"
#include "input.hpp"
#include "json_writer.hpp"
#include "menu_records.hpp"
#include "operation_table.hpp"
#include "pradelo/engine/diseases.hpp"
#include "pradelo/engine/errors.hpp"

namespace pradelo::engine::api {

namespace {

Json rangeToJson(const PercentRange& range) {
    // A missing bound leaves its key out, so a range without bounds becomes an empty object, not
    // null.
    Json json = Json::object();
    if (range.min) json["min"] = *range.min;
    if (range.max) json["max"] = *range.max;
    return json;
}

Json distributionToJson(const std::optional<MacroDistribution>& distribution) {
    // Null stands for no distribution at all, which distributionSuggestion can answer.
    // profileToJson tests for this first and leaves the key out instead.
    if (!distribution) return nullptr;
    return {{"proteina", rangeToJson(distribution->proteina)},
            {"gordura_total", rangeToJson(distribution->gorduraTotal)},
            {"carboidrato", rangeToJson(distribution->carboidrato)}};
}

// Targets go out as a list of { code, min?, max?, note } so that their order survives JSON.
Json profileToJson(const DiseaseProfile& profile) {
    Json targets = Json::array();
    for (const auto& target : profile.targets) {
        // boundToJson starts the object, so a target's limits have the same form as bounds
        // elsewhere; code and note are added to it.
        Json json = boundToJson({target.min, target.max});
        json["code"] = target.code;
        json["note"] = target.note;
        targets.push_back(std::move(json));
    }
    // The validated flag is a fixed false, not something read from the profile.
    Json json = {{"code", profile.code},
                 {"species", profile.species},
                 {"group", profile.group},
                 {"name", profile.name},
                 {"short", profile.shortName},
                 {"targets", targets},
                 {"registryOnly", profile.registryOnly},
                 {"validated", false},
                 {"source", diseaseProfileSource}};
    // Distribution and note appear only when the profile has them, so a reader has to expect these
    // keys to be missing.
    if (profile.distribution) json["distribution"] = distributionToJson(profile.distribution);
    if (!profile.note.empty()) json["note"] = profile.note;
    return json;
}

DiseaseChange parseChange(const Json& json) {
    // An absent change is refused too, because a missing value is not an object. Otherwise it
    // could pass as a change with no bounds on either side.
    if (!json.is_object()) refuse("change", json);
    DiseaseChange change;
    change.from = parseBound(field(json, "from"), "from");
    change.to = parseBound(field(json, "to"), "to");
    return change;
}

Json profilesOfSpecies(const Json& in) {
    const auto species = optionalText(in, "species");
    Json list = Json::array();
    for (const auto& profile : diseaseProfiles()) {
        // Without a species the whole table is listed. A species is compared as exact text, and
        // one that matches no profile gives an empty list, not an error.
        if (!species || profile.species == *species) list.push_back(profileToJson(profile));
    }
    return list;
}

void writeBound(JsonWriter& out, const NutrientBound& bound) {
    out.beginObject();
    // Written before min because the keys go out in byte order, and "ma" sorts before "mi".
    out.optionalMember("max", bound.max);
    out.optionalMember("min", bound.min);
    out.endObject();
}

// The answer as the tree it replaces printed it, keys in byte order.
void writeApplyDiseases(Session&, const Json& in, OpenMenu* open, JsonWriter& out) {
    const auto patientId = textOrEmpty(in, "patientId");
    const auto species = textOrEmpty(in, "species");
    const RequirementProfile profile = parseRequirementProfile(in);
    const auto diseases = textList(in, "diseaseCodes");
    const auto accepted = textList(in, "acceptedCodes");
    // The input is read and the result computed before the first write, so a refusal up to this
    // point leaves nothing half-written in the output.
    const auto result = applyDiseases(patientId, species, profile, diseases, accepted);
    out.beginObject();
    out.key("changes");
    out.beginArray();
    // Changes keep the order applyDiseases gave them; only the keys inside each object are sorted.
    for (const auto& change : result.changes) {
        out.beginObject();
        out.member("applied", change.applied);
        out.key("by");
        out.textArray(change.by);
        out.member("code", change.code);
        out.key("from");
        writeBound(out, change.from);
        out.key("notes");
        out.textArray(change.notes);
        out.key("to");
        writeBound(out, change.to);
        out.endObject();
    }
    out.endArray();
    out.key("conflicts");
    out.textArray(result.conflicts);
    out.member("patientId", result.patientId);
    out.key("profile");
    out.beginObject();
    out.member("id", result.profile.id);
    out.member("name", result.profile.name);
    // The rows go out as a list, each with its own code, so that the profile's order survives. An
    // object keyed by code would depend on the reader keeping key order.
    out.key("per1000kcal");
    out.beginArray();
    for (const auto& row : result.profile.per1000kcal) {
        out.beginObject();
        out.member("code", row.code);
        out.optionalMember("max", row.bound.max);
        out.optionalMember("min", row.bound.min);
        out.endObject();
    }
    out.endArray();
    out.endObject();
    out.key("unknown");
    out.textArray(result.unknown);
    out.endObject();
    // The open menu keeps the adjusted profile, not the one sent in. This comes last, so a failed
    // call leaves the earlier profile in place.
    if (open) open->profile = readBack(result.profile);
}

}  // namespace

void addDiseasesOperations(std::vector<Operation>& table) {
    table.push_back({"diseaseProfiles", {"species"}, profilesOfSpecies});
    table.push_back({"diseaseProfile", {"code"}, [](const Json& in) -> Json {
                         const auto* profile = diseaseProfile(textOrEmpty(in, "code"));
                         // An unknown code is answered with null, not an error. Json(nullptr) is
                         // spelled out because both branches need a common type.
                         return profile ? profileToJson(*profile) : Json(nullptr);
                     }});
    // The two nullptr fill the handler positions that return a tree; this operation writes its
    // answer directly.
    table.push_back(
        {"applyDiseases", {"patientId", "species", "profile", "diseaseCodes", "acceptedCodes"}, nullptr, nullptr, writeApplyDiseases});
    table.push_back({"isOptimizedTarget", {"value", "change"}, [](const Json& in) -> Json {
                         // A value that is not a number is passed on as NaN, while a change that
                         // is not an object is refused by parseChange.
                         return isOptimizedTarget(numberOrNaN(in, "value"), parseChange(field(in, "change")));
                     }});
    table.push_back({"distributionSuggestion", {"species", "diseaseCodes"}, [](const Json& in) -> Json {
                         return distributionToJson(distributionSuggestion(textOrEmpty(in, "species"),
                                                                          textList(in, "diseaseCodes")));
                     }});
}

}  // namespace pradelo::engine::api
