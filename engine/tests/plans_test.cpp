/*
 * Pins down the arithmetic and the refusals of feeding plans: daily amounts per menu, the averaged
 * day, the rotation calendar, the shopping list and the guide given to the owner. The tests are
 * independent and share two small menu builders. In the last test the stages are chained, with the
 * built plan data passed on to the guide, so a change in its rounding shows up in both. Refusals
 * are compared by their complete message, which means that rewording one breaks a test here.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/plans.hpp"
#include "support.hpp"

using namespace pradelo::engine;
using namespace pradelo::engine::test;

namespace {

// Builds a valid menu of patient p1 with two meals a day; tests then spoil one field. The fields
// are filled by position, so reordering PlanMenuInput changes what these values mean.
PlanMenuInput menu(std::string id, double kcal, double grams) {
    return PlanMenuInput{std::move(id), "p1", kcal, grams, 2, std::nullopt, std::nullopt, std::nullopt};
}

// Takes the menu by value, so the caller's menu keeps its own share and can be reused.
PlanMenuInput withShare(PlanMenuInput m, double share) {
    m.sharePct = share;
    return m;
}

}  // namespace

TEST(PlanDailyAmounts, ChoiceScalesToTheDailyEnergyOrKeepsTheFixedPortion) {
    // The scale is 1000 / 800 = 1.25, so 400 g become 500 g a day, or 250 g in each of the two
    // meals.
    const auto scaled = planDailyAmounts("p1", "escolha", 1000, {menu("m1", 800, 400)});
    EXPECT_DOUBLE_EQ(scaled.menus[0].scale, 1.25);
    EXPECT_DOUBLE_EQ(scaled.menus[0].gramsPerDay, 500);
    EXPECT_DOUBLE_EQ(scaled.menus[0].kcalPerDay, 1000);
    EXPECT_DOUBLE_EQ(scaled.menus[0].gramsPerMeal, 250);

    auto fixed = menu("m1", 800, 400);
    fixed.fixedGramsPerDay = 300;
    // A fixed portion takes precedence over the daily energy: 300 of 400 g is a scale of 0.75,
    // which gives 600 of the menu's 800 kcal and not the requested 1000.
    const auto portion = planDailyAmounts("p1", "escolha", 1000, {fixed});
    EXPECT_DOUBLE_EQ(portion.menus[0].gramsPerDay, 300);
    EXPECT_DOUBLE_EQ(portion.menus[0].kcalPerDay, 600);
    EXPECT_DOUBLE_EQ(portion.menus[0].scale, 0.75);

    // Each share is a part of the daily energy. For m2, 40% of 1000 is 400 kcal, a scale of 0.8 on
    // its 500 kcal, hence 200 g out of 250.
    const auto combined = planDailyAmounts("p1", "combinado", 1000, {withShare(fixed, 60), withShare(menu("m2", 500, 250), 40)});
    EXPECT_DOUBLE_EQ(combined.menus[0].kcalPerDay, 600);  // the fixed portion does not apply when combined
    EXPECT_DOUBLE_EQ(combined.menus[1].gramsPerDay, 200);
}

// Each row departs from a valid plan in one respect, so its message can be tied to a single rule.
TEST(PlanDailyAmounts, RefusesBadPlans) {
    auto noMeals = menu("m1", 800, 400);
    noMeals.mealsPerDay = 1.5;
    auto other = menu("m1", 800, 400);
    other.patientId = "p2";
    struct Case { const char* mode; double kcal; std::vector<PlanMenuInput> menus; const char* message; };
    const Case cases[] = {
        {"escolha", 0, {menu("m1", 800, 400)}, "A energia diária do plano deve ser maior que zero."},
        {"escolha", 1000, {}, "O plano precisa de pelo menos um cardápio."},
        {"escolha", 1000, {menu("m1", 0, 400)}, "O cardápio m1 não tem energia."},
        {"escolha", 1000, {noMeals}, "Número de refeições inválido."},
        {"escolha", 1000, {other}, "Cardápio do paciente p2 usado no cálculo do paciente p1"},
        {"combinado", 1000, {withShare(menu("m1", 800, 400), 60), menu("m2", 800, 400)},
         "No plano combinado, cada cardápio precisa de uma parte maior que zero."},
        {"combinado", 1000, {withShare(menu("m1", 800, 400), 60), withShare(menu("m2", 800, 400), 39)},
         "As partes do plano combinado precisam somar 100% (soma atual: 99.0%)."},
        {"misto", 1000, {menu("m1", 800, 400)}, "Modo do plano inválido: misto."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(errorOf([&] { planDailyAmounts("p1", c.mode, c.kcal, c.menus); }), c.message);
    }
    // Shares need not add up to exactly 100: 60 + 40.4 passes, while the 99 in the table above is
    // refused.
    EXPECT_NO_THROW(planDailyAmounts("p1", "combinado", 1000,
                                     {withShare(menu("m1", 800, 400), 60), withShare(menu("m2", 800, 400), 40.4)}));
}

// Averaging multiplies each item by its menu's scale and by a weight. When choosing between menus
// the weight is the menu's part of the days, 5/7 and 2/7 for 5 and 2 days. If either menu lacks
// its days, both fall back to equal weights. Combined menus are eaten together, so each counts in
// full and the days are ignored.
TEST(PlanAverageDay, WeighsMenusByDaysOrEvenly) {
    const PlanMenuItems items{{"m1", {{"arroz", 100, ""}, {"agua", 0, ""}}}, {"m2", {{"arroz", 70, ""}}}};
    struct Case { const char* mode; std::optional<double> days1; std::optional<double> days2; double w1; double w2; };
    const Case cases[] = {
        {"escolha", 5, 2, 5.0 / 7, 2.0 / 7},
        {"escolha", std::nullopt, std::nullopt, 0.5, 0.5},
        {"escolha", 5, std::nullopt, 0.5, 0.5},
        {"combinado", 5, 2, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The 2 and the 1 are the scales of the menus. For 5 and 2 days, rice becomes 100 × 2 ×
        // 5/7 ≈ 142.86 g from m1 and 70 × 1 × 2/7 = 20 g from m2.
        const PlanDailyAmounts amounts{"p1", c.mode, 1000, {{"m1", c.days1, 0, 2, 0, 0}, {"m2", c.days2, 0, 1, 0, 0}}};
        const auto day = planAverageDay("plano", amounts, items);
        EXPECT_EQ(day.patientId, "p1");
        ASSERT_EQ(day.items.size(), 2u);  // the item without grams is left out; the same food twice stays twice
        EXPECT_DOUBLE_EQ(day.items[0].grams, 100 * 2 * c.w1);
        EXPECT_DOUBLE_EQ(day.items[1].grams, 70 * 1 * c.w2);
    }
    // m3 has amounts but no entry in the items map, and this must be an error; skipping it would
    // quietly shrink the average day.
    const PlanDailyAmounts missing{"p1", "escolha", 1000, {{"m3", std::nullopt, 0, 1, 0, 0}}};
    EXPECT_EQ(errorOf([&] { planAverageDay("plano", missing, items); }), "O cardápio m3 não foi carregado.");
}

TEST(RotationCalendar, StepsAndDates) {
    // Three menus of 7 days make a cycle of 21.
    const auto weekly = rotationCalendar("p1", 3, 7, std::nullopt, "2026-03-01");
    EXPECT_EQ(weekly.cycleDays, 21);
    EXPECT_EQ(weekly.rotationDays, 7);
    struct Step { int from; int to; const char* fromDate; const char* toDate; };
    const Step expected[] = {{1, 7, "2026-03-01", "2026-03-07"}, {8, 14, "2026-03-08", "2026-03-14"},
                             {15, 21, "2026-03-15", "2026-03-21"}};
    ASSERT_EQ(weekly.steps.size(), 3u);
    // Menu indexes count from zero while days count from one, and both ends of a step are
    // included, so each step starts the day after the previous one ends.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(weekly.steps[i].menuIndex, i);
        EXPECT_EQ(weekly.steps[i].fromDay, expected[i].from);
        EXPECT_EQ(weekly.steps[i].toDay, expected[i].to);
        EXPECT_EQ(weekly.steps[i].fromDate, expected[i].fromDate);
        EXPECT_EQ(weekly.steps[i].toDate, expected[i].toDate);
    }
    // Here each menu has its own number of days, so there is no single rotation period and the
    // cycle is 3 + 31 = 34. The start date crosses a leap day: three days from 27 February 2024
    // end on the 29th, and the next menu starts on 1 March.
    const auto byList = rotationCalendar("p1", 2, std::nullopt, std::vector<double>{3, 31}, "2024-02-27");
    EXPECT_EQ(byList.rotationDays, std::nullopt);
    EXPECT_EQ(byList.cycleDays, 34);
    EXPECT_EQ(byList.steps[0].toDate, "2024-02-29");
    EXPECT_EQ(byList.steps[1].fromDate, "2024-03-01");
    EXPECT_EQ(byList.steps[1].toDate, "2024-03-31");
    // Without a start date the steps are still built, but carry no dates.
    EXPECT_EQ(rotationCalendar("p1", 1, 30, std::nullopt, std::nullopt).steps[0].fromDate, std::nullopt);
}

TEST(RotationCalendar, Refusals) {
    using Days = std::optional<std::vector<double>>;
    // The count and the period are doubles so that a fraction such as 2.5 reaches the function and
    // is refused there, instead of being cut off by a conversion.
    struct Case { const char* patient; double count; std::optional<double> period; Days days; const char* start; const char* message; };
    // The rows sit just outside the limits: 0 and 51 menus, 0 and 32 days. The last date is well
    // formed but does not exist in the calendar, so checking the pattern alone is not enough.
    const Case cases[] = {
        {"", 3, 7, std::nullopt, nullptr, "Revezamento sem paciente."},
        {"p1", 0, 7, std::nullopt, nullptr, "Número de cardápios inválido: 0."},
        {"p1", 51, 7, std::nullopt, nullptr, "Número de cardápios inválido: 51."},
        {"p1", 2.5, 7, std::nullopt, nullptr, "Número de cardápios inválido: 2.5."},
        {"p1", 3, 6, std::nullopt, nullptr, "Período de troca inválido: 6."},
        {"p1", 2, std::nullopt, std::vector<double>{3}, nullptr, "Informe os dias de cada cardápio do plano."},
        {"p1", 2, std::nullopt, std::vector<double>{3, 0}, nullptr, "Dias do cardápio inválidos: 0 (de 1 a 31)."},
        {"p1", 2, std::nullopt, std::vector<double>{3, 32}, nullptr, "Dias do cardápio inválidos: 32 (de 1 a 31)."},
        {"p1", 3, 7, std::nullopt, "01/03/2026", "Data de início inválida: 01/03/2026."},
        {"p1", 3, 7, std::nullopt, "2026-02-30", "Data de início inválida: 2026-02-30."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A null pointer means no start date. It has to be tested first, because building a
        // std::string from null is undefined.
        const auto start = c.start ? std::optional<std::string>(c.start) : std::nullopt;
        EXPECT_EQ(errorOf([&] { rotationCalendar(c.patient, c.count, c.period, c.days, start); }), c.message);
    }
}

// The list goes from ready food to raw food to what must be bought. The cooking factor divides,
// the correction factor multiplies, and a correction below 1 is ignored so that it cannot reduce
// the purchase.
TEST(ShoppingList, CookingFactorsAndMergedLines) {
    struct Case { const char* name; std::optional<double> fc; double buy; bool corrected; };
    const Case cases[] = {{"no correction", std::nullopt, 280, false}, {"correction 1.1", 1.1, 308, true},
                          {"correction below 1 ignored", 0.9, 280, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 100 g a day for 7 days is 700 g ready; 700 / 2.5 = 280 g raw; with a correction of 1.1
        // that is 308 g to buy.
        const auto list = shoppingList("p1", {{"arroz", "Arroz cozido", 100}}, {{"arroz", {2.5, c.fc, true}}}, 7);
        const auto& row = list.rows.at(0);
        EXPECT_EQ(row.status, "com_fator");
        EXPECT_EQ(row.readyGrams, 700);
        EXPECT_EQ(row.rawGrams, 280);
        EXPECT_EQ(row.buyGrams, c.buy);
        EXPECT_EQ(row.correctionApplied, c.corrected);
        EXPECT_TRUE(list.allValidated);
    }
    // The two f1 lines merge into one at the first position and under the first name: (50 + 30) ×
    // 2 days = 160 g. For f2, 10.04 × 2 = 20.08 is shown as 20.1, and 20.08 / 2 = 10.04 as 10.
    const auto merged = shoppingList("p1", {{"f1", "Frango", 50}, {"f2", "Cenoura", 10.04}, {"f1", "Outro nome", 30}},
                                     {{"f2", {2, std::nullopt, false}}, {"f1", {0, 1.2, true}}}, 2);
    ASSERT_EQ(merged.rows.size(), 2u);
    EXPECT_EQ(merged.rows[0].name, "Frango");
    EXPECT_EQ(merged.rows[0].readyGrams, 160);
    EXPECT_EQ(merged.rows[0].status, "sem_fator");  // fcy 0 is no factor
    EXPECT_EQ(merged.rows[0].buyGrams, std::nullopt);
    EXPECT_EQ(merged.rows[1].readyGrams, 20.1);
    EXPECT_EQ(merged.rows[1].rawGrams, 10);
    EXPECT_EQ(merged.withoutFactor, 1);
    // The factor of f2 has its last field false, unlike the factors in the table above, where the
    // list counts as validated.
    EXPECT_FALSE(merged.allValidated);

    EXPECT_EQ(errorOf([] { shoppingList("", {}, {}, 7); }), "Lista de compras sem paciente.");
    // The number of days is checked even when the list has no foods.
    EXPECT_EQ(errorOf([] { shoppingList("p1", {}, {}, 366); }), "Número de dias inválido: 366.");
    EXPECT_EQ(errorOf([] { shoppingList("p1", {}, {}, 1.5); }), "Número de dias inválido: 1.5.");
    EXPECT_EQ(errorOf([] { shoppingList("p1", {{"f1", "Frango", -1}}, {}, 7); }),
              "Quantidade inválida para o alimento f1: -1 g.");
}

TEST(PlanData, BuildAndServeToTheOwner) {
    // With no patient or no foods there is simply no plan data; this is an empty result and not an
    // error.
    EXPECT_FALSE(buildPlanData("", 2, {{"f1", "Arroz", "Arroz", "alimento", std::nullopt, 1, false, std::nullopt}}));
    EXPECT_FALSE(buildPlanData("p1", 2, {}));

    // Each item covers a different rule: a group to be derived from the food, a fat, a supplement
    // that arrives with a food group, and a kind that is not kept.
    std::vector<PlanDataItem> items{
        {"f1", "Arroz", "Arroz, branco, cozido", "alimento", std::nullopt, 101.04, false, CookingFactor{2.5, std::nullopt, true}},
        {"f2", "Óleo", "Óleo de soja", "alimento", std::nullopt, 5, false, std::nullopt},
        {"f3", "Vitamina", "Suplemento X", "suplemento", "carnes", 2, true, std::nullopt},
        {"f4", "Petisco", "Petisco", "outro", std::nullopt, 3, false, std::nullopt},
    };
    // 2.4 meals are rounded to 2.
    const auto data = buildPlanData("p1", 2.4, items);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->mealsPerDay, 2);
    // The item came without a group, so it is derived from the food.
    EXPECT_EQ(data->foods[0].group, "carboidratos");
    // The rounded 101 is what gets stored, and later steps start from it: the 707 g below are 101
    // × 7, whereas 101.04 × 7 would be 707.28.
    EXPECT_EQ(data->foods[0].gramsPerDay, 101);
    EXPECT_EQ(data->foods[1].group, "gorduras");
    // A supplement loses the group it came with.
    EXPECT_EQ(data->foods[2].group, std::nullopt);
    EXPECT_EQ(data->foods[3].kind, "alimento");
    // Odd meal counts are brought into the range 1 to 12 here: not-a-number and 0 become 1, and 20
    // becomes 12.
    EXPECT_EQ(buildPlanData("p1", std::nan(""), items)->mealsPerDay, 1);
    EXPECT_EQ(buildPlanData("p1", 20, items)->mealsPerDay, 12);
    EXPECT_EQ(buildPlanData("p1", 0, items)->mealsPerDay, 1);
    // Beyond 80 foods the rest are cut off without an error.
    EXPECT_EQ(buildPlanData("p1", 2, std::vector<PlanDataItem>(90, items[0]))->foods.size(), 80u);

    // Unlike a bad meal count, a quantity that is not a number is refused. The message uses the
    // short name, "Óleo", and not "Óleo de soja".
    auto badGrams = items;
    badGrams[1].gramsPerDay = std::nan("");
    EXPECT_EQ(errorOf([&] { buildPlanData("p1", 2, badGrams); }), "Quantidade inválida para Óleo.");

    const auto guide = ownerServingAndShopping("p1", data, 7);
    ASSERT_EQ(guide.serving.size(), 4u);
    // 101 g over two meals.
    EXPECT_EQ(guide.serving[0].gramsPerMeal, 50.5);
    EXPECT_FALSE(guide.serving[0].addAtServing);
    EXPECT_TRUE(guide.serving[1].addAtServing);     // fat
    EXPECT_TRUE(guide.serving[2].addAtServing);     // supplement
    EXPECT_EQ(guide.serving[2].gramsPerMeal, std::nullopt);  // one meal only
    ASSERT_EQ(guide.shopping.rows.size(), 2u);      // rice and the snack; not the oil, not the supplement
    EXPECT_EQ(guide.shopping.rows[0].readyGrams, 707);
    // 707 / 2.5 = 282.8; the cooking factor travels with the stored plan data.
    EXPECT_EQ(guide.shopping.rows[0].rawGrams, 282.8);

    // Changes are made on copies, since the original data is needed again by the checks below.
    // With one meal a day there is no separate amount per meal.
    auto oneMeal = *data;
    oneMeal.mealsPerDay = 1;
    EXPECT_EQ(ownerServingAndShopping("p1", oneMeal, 1).serving[0].gramsPerMeal, std::nullopt);
    auto bad = *data;
    // The guide refuses a bad meal count, where building the data would have brought it into
    // range.
    bad.mealsPerDay = 13;
    EXPECT_EQ(errorOf([&] { ownerServingAndShopping("p1", bad, 7); }), "Número de refeições inválido: 13.");
    // The patient asking must be the one the data was built for, so one patient's plan cannot be
    // shown as another's.
    EXPECT_EQ(errorOf([&] { ownerServingAndShopping("p2", data, 7); }), "Dados do plano de outro paciente.");
    EXPECT_EQ(errorOf([&] { ownerServingAndShopping("p1", std::nullopt, 7); }), "Dados do plano em formato desconhecido.");
    EXPECT_EQ(errorOf([&] { ownerServingAndShopping("", data, 7); }), "Guia do plano sem paciente.");
    auto negative = *data;
    negative.foods[1].gramsPerDay = -1;
    EXPECT_EQ(errorOf([&] { ownerServingAndShopping("p1", negative, 7); }), "Quantidade inválida para Óleo.");
}
