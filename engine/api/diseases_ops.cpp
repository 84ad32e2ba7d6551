// JSON edge of the diseases unit: parsing and nothing else.
#include <cmath>

#include "evaluation_json.hpp"
#include "input.hpp"
#include "operation_table.hpp"
#include "pradelo/engine/diseases.hpp"
#include "pradelo/engine/errors.hpp"

namespace pradelo::engine::api {

namespace {

// Turns JSON requests about disease diet profiles into engine calls and the results back into
// JSON. addDiseasesOperations appends one entry per operation, made of a name, the input keys and
// a handler. A handler reads its fields, calls the engine and hands the result to the converters
// here, which lean on the shared bound and profile helpers. No state is kept between calls.
Json rangeToJson(const PercentRange& range) {
    Json json = Json::object();
    if (range.min) json["min"] = *range.min;
    if (range.max) json["max"] = *range.max;
    return json;
}

// No distribution becomes JSON null, whereas a present one carries all three keys, even if a range
// has no bounds and so prints as an empty object.
Json distributionToJson(const std::optional<MacroDistribution>& distribution) {
    if (!distribution) return nullptr;
    return {{"proteina", rangeToJson(distribution->proteina)},
            {"gordura_total", rangeToJson(distribution->gorduraTotal)},
            {"carboidrato", rangeToJson(distribution->carboidrato)}};
}

// Each view is copied into a JSON string as it is appended, so the list does not depend on the
// lifetime of the text behind it.
Json textArray(const std::vector<std::string_view>& texts) {
    Json list = Json::array();
    for (const auto text : texts) list.push_back(text);
    return list;
}

// Targets go out as a list of { code, min?, max?, note } so that their order survives JSON.
Json profileToJson(const DiseaseProfile& profile) {
    Json targets = Json::array();
    for (const auto& target : profile.targets) {
        Json json = boundToJson({target.min, target.max});
        json["code"] = target.code;
        json["note"] = target.note;
        targets.push_back(std::move(json));
    }
    Json json = {{"code", profile.code},
                 {"species", profile.species},
                 {"group", profile.group},
                 {"name", profile.name},
                 {"short", profile.shortName},
                 {"targets", targets},
                 {"registryOnly", profile.registryOnly},
                 {"validated", false},
                 {"source", diseaseProfileSource}};
    // A profile without a distribution leaves the key out instead of writing null, and an empty
    // note is left out too.
    if (profile.distribution) json["distribution"] = distributionToJson(profile.distribution);
    if (!profile.note.empty()) json["note"] = profile.note;
    return json;
}

Json changeToJson(const DiseaseChange& change) {
    return {{"code", change.code},        {"from", boundToJson(change.from)}, {"to", boundToJson(change.to)},
            {"by", textArray(change.by)}, {"notes", textArray(change.notes)}, {"applied", change.applied}};
}

// Reads only from and to; the other members keep their defaults even when the caller sends them. A
// missing from or to becomes a bound without limits.
DiseaseChange parseChange(const Json& json) {
    if (!json.is_object()) refuse("change", json);
    DiseaseChange change;
    change.from = parseBound(field(json, "from"), "from");
    change.to = parseBound(field(json, "to"), "to");
    return change;
}

// Without a species the whole catalog is listed; with one, only exact matches, so an unmatched
// species gives an empty array and not an error.
Json profilesOfSpecies(const Json& in) {
    const auto species = optionalText(in, "species");
    Json list = Json::array();
    for (const auto& profile : diseaseProfiles()) {
        if (!species || profile.species == *species) list.push_back(profileToJson(profile));
    }
    return list;
}

Json applyDiseasesToJson(const Json& in) {
    const auto patientId = textOrEmpty(in, "patientId");
    const auto species = textOrEmpty(in, "species");
    const RequirementProfile profile = parseRequirementProfile(in);
    const auto diseases = textList(in, "diseaseCodes");
    const auto accepted = textList(in, "acceptedCodes");
    const auto result = applyDiseases(patientId, species, profile, diseases, accepted);
    Json changes = Json::array();
    for (const auto& change : result.changes) changes.push_back(changeToJson(change));
    return {{"patientId", result.patientId},
            {"profile", requirementProfileToJson(result.profile)},
            {"changes", changes},
            {"conflicts", textArray(result.conflicts)},
            {"unknown", result.unknown}};
}

}  // namespace

void addDiseasesOperations(std::vector<Operation>& table) {
    table.push_back({"diseaseProfiles", {"species"}, profilesOfSpecies});
    table.push_back({"diseaseProfile", {"code"}, [](const Json& in) -> Json {
                         const auto* profile = diseaseProfile(textOrEmpty(in, "code"));
                         // The lookup gives a pointer, and a null one is answered as JSON null, so
                         // an unmatched code is not treated as an error.
                         return profile ? profileToJson(*profile) : Json(nullptr);
                     }});
    table.push_back(
        {"applyDiseases", {"patientId", "species", "profile", "diseaseCodes", "acceptedCodes"}, applyDiseasesToJson});
    // parseChange fills nothing but from and to, so the answer can rest only on the value and
    // those two bounds.
    table.push_back({"isOptimizedTarget", {"value", "change"}, [](const Json& in) -> Json {
                         return isOptimizedTarget(numberOrNaN(in, "value"), parseChange(field(in, "change")));
                     }});
    table.push_back({"distributionSuggestion", {"species", "diseaseCodes"}, [](const Json& in) -> Json {
                         return distributionToJson(distributionSuggestion(textOrEmpty(in, "species"),
                                                                          textList(in, "diseaseCodes")));
                     }});
}

}  // namespace pradelo::engine::api
