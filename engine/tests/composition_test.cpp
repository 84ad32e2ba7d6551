/*
 * Exercises the menu arithmetic of the engine. compose turns a patient, a menu and a food map into
 * totals and per-basis values, and energy shares, ratio projections and daily portions are then
 * worked out from that composition. Mineral matter, carbohydrate by difference, water and oil
 * volume are checked straight from plain numbers. The tests keep an absent value distinct from
 * zero and compare refusals by their exact message. Small builders supply inputs whose patient ids
 * match by default, so a test states little beyond the nutrients it depends on.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "pradelo/engine/composition.hpp"
#include "pradelo/engine/errors.hpp"
#include "support.hpp"

using namespace pradelo::engine;
using namespace pradelo::engine::test;

namespace {

// Keys each food by its own id, which is what menu items refer to. emplace keeps the first entry,
// so a repeated id in the list would be silently ignored.
FoodMap foodMap(std::initializer_list<Food> foods) {
    FoodMap map;
    for (const auto& f : foods) map.emplace(f.id, f);
    return map;
}

PatientInput patient(std::string id = "p1") {
    PatientInput p;
    p.id = std::move(id);
    p.species = Species::Cao;
    p.lifeStage = "adulto";
    p.currentWeightKg = 10;
    return p;
}

// The default patient id equals the one in patient(); compose refuses a menu that belongs to
// somebody else, so the two defaults have to change together.
MenuInput menu(std::vector<MenuItem> items, std::string patientId = "p1") { return {"m1", std::move(patientId), std::move(items)}; }

// Values are per 100 g. The declared energy of 200 deliberately differs from what the
// macronutrients give (155 or 170), so a test can tell which of the two was used.
const Food chicken = food("frango", {{"proteina", 20}, {"gordura_total", 10}, {"carboidrato", 0}, {"energia", 200}});

}  // namespace

TEST(Compose, AtwaterEnergyDistributionAndDeclaredEnergy) {
    const auto foods = foodMap({chicken});
    const auto modified = compose(patient(), menu({{"frango", 100, ""}}), foods);
    EXPECT_DOUBLE_EQ(modified.energyKcal, 155);  // 20 × 3,5 + 10 × 8,5
    EXPECT_DOUBLE_EQ(modified.declaredEnergyKcal, 200);
    // The other factor set gives 20 × 4 + 10 × 9 = 170 for the same menu.
    EXPECT_DOUBLE_EQ(compose(patient(), menu({{"frango", 100, ""}}), foods, AtwaterSet::Padrao).energyKcal, 170);

    const auto distribution = energyDistribution(modified);
    // Shares are of computed energy, not of the declared 200 kcal: protein 70 / 155 = 45.16 %, fat
    // 85 / 155 = 54.84 %.
    EXPECT_NEAR(distribution.protein, 45.16, 0.01);
    EXPECT_NEAR(distribution.fat, 54.84, 0.01);
    EXPECT_DOUBLE_EQ(distribution.carbohydrate, 0);
    EXPECT_DOUBLE_EQ(distribution.protein + distribution.fat + distribution.carbohydrate, 100);
}

TEST(Compose, AbsentIsNeverZero) {
    const auto foods = foodMap({food("osso", {{"calcio", 300}, {"fosforo", 0}}), food("arroz", {{"carboidrato", 28}})});
    // 0 g of a food with calcium still makes calcium known, with 0.
    const auto zeroGrams = compose(patient(), menu({{"osso", 0, ""}, {"arroz", 100, ""}}), foods);
    // ASSERT stops the test here if the value is absent, because the next line dereferences it.
    ASSERT_TRUE(zeroGrams.totals[at("calcio")]);
    EXPECT_EQ(*zeroGrams.totals[at("calcio")], 0);
    // Neither food records sodium, so its total has no value instead of 0.
    EXPECT_FALSE(zeroGrams.totals[at("sodio")]);

    const auto onlyRice = compose(patient(), menu({{"arroz", 100, ""}}), foods);
    EXPECT_FALSE(onlyRice.totals[at("calcio")]);
    // Without moisture data the dry matter is the whole weight and there is no dry-matter basis.
    EXPECT_EQ(onlyRice.dryMatterGrams, 100);
    EXPECT_FALSE(onlyRice.per100gDryMatter[at("carboidrato")]);
    // With no moisture known, the dry-matter percentage falls back to the as-fed figure, 28 here,
    // while the per-100 g dry-matter map stays empty.
    EXPECT_EQ(onlyRice.dryMatterPercent[at("carboidrato")], onlyRice.per100gAsFed[at("carboidrato")]);

    // The two menus separate the two reasons a ratio cannot be formed: phosphorus known but 0
    // gives "zero", while rice with no mineral record at all gives "sem_dado".
    const auto calciumRatio = *findRatio("calcio_fosforo");
    EXPECT_EQ(ratioAvailability(zeroGrams, calciumRatio), "zero");
    EXPECT_EQ(ratioAvailability(onlyRice, calciumRatio), "sem_dado");
}

TEST(Compose, PerBasisMapsFollowMoistureAndEnergy) {
    const auto foods = foodMap({food("carne", {{"umidade", 75}, {"proteina", 20}, {"gordura_total", 4}, {"sodio", 60}})});
    const auto c = compose(patient(), menu({{"carne", 200, ""}}), foods);
    // 200 g at 75 % moisture holds 150 g of water, leaving 50 g dry. Protein is then 40 g in 50 g,
    // or 80 per 100 g, and sodium 120 in 50 g, or 240.
    EXPECT_DOUBLE_EQ(c.dryMatterGrams, 50);
    EXPECT_DOUBLE_EQ(*c.per100gDryMatter[at("proteina")], 80);
    EXPECT_DOUBLE_EQ(*c.per100gDryMatter[at("sodio")], 240);  // every code but moisture
    EXPECT_FALSE(c.per100gDryMatter[at("umidade")]);
    EXPECT_FALSE(c.dryMatterPercent[at("sodio")]);  // grams nutrients only
    // 200 g of this food carries 120 of sodium. The divisor is the composition's own computed
    // energy, 40 × 3.5 + 8 × 8.5 = 208 kcal, as the food declares none.
    EXPECT_DOUBLE_EQ(*c.per1000kcal[at("sodio")], 120 * 1000 / c.energyKcal);
}

TEST(Compose, RefusalsAndMissingFoods) {
    const auto foods = foodMap({chicken});
    const auto withMissing = compose(patient(), menu({{"frango", 50, ""}, {"sumiu", 30, ""}}), foods);
    // An item whose food is not in the map is reported by id and not refused. Its 30 g stay out of
    // totalGrams, so the total describes just the foods that were found.
    EXPECT_EQ(withMissing.missingFoods, std::vector<std::string>{"sumiu"});
    EXPECT_EQ(withMissing.totalGrams, 50);

    EXPECT_EQ(errorOf([&] { compose(patient(), menu({{"frango", -5, ""}}), foods); }),
              "Quantidade inválida para o alimento frango: -5 g.");
    // NaN needs its own check: it compares false with everything, so a plain "less than zero" test
    // would let it through.
    EXPECT_THROW(compose(patient(), menu({{"frango", NAN, ""}}), foods), CalculationInputError);
    EXPECT_EQ(errorOf([&] { compose(patient("p1"), menu({}, "p2"), foods); }), "Cardápio do paciente p2 usado no cálculo do paciente p1");
    Food strange = food("estranho", {{"proteina", 1}});
    // Set by hand to mimic a record carrying a code the engine does not know. The refusal comes
    // when a menu uses the food, not when the food sits in the map.
    strange.unknownNutrientCode = "vitamina_z";
    const auto withStrange = foodMap({chicken, strange});
    EXPECT_NO_THROW(compose(patient(), menu({{"frango", 10, ""}}), withStrange));  // not used, no harm
    try {
        compose(patient(), menu({{"estranho", 10, ""}}), withStrange);
        // Reached when compose returns normally; without it a missing exception would pass
        // unnoticed.
        FAIL();
    } catch (const UnknownNutrientError& error) {
        EXPECT_STREQ(error.what(), "Nutriente desconhecido: vitamina_z");
    }
}

TEST(DailyPortion, ScalesToTheTargetOrToAFixedWeight) {
    const auto c = compose(patient(), menu({{"frango", 200, ""}}), foodMap({chicken}));  // 310 kcal
    // The scale is the wanted energy over the menu's energy, 465 / 310 = 1.5. It turns 200 g into
    // 300 g a day, split over 3 meals.
    const auto forEnergy = dailyPortionForEnergy(c, 465, 3);
    EXPECT_DOUBLE_EQ(forEnergy.scale, 1.5);
    EXPECT_DOUBLE_EQ(forEnergy.gramsPerDay, 300);
    EXPECT_DOUBLE_EQ(forEnergy.gramsPerMeal, 100);
    const auto fixed = dailyPortionFixed(c, 100);
    // A fixed weight works the other way round: 100 g is half of the 200 g menu, so half of 310
    // kcal. No meal count is passed, and 50 g per meal shows that the default is 2.
    EXPECT_DOUBLE_EQ(*fixed.kcalPerDay, 155);
    EXPECT_DOUBLE_EQ(fixed.gramsPerMeal, 50);

    const auto empty = compose(patient(), menu({}), foodMap({chicken}));
    // Each lambda captures by reference, so the table must stay in the same scope as c and empty.
    // Wrapping the calls lets functions with different signatures share one loop.
    struct Case { std::function<void()> call; const char* message; };
    const Case cases[] = {
        {[&] { dailyPortionForEnergy(empty, 100); }, "O cardápio não tem energia."},
        {[&] { dailyPortionFixed(empty, 100); }, "O cardápio não tem alimentos."},
        {[&] { dailyPortionForEnergy(c, 0); }, "A energia desejada deve ser maior que zero."},
        {[&] { dailyPortionFixed(c, -1); }, "A porção diária deve ser maior que zero."},
        {[&] { dailyPortionForEnergy(c, 100, 1.5); }, "Número de refeições inválido."},
        {[&] { dailyPortionFixed(c, 100, 0); }, "Número de refeições inválido."},
        {[&] { energyDistribution(empty); }, "O cardápio não tem energia."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.message);
        EXPECT_EQ(errorOf([&] { k.call(); }), k.message);
    }
}

// A value equal to a bound is adequate. Either bound may be missing, in which case that side is
// not checked; with both missing there is nothing to compare against.
TEST(DistributionStatus, BoundsAreInclusive) {
    EXPECT_EQ(distributionStatus(30, {}), "sem_referencia");
    EXPECT_EQ(distributionStatus(30, {30, 40}), "adequado");
    EXPECT_EQ(distributionStatus(40, {30, 40}), "adequado");
    EXPECT_EQ(distributionStatus(29.9, {30, std::nullopt}), "abaixo");
    EXPECT_EQ(distributionStatus(40.1, {std::nullopt, 40}), "acima");
}

TEST(RatioProjection, AddsOrRemovesOneFoodAndClampsAtZero) {
    const auto foods = foodMap({food("osso", {{"calcio", 3000}, {"fosforo", 1500}}), food("carne", {{"calcio", 10}, {"fosforo", 200}})});
    const auto c = compose(patient(), menu({{"carne", 100, ""}}), foods);
    const auto rows = ratioProjection(c, foods.at("osso"), 10);
    // Guards the rows[0] accesses below.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].key, "calcio_fosforo");
    EXPECT_DOUBLE_EQ(*rows[0].before, 10.0 / 200);
    // 10 g of osso adds 300 calcium and 150 phosphorus to the menu's 10 and 200, giving 310 / 350.
    EXPECT_DOUBLE_EQ(*rows[0].after, 310.0 / 350);

    // A negative weight removes food. Taking away 1000 g from a 100 g menu would leave negative
    // totals, so they stop at 0; the row is still returned, with no "after" value because the
    // divisor is gone.
    const auto removed = ratioProjection(c, foods.at("carne"), -1000);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_FALSE(removed[0].after);  // phosphorus fell to 0
    EXPECT_THROW(ratioProjection(c, foods.at("carne"), INFINITY), CalculationInputError);
}

TEST(MineralMatter, FromTheRecordOrByDifference) {
    const auto fromRecord = food("a", {{"materia_mineral", 2}});
    const auto byDifference = food("b", {{"umidade", 70}, {"proteina", 20}, {"gordura_total", 5}, {"carboidrato", 3}});
    const auto negative = food("c", {{"umidade", 70}, {"proteina", 20}, {"gordura_total", 12}});
    const auto unknown = food("d", {{"proteina", 20}});
    // The items hold pointers to the nutrient maps, so the foods are named locals that outlive the
    // call. By difference, b has 100 − 70 − 20 − 5 − 3 = 2 %, and c has 100 − 70 − 20 − 12 = −2 %,
    // which counts as 0 and is listed as negative. Food d has no moisture to start from.
    const auto estimate = mineralMatterEstimate({{"a", 100, &fromRecord.per100g},
                                                 {"b", 50, &byDifference.per100g},
                                                 {"c", 10, &negative.per100g},
                                                 {"d", 10, &unknown.per100g},
                                                 {"d", 0, &unknown.per100g}});
    // One food without data does not spoil the estimate; it is named in noData, once even though d
    // appears twice. The result is not ok when no item yields a figure, as in the last check.
    EXPECT_TRUE(estimate.ok);
    EXPECT_DOUBLE_EQ(estimate.grams, 3);  // 2 + 50 × 2 % + 0
    EXPECT_EQ(estimate.negative, std::vector<std::string>{"c"});
    EXPECT_EQ(estimate.noData, std::vector<std::string>{"d"});
    EXPECT_FALSE(mineralMatterEstimate({{"d", 10, &unknown.per100g}}).ok);
}

TEST(CarbohydrateByDifference, NamesWhatIsMissing) {
    const auto ok = carbohydrateByDifference({20, 2, 10, 3, 60.1});
    EXPECT_TRUE(ok.ok);
    EXPECT_DOUBLE_EQ(ok.raw, 4.9);  // rounded to 9 decimals: no 4.899999999999999
    const auto over = carbohydrateByDifference({30, 2, 10, 3, 60});
    // The parts add up to 105, more than 100 g, so the value is held at 0 and the flag records
    // that this happened.
    EXPECT_TRUE(over.negative);
    EXPECT_EQ(over.value, 0);
    // Absent, negative and NaN inputs are all treated as missing, and the names come back in the
    // order of the fields.
    const auto missing = carbohydrateByDifference({20, std::nullopt, -1, NAN, 60});
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.missing, (std::vector<std::string_view>{"ash", "fat", "fiber"}));
}

TEST(Water, NeedAndWhatToOffer) {
    // Implies a default of 60 ml per kg. By energy the defaults are 1.3 ml per kcal for cats and
    // 1.5 for dogs, and an explicit factor replaces them.
    EXPECT_DOUBLE_EQ(waterNeedByWeight(10), 600);
    EXPECT_DOUBLE_EQ(waterNeedByEnergy(400, Species::Gato), 520);
    EXPECT_DOUBLE_EQ(waterNeedByEnergy(400, Species::Cao), 600);
    EXPECT_DOUBLE_EQ(waterNeedByEnergy(400, Species::Cao, 2), 800);
    EXPECT_EQ(waterToOffer(600, 450), 150);
    // Drinking more than the need gives 0, never a negative offer. An unknown need or a negative
    // intake gives no answer at all, which is different from 0.
    EXPECT_EQ(waterToOffer(600, 700), 0);
    EXPECT_EQ(waterToOffer(std::nullopt, 700), std::nullopt);
    EXPECT_EQ(waterToOffer(600, -1), std::nullopt);
    EXPECT_EQ(errorOf([&] { waterNeedByWeight(10, 0); }), "ml por kg deve ser um número maior que zero (recebido: 0).");
}

// The name decides whether a volume makes sense. Case and accents do not matter, but the name must
// begin with the oil word itself: "Oleaginosas" and a flour that mentions oil do not qualify.
// Coconut oil, capsules and powder are excluded too, and so is a weight of 0.
TEST(OilVolume, OnlyForPouredOils) {
    // The expected volumes are written as quotients by 0.92 g per ml because the loop compares
    // doubles exactly.
    struct Case { const char* name; double grams; std::optional<double> ml; };
    const Case cases[] = {
        {"Óleo de soja", 9.2, 9.2 / 0.92},
        {"AZEITE DE OLIVA extra virgem", 4.6, 4.6 / 0.92},
        {"oleo de peixe", 1, 1 / 0.92},
        {"Óleo de coco", 10, std::nullopt},
        {"Óleo de peixe em cápsulas", 10, std::nullopt},
        {"Óleo de salmão caps", 10, std::nullopt},
        {"Óleo de krill softgel", 10, std::nullopt},
        {"Azeite em pó", 10, std::nullopt},
        {"Oleaginosas mistas", 10, std::nullopt},
        {"Farinha de linhaça e óleo", 10, std::nullopt},
        {"Óleo de soja", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(oilVolume(c.name, c.grams), c.ml);
    }
}
