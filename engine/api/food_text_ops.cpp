// JSON edge of the food text unit: parsing and nothing else.
#include "input.hpp"
#include "operation_table.hpp"
#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/food_text.hpp"

namespace pradelo::engine::api {

namespace {

}  // namespace

void addFoodTextOperations(std::vector<Operation>& table) {
    table.push_back({"foodGroups", {}, [](const Json&) {
                         Json list = Json::array();
                         for (const auto& group : foodGroups()) list.push_back(Json{{"code", group.code}, {"label", group.label}});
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
}

}  // namespace pradelo::engine::api
