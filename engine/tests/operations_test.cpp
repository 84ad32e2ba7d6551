// Runs the shared case table (tests/cases/*.json) through the native JSON boundary.
// The client's test suite runs the same table through the WebAssembly module.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "operations.hpp"
#include "session.hpp"

namespace api = pradelo::engine::api;
using api::Json;

namespace {

// Gathers the elements of each .json file into one list. Directory order is unspecified, so a case
// must not rely on one from another file. A file that fails to parse throws and fails the test
// that asked for the cases.
std::vector<Json> loadSharedCases() {
    std::vector<Json> cases;
    for (const auto& entry : std::filesystem::directory_iterator(PRADELO_SHARED_CASES)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream file(entry.path());
        for (auto& c : Json::parse(file)) cases.push_back(std::move(c));
    }
    return cases;
}

}  // namespace

TEST(Operations, SharedCaseTable) {
    const auto cases = loadSharedCases();
    // Without this check a folder with no cases would let the loop run zero times and the test
    // pass.
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        // Cases with steps need one session across their calls, so SharedSessionCases runs them.
        if (c.contains("steps")) continue;
        SCOPED_TRACE(c.at("name").get<std::string>());
        const Json output = api::call(c.at("operation").get<std::string>(), c.at("input"));
        // An expected error is wrapped to the shape a failed call answers with. The comparison is
        // between JSON values, so 10 and 10.0 count as equal here.
        const Json expected = c.contains("error") ? Json{{"error", c.at("error")}} : c.at("output");
        EXPECT_EQ(output, expected) << output.dump();
    }
}

// Cases with steps run in one session, in order: a step answers its output or error, or
// exactly the text (byte for byte) of its stateless twin run in a fresh session.
TEST(Operations, SharedSessionCases) {
    for (const auto& c : loadSharedCases()) {
        if (!c.contains("steps")) continue;
        SCOPED_TRACE(c.at("name").get<std::string>());
        // A new session for each case lets stored data pass from step to step without leaking into
        // the next case.
        api::Session session;
        for (const auto& step : c.at("steps")) {
            SCOPED_TRACE(step.at("operation").get<std::string>());
            const auto text = session.callText(step.at("operation").get<std::string>(), step.at("input").dump()).json;
            if (step.contains("sameAs")) {
                const auto& twin = step.at("sameAs");
                EXPECT_EQ(text, api::callText(twin.at("operation").get<std::string>(), twin.at("input").dump()).json);
            } else {
                // Plain expectations are compared as parsed values, so number formatting is not
                // checked here, unlike in the sameAs branch.
                const Json expected = step.contains("error") ? Json{{"error", step.at("error")}} : step.at("output");
                EXPECT_EQ(Json::parse(text), expected) << text;
            }
        }
    }
}

TEST(Operations, StandardOrEmptyConditionReadsAsNone) {
    const Json patient = {{"id", "p1"}, {"species", "cao"}, {"lifeStage", "adulto"}, {"currentWeightKg", 10}};
    const Json expected = api::call("maintenanceEnergy", {{"patient", patient}});
    // If the reference call itself failed, the comparisons below could pass by matching one error
    // with another.
    ASSERT_FALSE(expected.contains("error"));
    for (const char* condition : {"padrao", ""}) {
        SCOPED_TRACE(condition);
        Json withCondition = patient;
        withCondition["condition"] = condition;
        EXPECT_EQ(api::call("maintenanceEnergy", {{"patient", withCondition}}), expected);
    }
}

TEST(Operations, TextBoundaryRefusesMalformedJson) {
    // In turn: no text, an unclosed object, a trailing comma and a truncated literal. Each must
    // come back as a failed answer whose text is itself valid JSON, not as an exception reaching
    // the caller.
    for (const char* text : {"", "{", "{\"weightKg\": 10,}", "nul"}) {
        SCOPED_TRACE(text);
        const auto output = api::callText("restingEnergy", text);
        EXPECT_TRUE(output.failed);
        EXPECT_EQ(Json::parse(output.json)["error"]["type"], "Error");
    }
    // Resting energy is 70 × kg^0.75, so 10 kg gives about 393.64 kcal. The text is compared in
    // full, which also pins how the number is written.
    const auto ok = api::callText("restingEnergy", R"({"weightKg": 10})");
    EXPECT_FALSE(ok.failed);
    EXPECT_EQ(ok.json, "393.6389276332444");
}

