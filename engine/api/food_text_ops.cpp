// JSON edge of the food text unit: parsing and nothing else.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "input.hpp"
#include "operation_table.hpp"
#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/food_search.hpp"
#include "pradelo/engine/food_text.hpp"
#include "session.hpp"

namespace pradelo::engine::api {

namespace {

// Shared by storing and searching, through indexFrom. Only the id is required; the name falls back
// to empty text, and the other texts stay unset unless a default is given below.
std::vector<FoodRow> foodRows(const Json& in) {
    std::vector<FoodRow> rows;
    const Json& list = listOf(in, "foods");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& row = objectAt(list, i, "foods");
        FoodRow food;
        food.id = requiredText(row, "id");
        food.name = textOrEmpty(row, "name");
        food.nameEs = textOrNone(row, "name_es");
        // A row without a kind is taken as "alimento", the same default the groupByName and
        // groupOfFood operations use.
        food.kind = textOrNone(row, "kind").value_or("alimento");
        food.species = textOrNone(row, "species");
        food.clinicId = textOrNone(row, "clinic_id");
        food.source = textOrNone(row, "source");
        food.foodGroup = textOrNone(row, "food_group");
        // A missing review status counts as "validado", so a caller with rows still awaiting
        // validation has to say so.
        food.reviewStatus = textOrNone(row, "review_status").value_or("validado");
        food.foodTable = textOrNone(row, "food_table");
        // Only the presence of the menu id matters. The id itself is not carried into the index.
        food.product = textOrNone(row, "product_menu_id").has_value();
        food.inactive = flag(row, "inactive");
        rows.push_back(std::move(food));
    }
    return rows;
}

Json entryJson(const IndexedFood& food) {
    return Json{{"id", food.id},
                {"name", food.name},
                {"name_pt", food.namePt},
                {"kind", food.kind},
                {"species", textOrNull(food.species)},
                {"clinic_id", textOrNull(food.clinicId)},
                {"source", textOrNull(food.source)},
                {"review_status", food.reviewStatus},
                {"product", food.product},
                {"table", food.table},
                {"group", textOrNull(food.group)},
                {"inactive", food.inactive}};
}

std::vector<IndexedFood> indexFrom(const Json& in) {
    const auto rows = foodRows(in);
    // The language falls back to "pt", and a missing clinic id is passed as empty text.
    return buildFoodIndex(rows, textOrEmpty(in, "clinicId"), textOrNone(in, "language").value_or("pt"));
}

// Replaces the session's index, or appends to it (archived foods resolved later): an id
// already held is replaced in place.
Json storeFoodIndex(Session& session, const Json& in) {
    // The new entries are built before the held index is touched. If a row is refused, the session
    // keeps its index as it was, even when this call was meant to replace it.
    auto entries = indexFrom(in);
    auto& index = session.foodIndex();
    if (!flag(in, "append")) index.clear();
    // Maps each id to its position. Positions stay valid during the loop because entries are
    // replaced in place or added at the end, and none is removed.
    std::unordered_map<std::string, std::size_t> held;
    held.reserve(index.size() + entries.size());
    for (std::size_t i = 0; i < index.size(); ++i) held.emplace(index[i].id, i);
    Json stored = Json::array();
    for (auto& entry : entries) {
        // Must come before the moves below, which leave the entry's texts in an unspecified state.
        stored.push_back(entryJson(entry));
        if (const auto found = held.find(entry.id); found != held.end()) {
            index[found->second] = std::move(entry);
        } else {
            // The id is recorded before the entry is moved away, and index.size() is the place
            // push_back is about to fill. With three entries held, the new one gets position 3. A
            // repeat of the id later in the same call then finds it and replaces it.
            held.emplace(entry.id, index.size());
            index.push_back(std::move(entry));
        }
    }
    // The total counts the whole index, while foods lists what this call sent. Appending 3 foods
    // to 100, one of them already held, answers a total of 102 with 3 foods.
    return {{"total", index.size()}, {"foods", std::move(stored)}};
}

FoodSearchFilters searchFilters(const Json& in) {
    FoodSearchFilters filters;
    const Json& given = field(in, "filters");
    // Without filters the defaults of the struct apply. With an object, each missing member is
    // filled on its own, and a missing mode becomes "contem".
    if (isAbsent(given)) return filters;
    if (!given.is_object()) throw CalculationInputError("filters deve ser um objeto.");
    filters.kind = textOrNone(given, "kind");
    filters.group = textOrNone(given, "group");
    filters.productOnly = flag(given, "product");
    filters.species = textOrNone(given, "species");
    filters.table = textOrNone(given, "table");
    filters.mode = textOrNone(given, "mode").value_or("contem");
    filters.listAll = flag(given, "listAll");
    filters.clinicOnly = flag(given, "clinicOnly");
    filters.toValidate = flag(given, "toValidate");
    filters.correctionFoodIds = textList(given, "correctionFoodIds");
    return filters;
}

// Over the session's index, or over `foods` when given (a fresh index for one call).
Json foodSearch(Session& session, const Json& in) {
    // Declared at function level because the result holds pointers to entries of the index it
    // searched. An inline index has to live until the ids are copied out.
    std::vector<IndexedFood> given;
    const bool inline_ = !isAbsent(field(in, "foods"));
    if (inline_) given = indexFrom(in);
    // Both choices are existing vectors, so the reference binds to one of them without copying the
    // session's index. An inline search does not change what the session holds.
    const std::vector<IndexedFood>& index = inline_ ? given : session.foodIndex();
    const auto limit = optionalNumber(in, "limit");
    // Negative and fractional limits are refused before the cast to an unsigned size, where -1
    // could not be represented. A limit of 2.5 fails since its floor is 2, while 0 is accepted.
    if (limit && (*limit < 0 || *limit != std::floor(*limit))) throw CalculationInputError("limit deve ser um número inteiro.");
    const auto result = searchFoods(index, textOrEmpty(in, "query"), searchFilters(in),
                                    limit ? static_cast<std::size_t>(*limit) : defaultSearchLimit);
    // Ids only: the caller holds the entries that storeFoodIndex answered.
    Json ids = Json::array();
    for (const auto* food : result.foods) ids.push_back(food->id);
    return {{"ids", ids}, {"approximate", result.approximate}, {"matched", result.matched}};
}

// Renames a whole map in one call and answers under the same ids. One name that is not text stops
// the call, but a missing or unusable label only means that the food has no label of its own.
Json ownerFoodNames(const Json& in) {
    const Json& names = requiredObject(in, "names");
    const Json& labels = field(in, "labels");
    Json out = Json::object();
    for (const auto& [id, name] : names.items()) {
        if (!name.is_string()) throw CalculationInputError("names deve ligar cada id a um texto.");
        std::optional<std::string> own;
        // The contains test has to come first: labels is const, and indexing a const object by a
        // key it lacks is undefined behaviour in the JSON library.
        if (labels.is_object() && labels.contains(id) && labels[id].is_string()) own = labels[id].get<std::string>();
        out[id] = ownerFoodName(name.get<std::string>(), own);
    }
    return out;
}

}  // namespace

