/*
 * Checks the supplementation arithmetic: daily targets per nutrient, the grams of one food that
 * bring a menu to a wanted density, scaling factors, gram rounding and the recipe label. Menus and
 * evaluations are built in memory by the shared test helpers, with round amounts so that expected
 * values can be worked out by hand. The last tests cover the word rules that decide animal origin
 * and the component names on a supplement.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/supplementation.hpp"
#include "support.hpp"

using namespace pradelo::engine;
using namespace pradelo::engine::test;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinite = std::numeric_limits<double>::infinity();

// Sets the listed amounts per 100 g and leaves the other nutrients at their default, so a test can
// tell a missing amount from a given one.
Food food(std::initializer_list<std::pair<std::string_view, double>> amounts) {
    Food f;
    f.id = "f";
    for (const auto& [code, value] : amounts) f.per100g[at(code)] = value;
    return f;
}

// Returns a reference into the table, so the table must outlive it. A missing code throws, which
// fails the test with the code in the message.
const DailyNutrientRow& row(const DailyNutrientTable& table, std::string_view code) {
    for (const auto& r : table.rows) {
        if (r.code == code) return r;
    }
    throw std::runtime_error("no row " + std::string(code));
}

}  // namespace

TEST(DailyNutrientTable, PercentagePrecedenceAndOrder) {
    SupplementPercentages pct;
    pct.all = 5;
    // The most specific percentage wins: zinc takes its own 30 over the 10 of its group, calcium
    // takes the group's 10, and the other two fall back to 5. The rows come out in the table's own
    // order, not in that of the checks.
    pct.groups = {{"minerais", 10}};
    pct.nutrients = {{"zinco", 30}};
    const auto table = dailyNutrientTable(
        evaluation({check("vit_a", 0, 100), check("zinco", 0, 10), check("calcio", 0, 1000), check("proteina", 0, 50)}),
        composition({{"vit_a", 0}, {"zinco", 0}, {"calcio", 0}, {"proteina", 0}}, 1000), 1000, pct);
    std::vector<std::string_view> order;
    for (const auto& r : table.rows) order.push_back(r.code);
    EXPECT_EQ(order, (std::vector<std::string_view>{"proteina", "calcio", "zinco", "vit_a"}));
    EXPECT_EQ(row(table, "zinco").pct, 30);
    EXPECT_EQ(row(table, "calcio").pct, 10);
    EXPECT_EQ(row(table, "vit_a").pct, 5);
    EXPECT_EQ(row(table, "proteina").pct, 5);
}

TEST(DailyNutrientTable, RowsWithoutMinimumHaveNoTarget) {
    // At 2000 kcal the menu gives 600 a day against a maximum of 400, hence the excess of 200.
    // Without a minimum there is no target or supplement, and aboveMax stays false although the
    // menu itself is over.
    const auto table = dailyNutrientTable(evaluation({check("sodio", 300, std::nullopt, 200, CheckStatus::Acima)}),
                                          composition({{"sodio", 300}}, 1000), 2000, {});
    const auto& sodium = row(table, "sodio");
    EXPECT_TRUE(sodium.hasRequirement);
    EXPECT_EQ(sodium.pct, std::nullopt);
    EXPECT_EQ(sodium.targetPerDay, std::nullopt);
    EXPECT_EQ(sodium.supplementPerDay, std::nullopt);
    EXPECT_EQ(sodium.excessPerDay, 200);
    EXPECT_EQ(sodium.restrictPerDay, 200);
    EXPECT_FALSE(sodium.aboveMax);
}

TEST(DailyNutrientTable, FibreTargetOnDryMatter) {
    SupplementPercentages pct;
    pct.fiberDmPct = 5;
    // 500 g with 300 g of water: 200 g of dry matter for 1000 kcal; the day is 2000 kcal.
    const auto comp = composition({{"umidade", 300}, {"fibra_total", 4}}, 1000, 500);
    const auto table = dailyNutrientTable(evaluation({}), comp, 2000, pct);
    const auto& fibre = row(table, "fibra_total");
    EXPECT_EQ(fibre.targetPerDay, 20);
    EXPECT_EQ(fibre.supplementPerDay, 12);
    EXPECT_EQ(fibre.restrictPerDay, 0);

    // Values out of range are refused, not clamped. NaN needs care because comparisons such as x <
    // 0 or x > limit are false for it.
    for (const double bad : {-1.0, 80.5, notANumber}) {
        pct.fiberDmPct = bad;
        EXPECT_THROW(dailyNutrientTable(evaluation({}), comp, 2000, pct), CalculationInputError);
    }
}

TEST(FineTune, SolvesTheDensityEquation) {
    // Menu of 1000 kcal with 500 mg of calcium; food: 1000 mg calcium and 155 kcal per 100 g.
    const auto menu = composition({{"calcio", 500}}, 1000);
    const auto bone = food({{"calcio", 1000}, {"proteina", 20}, {"gordura_total", 10}});
    // Modified factors give 20 × 3.5 + 10 × 8.5 = 155 kcal, and standard ones 20 × 4 + 10 × 9 =
    // 170.
    EXPECT_DOUBLE_EQ(foodEnergyPer100g(bone, AtwaterSet::Modificado), 155);
    EXPECT_DOUBLE_EQ(foodEnergyPer100g(bone, AtwaterSet::Padrao), 170);
    struct Case {
        const char* name;
        double desired;
        double removable;
        bool ok;
        std::string_view reason;
    };
    // One gram adds 10 mg and 1.55 kcal. Reaching 1000 needs 500 + 10x = 1000 + 1.55x, about 59.2
    // g. Reaching 400 means taking out about 10.7 g, which 100 g allows and 5 g does not. The food
    // alone has about 6452 mg per 1000 kcal, so no amount of it can reach 7000.
    const Case cases[] = {
        {"raise", 1000, 0, true, ""},
        {"exceeded, nothing removable", 400, 0, false, "ja_atingido"},
        {"within the 0.5 % margin", 499, 100, false, "ja_atingido"},
        {"remove", 400, 100, true, ""},
        {"removing all is not enough", 400, 5, false, "impossivel"},
        {"food too poor for the target", 7000, 0, false, "impossivel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = fineTuneOne(menu, bone, "calcio", c.desired, c.removable);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.reason, c.reason);
        if (!r.ok) continue;
        EXPECT_NEAR(r.resultPer1000kcal, c.desired, 1e-9);
        // Recomputes the density from the grams alone, so the reported result is not merely
        // compared with itself. The grams are negative when food is removed.
        EXPECT_NEAR((500 + r.addGrams * 10) * 1000 / (1000 + r.addGrams * 1.55), c.desired, 1e-9);
        if (c.removable > 0) {
            EXPECT_LE(-r.addGrams, c.removable);
        }
    }
    EXPECT_THROW(fineTuneOne(menu, bone, "calcio", 0), CalculationInputError);
}

TEST(FineTune, MenuWithoutEnergyIsNeverSolved) {
    const auto bone = food({{"calcio", 1000}, {"proteina", 20}, {"gordura_total", 10}});
    // With zero energy the density per 1000 kcal would divide by zero, so the answer is a refusal
    // instead of an infinite or NaN amount.
    for (const auto& menu : {composition({{"calcio", 500}}, 0), composition({}, 0, 0)}) {
        const auto r = fineTuneOne(menu, bone, "calcio", 1000);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason, "impossivel");
    }
    const auto preview = fineTuneOnePreview(composition({}, 0, 0), food({{"calcio", 10}}), std::vector<std::string>{"calcio"}, 50);
    EXPECT_EQ(preview.values[0].second, 0);  // still no energy after adding a food without energy
}

TEST(Scaling, FactorsAndRefusals) {
    // The third argument is kcal that stay fixed, so they leave both sides: (1000 - 50) / (1200 -
    // 50). A negative value counts as none.
    EXPECT_DOUBLE_EQ(easyFactor(composition({}, 1200), 1000, 50).factor, 950.0 / 1150.0);
    EXPECT_DOUBLE_EQ(easyFactor(composition({}, 1200), 1000, -20).factor, 1000.0 / 1200.0);
    EXPECT_DOUBLE_EQ(easyFactor(composition({}, 1200), 1000, std::nullopt).factor, 1000.0 / 1200.0);
    // Just 0.005 kcal would be left to scale, giving a factor of 180000, so it is refused.
    EXPECT_THROW(easyFactor(composition({}, 100.005), 1000, 100), CalculationInputError);
    EXPECT_DOUBLE_EQ(weightScalingFactor(composition({}, 0, 400), 1000).factor, 2.5);
    for (const double bad : {0.0, -1.0, infinite, notANumber}) EXPECT_THROW(requireScalingFactor(bad), CalculationInputError);
}

TEST(Scaling, GramRounding) {
    // From 1 g up, two decimals are kept. Smaller amounts keep four significant digits but at most
    // six decimals, so 0.0001234567 becomes 0.000123. Amounts that are negative or not finite
    // become 0.
    const std::pair<double, double> cases[] = {
        {123.456, 123.46}, {1, 1},       {0.999999, 1},         {0.5, 0.5},  {0.12345, 0.1235},
        {0.0123456, 0.01235}, {0.001234, 0.001234}, {0.0001234567, 0.000123}, {0, 0}, {-2, 0}, {infinite, 0}, {notANumber, 0},
    };
    for (const auto& [grams, rounded] : cases) {
        SCOPED_TRACE(grams);
        EXPECT_DOUBLE_EQ(roundGrams(grams), rounded);
    }
}

TEST(RecipeLabel, GuaranteesPerKilogram) {
    RecipeLabelOptions options;
    options.species = Species::Cao;
    options.lifeStage = "adulto";
    options.items = {{"carne", 250, "Carne moída"}, {"arroz", 750, "Arroz"}};
    options.feedingWeights = {10};
    // The batch weighs 250 + 750 = 1000 g, so totals and per-kilogram values coincide. Calcium's
    // range is 20 % either side of 10000, and ingredients are listed by falling share.
    const auto label = recipeLabel("p1", composition({{"proteina", 250}, {"calcio", 10000}, {"omega3_dha", 40}}, 875), options);
    EXPECT_EQ(label.emKcalPerKg, 875);
    EXPECT_EQ(label.ingredients[0].foodId, "arroz");
    EXPECT_EQ(label.ingredients[0].pct, 75);
    EXPECT_TRUE(label.animalOrigin);
    const auto find = [&](std::string_view code) -> const GuaranteeRow& {
        for (const auto& g : label.guarantees) {
            if (g.code == code) return g;
        }
        throw std::runtime_error("no guarantee " + std::string(code));
    };
    EXPECT_EQ(find("proteina").perKg, 250);
    EXPECT_EQ(find("proteina").unit, "g/kg");
    EXPECT_EQ(find("calcio").min, 8000);
    EXPECT_EQ(find("calcio").max, 12000);
    EXPECT_EQ(find("epa_dha").perKg, 40);
    EXPECT_TRUE(find("epa_dha").partial);  // EPA missing
    ASSERT_EQ(label.feedingTable.size(), 1u);
    EXPECT_NEAR(label.feedingTable[0].gramsPerDay, label.feedingTable[0].kcalPerDay * 1000 / 875, 1e-9);
}

TEST(RecipeLabel, APuppyGetsTheSheetWithoutTheFeedingTable) {
    for (const auto species : {Species::Cao, Species::Gato}) {
        RecipeLabelOptions options;
        options.species = species;
        options.lifeStage = "filhote";
        options.items = {{"carne", 250, "Carne moída"}};
        // Growth drops the feeding table and puts a note in its place, but the energy and
        // guarantees must still be filled in.
        const auto label = recipeLabel("p1", composition({{"proteina", 250}}, 875), options);
        EXPECT_TRUE(label.feedingTable.empty());
        ASSERT_TRUE(label.feedingNote.has_value());
        EXPECT_EQ(*label.feedingNote, growingFeedingNote);
        EXPECT_EQ(label.emKcalPerKg, 875);
        EXPECT_FALSE(label.guarantees.empty());
    }
}

TEST(SupplementWords, AnimalOriginIsAWholeWordTest) {
    // Case and accents are ignored and plurals count, even "Camarões". Words that merely contain
    // an animal term do not: "Primavera" holds "rim", and "Novo" holds "ovo".
    const std::pair<const char*, bool> cases[] = {
        {"Carne moída", true},     {"Óleo de salmão", true},  {"ÓLEO DE KRILL", true},  {"Arroz", false},
        {"Cenoura", false},        {"Jacaré", true},          {"Jacare", true},         {"Ovos", true},
        {"Ovo", true},             {"Rim bovino", true},      {"Primavera", false},     {"Pernilzinho", false},
        {"Soro de leite em pó", true}, {"Ração de peixe", true}, {"Caseína", true},     {"Leiteria", false},
        {"Sardinhas", true},       {"Camarões", true},        {"Novo", false},          {"Ovoide", false},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(isAnimalOrigin(std::vector<std::string>{name}), expected);
    }
}

TEST(SupplementWords, ComponentsInLabelOrder) {
    // Carnitine is set first but listed last, since label order decides. A zero amount is left
    // out, and total omega 3 is named just when the more specific DHA is absent.
    NutrientAmounts amounts{};
    amounts[at("carnitina")] = 1;
    amounts[at("omega3_total")] = 5;
    amounts[at("omega3_dha")] = 2;
    amounts[at("vit_b12")] = 1;
    amounts[at("calcio")] = 0;
    EXPECT_EQ(supplementComponents(amounts), (std::vector<std::string_view>{"vitamina B12", "DHA", "L-carnitina"}));
    EXPECT_TRUE(listedByComponents(amounts));
    amounts[at("omega3_dha")] = std::nullopt;
    EXPECT_EQ(supplementComponents(amounts), (std::vector<std::string_view>{"vitamina B12", "ômega 3", "L-carnitina"}));
}