TEST(Operations, StoredFoodsStayWithTheSession) {
    api::Session session;
    // The food has 20 of protein per 100 g and the menu uses 50 g, so the total expected below is
    // 10.
    const Json foods = {{"f1", {{"id", "f1"}, {"name", "Frango"}, {"per100g", {{"proteina", 20}}}}}};
    const Json compose = {{"patient", {{"id", "p1"}}}, {"menu", {{"id", "m1"}, {"patientId", "p1"}, {"items", {{{"foodId", "f1"}, {"grams", 50}}}}}}};
    EXPECT_EQ(session.call("storeFoods", {{"foods", foods}})["total"], 1);
    EXPECT_EQ(session.call("compose", compose)["totals"]["proteina"], 10);
    // Another session (another engine instance) does not see them.
    EXPECT_EQ(api::call("compose", compose)["missingFoods"], Json::array({"f1"}));
    // After clearing, the same session must report the food as missing again, so a composition may
    // not keep using foods that were dropped.
    session.call("clearFoods", Json::object());
    EXPECT_EQ(session.call("compose", compose)["missingFoods"], Json::array({"f1"}));
}

TEST(Operations, TheFoodIndexStaysWithTheSessionAndArchivedFoodsAreAppended) {
    api::Session session;
    // Row "b" belongs to clinic "c2" and the index is built for "c1", so it is left out and the
    // total is 1.
    const Json rows = Json::array({{{"id", "a"}, {"name", "Frango, peito, cozido"}},
                                   {{"id", "b"}, {"name", "Peixe da outra clínica"}, {"clinic_id", "c2"}}});
    const Json stored = session.call("storeFoodIndex", {{"foods", rows}, {"clinicId", "c1"}});
    EXPECT_EQ(stored["total"], 1);
    EXPECT_EQ(stored["foods"][0]["group"], "carnes");
    // A keystroke sends only the query.
    EXPECT_EQ(session.call("foodSearch", {{"query", "frango"}})["ids"], Json::array({"a"}));
    // With append the earlier food stays and the total becomes 2. The archived row also matches
    // "frango", yet the search below still answers just "a", because an inactive food is stored
    // but not offered.
    const Json archived = Json::array({{{"id", "z"}, {"name", "Frango, coxa"}, {"inactive", true}}});
    EXPECT_EQ(session.call("storeFoodIndex", {{"foods", archived}, {"clinicId", "c1"}, {"append", true}})["total"], 2);
    EXPECT_EQ(session.call("foodSearch", {{"query", "frango"}})["ids"], Json::array({"a"}));
    EXPECT_EQ(api::call("foodSearch", {{"query", "frango"}})["ids"], Json::array());
    // A search on a cleared index answers an empty list, not an error.
    session.call("clearFoodIndex", Json::object());
    EXPECT_EQ(session.call("foodSearch", {{"query", "frango"}})["ids"], Json::array());
}