void addFoodTextOperations(std::vector<Operation>& table) {
    table.push_back({"foodGroups", {}, [](const Json&) {
                         Json list = Json::array();
                         for (const auto& group : foodGroups()) list.push_back(Json{{"code", group.code}, {"label", group.label}});
                         return list;
                     }});
    table.push_back({"preparationGuide", {"groups"}, [](const Json& in) {
                         std::vector<std::string> groups;
                         // Anything but a list leaves groups empty, and entries that are not text
                         // are skipped, so this operation does not refuse bad input. The contains
                         // test guards the const indexing that follows.
                         if (in.contains("groups") && in["groups"].is_array()) {
                             for (const auto& code : in["groups"]) {
                                 if (code.is_string()) groups.push_back(code.get<std::string>());
                             }
                         }
                         Json list = Json::array();
                         for (const auto& guide : preparationGuide(groups)) {
                             Json entry{{"group", guide.group}, {"label", guide.label}};
                             // Each kind of advice is written only when the guide has it, so a
                             // reader must expect any of the three keys to be missing.
                             if (guide.soaking) entry["soaking"] = *guide.soaking;
                             if (guide.cooking) entry["cooking"] = *guide.cooking;
                             if (guide.storage) entry["storage"] = *guide.storage;
                             list.push_back(std::move(entry));
                         }
                         return list;
                     }});
    table.push_back({"groupByName", {"name", "kind"}, [](const Json& in) {
                         return textOrNull(groupByName(textOrEmpty(in, "name"),
                                                       optionalText(in, "kind").value_or("alimento")));
                     }});
    table.push_back({"groupOfFood", {"food"}, [](const Json& in) {
                         const Json& food = requiredObject(in, "food");
                         return textOrNull(groupOfFood({textOrEmpty(food, "name"),
                                                        optionalText(food, "kind").value_or("alimento"),
                                                        optionalText(food, "food_group")}));
                     }});
    table.push_back({"cleanRestrictions", {"text"}, [](const Json& in) {
                         return Json(cleanRestrictions(textOrEmpty(in, "text")));
                     }});
    table.push_back({"restrictionsHit", {"foodName", "entries"}, [](const Json& in) {
                         return Json(restrictionsHit(textOrEmpty(in, "foodName"), textList(in, "entries")));
                     }});
    // Storing, clearing and searching need the session, so they leave the plain function place
    // null and fill the next one.
    table.push_back({"storeFoodIndex", {"foods", "clinicId", "language", "append"}, nullptr, storeFoodIndex});
    table.push_back({"clearFoodIndex", {}, nullptr, [](Session& session, const Json&) -> Json {
                         session.foodIndex().clear();
                         return {{"total", 0}};
                     }});
    table.push_back({"foodSearch", {"query", "filters", "limit", "foods", "clinicId", "language"}, nullptr, foodSearch});
    table.push_back({"ownerFoodName", {"name", "tutorName"}, [](const Json& in) {
                         // Kept in a named local because ownerFoodName receives a view of it. The
                         // text must stay alive for the whole call.
                         const auto own = textOrNone(in, "tutorName");
                         return Json(ownerFoodName(textOrEmpty(in, "name"),
                                                   own ? std::optional<std::string_view>(*own) : std::nullopt));
                     }});
    table.push_back({"ownerFoodNames", {"names", "labels"}, ownerFoodNames});
    table.push_back({"spanishFoodName", {"name"}, [](const Json& in) { return Json(spanishFoodName(textOrEmpty(in, "name"))); }});
}

}  // namespace pradelo::engine::api
