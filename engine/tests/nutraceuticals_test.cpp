/*
 * Checks how a dose range is worded per kilogram and how the principal nutraceuticals are picked
 * from links and usage counts.
 */
#include <gtest/gtest.h>

#include "pradelo/engine/nutraceuticals.hpp"

using namespace pradelo::engine;

TEST(NutraDoseText, FiveForms) {
    struct Case { std::optional<double> min, max; const char* unit; const char* text; };
    // Numbers take a decimal comma and at most three decimals, so 0.0004 prints as 0. A range
    // collapses to one figure when both ends print alike.
    const Case cases[] = {
        {2, 2, "mg", "2 mg/kg"},
        {1, 2.5, "mg", "1 a 2,5 mg/kg"},
        {0.0004, std::nullopt, "g", "0 g/kg"},
        {std::nullopt, 1234.5678, "UI", "até 1234,568 UI/kg"},
        {std::nullopt, std::nullopt, "mg", "sem dose por kg cadastrada"},
        {1.0001, 1.0004, "ml", "1 ml/kg"},  // equal once written with three decimals
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(nutraDoseText(c.min, c.max, c.unit), c.text);
    }
}

TEST(PrincipalNutraceuticals, AtMostFivePerPathologyYetAnyPathologyCounts) {
    std::vector<NutraLink> links;
    std::vector<NutraUsage> usage;
    // Usage falls from 7 for "a" to 1 for "g". Five of seven stay per pathology, so "f" and "g"
    // drop out and "ye" comes last.
    for (char p : {'x', 'y'})
        for (char n = 'a'; n <= 'g'; ++n) {
            links.push_back({std::string(1, p), std::string(1, p) + n, std::nullopt});
            usage.push_back({std::string(1, p) + n, double('h' - n)});
        }
    const auto principals = principalNutraceuticals(links, usage, std::nullopt);
    ASSERT_EQ(principals.size(), 10u);
    EXPECT_EQ(principals.front().nutraceuticalId, "xa");
    EXPECT_EQ(principals.back().nutraceuticalId, "ye");
}