// The editor's whole chain over every catalog nutrient: the keyed texts are the stateless texts.
TEST(Operations, KeyedMenuChainAnswersTheStatelessTexts) {
    const auto catalog = api::call("nutrientCatalog", Json::object());
    // The catalog is accepted either as a bare array or under "nutrients".
    const Json& nutrients = catalog.is_array() ? catalog : catalog.at("nutrients");
    Json foods = Json::object();
    Json items = Json::array();
    Json rows = Json::array();
    for (int f = 0; f < 5; ++f) {
        Json per100g = Json::object();
        // The amounts differ between foods and nutrients so that a mix-up would show in the texts.
        // They run from 0.5 to 96.5 and are never zero: food 1 with nutrient 4 gets 2 × 7 = 14,
        // plus 0.5.
        for (std::size_t n = 0; n < nutrients.size(); ++n) per100g[nutrients[n].at("code").get<std::string>()] = ((f + 1) * (n + 3)) % 97 + 0.5;
        const std::string id = "food-" + std::to_string(f);
        foods[id] = {{"id", id}, {"name", id}, {"per100g", per100g}};
        items.push_back({{"foodId", id}, {"grams", 10 + f}});
    }
    for (const auto& nutrient : nutrients) {
        // Energy is the base of the per-1000-kcal limits, so it gets no limit of its own.
        if (nutrient.at("code") != "energia") rows.push_back({{"code", nutrient.at("code")}, {"min", 1}, {"max", 5000}});
    }
    const Json compose = {{"patient", {{"id", "p1"}, {"species", "cao"}, {"lifeStage", "adulto"}, {"currentWeightKg", 12}}},
                          {"menu", {{"id", "m1"}, {"patientId", "p1"}, {"items", items}}},
                          {"options", {{"atwater", "padrao"}}}};
    const Json diseases = {{"patientId", "p1"}, {"species", "cao"}, {"profile", {{"id", "perfil"}, {"name", "Cão adulto"}, {"per1000kcal", rows}}},
                           {"diseaseCodes", {"cao_drc_1", "cao_cardio_leve"}}, {"acceptedCodes", Json::array()}};
    api::Session stateless;
    api::Session keyed;
    // The menu names foods by id, so both sessions need the same foods before the first compose.
    for (auto* session : {&stateless, &keyed}) session->call("storeFoods", {{"foods", foods}});
    // Requires success before handing back the text, since two identical error texts would
    // otherwise look like agreement.
    const auto text = [](api::Session& session, std::string_view operation, const Json& input) {
        const auto output = session.callText(operation, input.dump());
        EXPECT_FALSE(output.failed) << output.json;
        return output.json;
    };
    // Takes the input by value, so adding the key leaves the caller's JSON unchanged for the
    // stateless call.
    const auto withKey = [](Json input) {
        input["sessionKey"] = "m1";
        return input;
    };
    // The order matters from here on. The keyed session answers later calls from what compose,
    // applyDiseases and evaluate left under "m1", while the stateless one must be handed those
    // earlier answers as input.
    const std::string composition = text(stateless, "compose", compose);
    EXPECT_EQ(text(keyed, "compose", withKey(compose)), composition);
    const std::string applied = text(stateless, "applyDiseases", diseases);
    EXPECT_EQ(text(keyed, "applyDiseases", withKey(diseases)), applied);
    // The earlier answers are parsed and sent back as text, so numbers have to survive that round
    // trip for the bytes to agree. The profile is the one applyDiseases answered, not the one sent
    // to it.
    const Json records = {{"composition", Json::parse(composition)}, {"profile", Json::parse(applied).at("profile")}};
    const std::string evaluation = text(stateless, "evaluate", records);
    EXPECT_EQ(text(keyed, "evaluate", withKey(Json::object())), evaluation);
    const Json both = {{"composition", records.at("composition")}, {"evaluation", Json::parse(evaluation)}};
    const Json table = {{"dayKcal", 800}, {"percentages", {{"all", 100}}}};
    Json tableInput = both;
    // Adds the table's own options to the two records. The keyed call sends just these options and
    // the key.
    tableInput.update(table);
    EXPECT_EQ(text(keyed, "dailyNutrientTable", withKey(table)), text(stateless, "dailyNutrientTable", tableInput));
    Json protocolInput = both;
    protocolInput["protocol"] = "cardio_b1";
    EXPECT_EQ(text(keyed, "protocolEvaluation", withKey({{"protocol", "cardio_b1"}})), text(stateless, "protocolEvaluation", protocolInput));
    EXPECT_EQ(text(keyed, "partialDataCodes", withKey(Json::object())),
              text(stateless, "partialDataCodes", {{"composition", both.at("composition")}, {"menu", compose.at("menu")}}));
    EXPECT_EQ(text(keyed, "ratios", withKey(Json::object())), text(stateless, "ratios", {{"composition", both.at("composition")}}));
    // Closing the menu discards what was held under the key, so the ratios call that worked a
    // moment ago must now be an error.
    EXPECT_EQ(keyed.call("closeMenu", withKey(Json::object())), (Json{{"closed", true}}));
    EXPECT_TRUE(api::isError(keyed.call("ratios", withKey(Json::object()))));
}
