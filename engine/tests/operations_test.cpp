// Runs the shared case table (tests/cases/*.json) through the native JSON boundary.
// The client's test suite runs the same table through the WebAssembly module.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "operations.hpp"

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
