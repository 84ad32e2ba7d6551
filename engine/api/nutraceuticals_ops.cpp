// JSON edge of the nutraceutical catalog unit: parsing and nothing else.
#include "input.hpp"
#include "operation_table.hpp"
#include "pradelo/engine/nutraceuticals.hpp"

namespace pradelo::engine::api {

namespace {

// Ids arrive as text (UUIDs); a number is accepted in its JavaScript text form.
std::string idText(const Json& value, std::string_view key) {
    // No conversion is tried for other kinds of value: null, a missing field, a boolean or an
    // object falls past both tests to refuse, and since nothing is returned after it, refuse must
    // not come back.
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return javaScriptText(value);
    refuse(key, value);
}

// Keeps three states apart: not sent (nullopt), true and false. A text "true" or a number 1 is
// refused instead of being converted.
std::optional<bool> featuredOf(const Json& link) {
    const Json& value = field(link, "featured");
    if (isAbsent(value)) return std::nullopt;
    if (!value.is_boolean()) refuse("featured", value);
    return value.get<bool>();
}

// Keeps the links in the order they were sent, duplicates included; one row with an unusable id
// refuses the whole call, so no partial list reaches the rule.
std::vector<NutraLink> readLinks(const Json& in) {
    const Json& list = listOf(in, "links");
    if (!list.is_array()) refuse("links", list);
    std::vector<NutraLink> links;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& link = objectAt(list, i, "links");
        links.push_back({idText(field(link, "pathology_id"), "pathology_id"),
                         idText(field(link, "nutraceutical_id"), "nutraceutical_id"), featuredOf(link)});
    }
    return links;
}

std::vector<NutraUsage> readUsage(const Json& in) {
    const Json& list = listOf(in, "usage");
    if (!list.is_array()) refuse("usage", list);
    std::vector<NutraUsage> usage;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& row = objectAt(list, i, "usage");
        // The id is required, but a row without a count stays in the list with 0.
        usage.push_back({idText(field(row, "nutraceutical_id"), "nutraceutical_id"), optionalNumber(row, "n").value_or(0)});
    }
    return usage;
}

// An absent list gives nullopt and an empty list gives an empty vector, so principalNutraceuticals
// can tell "not sent" from "sent with no ids". Merging the two would lose that difference.
std::optional<std::vector<std::string>> readAllowed(const Json& in) {
    const Json& list = field(in, "allowedIds");
    if (isAbsent(list)) return std::nullopt;
    if (!list.is_array()) refuse("allowedIds", list);
    std::vector<std::string> ids;
    for (const auto& id : list) ids.push_back(idText(id, "allowedIds"));
    return ids;
}

}  // namespace

void addNutraceuticalsOperations(std::vector<Operation>& table) {
    table.push_back({"nutraDoseText", {"min", "max", "unit"}, [](const Json& in) {
                         return Json(nutraDoseText(optionalNumber(in, "min"), optionalNumber(in, "max"),
                                                   textOrEmpty(in, "unit")));
                     }});
    table.push_back({"principalNutraceuticals", {"links", "usage", "allowedIds"}, [](const Json& in) {
                         const auto links = readLinks(in);
                         const auto usage = readUsage(in);
                         Json list = Json::array();
                         // allowedIds is read after links and usage, so with several bad inputs
                         // the refusal names one of those first. Any reason other than Consultant
                         // is answered as "uso".
                         for (const auto& p : principalNutraceuticals(links, usage, readAllowed(in)))
                             list.push_back(Json{{"nutraceutical_id", p.nutraceuticalId},
                                                 {"reason", p.reason == PrincipalReason::Consultant ? "consultor" : "uso"},
                                                 {"n", p.usage},
                                                 {"label", p.label}});
                         return list;
                     }});
}

}  // namespace pradelo::engine::api
