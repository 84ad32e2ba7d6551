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
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at("name").get<std::string>());
        const Json output = api::call(c.at("operation").get<std::string>(), c.at("input"));
        const Json expected = c.contains("error") ? Json{{"error", c.at("error")}} : c.at("output");
        EXPECT_EQ(output, expected) << output.dump();
    }
}

TEST(Operations, StandardOrEmptyConditionReadsAsNone) {
    const Json patient = {{"id", "p1"}, {"species", "cao"}, {"lifeStage", "adulto"}, {"currentWeightKg", 10}};
    const Json expected = api::call("maintenanceEnergy", {{"patient", patient}});
    ASSERT_FALSE(expected.contains("error"));
    for (const char* condition : {"padrao", ""}) {
        SCOPED_TRACE(condition);
        Json withCondition = patient;
        withCondition["condition"] = condition;
        EXPECT_EQ(api::call("maintenanceEnergy", {{"patient", withCondition}}), expected);
    }
}

TEST(Operations, TextBoundaryRefusesMalformedJson) {
    for (const char* text : {"", "{", "{\"weightKg\": 10,}", "nul"}) {
        SCOPED_TRACE(text);
        const auto output = api::callText("restingEnergy", text);
        EXPECT_TRUE(output.failed);
        EXPECT_EQ(Json::parse(output.json)["error"]["type"], "Error");
    }
    const auto ok = api::callText("restingEnergy", R"({"weightKg": 10})");
    EXPECT_FALSE(ok.failed);
    EXPECT_EQ(ok.json, "393.6389276332444");
}

TEST(Operations, StoredFoodsStayWithTheSession) {
    api::Session session;
    const Json foods = {{"f1", {{"id", "f1"}, {"name", "Frango"}, {"per100g", {{"proteina", 20}}}}}};
    const Json compose = {{"patient", {{"id", "p1"}}}, {"menu", {{"id", "m1"}, {"patientId", "p1"}, {"items", {{{"foodId", "f1"}, {"grams", 50}}}}}}};
    EXPECT_EQ(session.call("storeFoods", {{"foods", foods}})["total"], 1);
    EXPECT_EQ(session.call("compose", compose)["totals"]["proteina"], 10);
    // Another session (another engine instance) does not see them.
    EXPECT_EQ(api::call("compose", compose)["missingFoods"], Json::array({"f1"}));
    session.call("clearFoods", Json::object());
    EXPECT_EQ(session.call("compose", compose)["missingFoods"], Json::array({"f1"}));
}

TEST(Operations, TheFoodIndexStaysWithTheSessionAndArchivedFoodsAreAppended) {
    api::Session session;
    const Json rows = Json::array({{{"id", "a"}, {"name", "Frango, peito, cozido"}},
                                   {{"id", "b"}, {"name", "Peixe da outra clínica"}, {"clinic_id", "c2"}}});
    const Json stored = session.call("storeFoodIndex", {{"foods", rows}, {"clinicId", "c1"}});
    EXPECT_EQ(stored["total"], 1);
    EXPECT_EQ(stored["foods"][0]["group"], "carnes");
    // A keystroke sends only the query.
    EXPECT_EQ(session.call("foodSearch", {{"query", "frango"}})["ids"], Json::array({"a"}));
    const Json archived = Json::array({{{"id", "z"}, {"name", "Frango, coxa"}, {"inactive", true}}});
    EXPECT_EQ(session.call("storeFoodIndex", {{"foods", archived}, {"clinicId", "c1"}, {"append", true}})["total"], 2);
    EXPECT_EQ(session.call("foodSearch", {{"query", "frango"}})["ids"], Json::array({"a"}));
    EXPECT_EQ(api::call("foodSearch", {{"query", "frango"}})["ids"], Json::array());
    session.call("clearFoodIndex", Json::object());
    EXPECT_EQ(session.call("foodSearch", {{"query", "frango"}})["ids"], Json::array());
}
