/*
 * Checks how a menu's nutrient totals are judged against a requirement profile and what is then
 * derived from them: status lists, ratios, daily gaps, amino acid targets and urine pH. Data takes
 * one of two routes into the tests: real foods go through compose, or a composition is filled by
 * hand with exact totals. Either way evaluate turns it into checks whose status the later
 * assertions read. The thread through the cases is that a missing value stays apart from a zero.
 * Missing input empties a result, while a present zero is compared like any other number.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/evaluation.hpp"
#include "support.hpp"

using namespace pradelo::engine;
using namespace pradelo::engine::test;

namespace {

// Builds the food map and the menu from one list, so every item's food id can be found in the map.
// The menu and the patient must both carry "p1", because the patient id travels with the
// composition. A repeated food id would keep its first entry in the map, since emplace does not
// overwrite, yet still add a second menu item.
Composition composeMenu(std::initializer_list<std::pair<Food, double>> items) {
    FoodMap foods;
    MenuInput menu{"m1", "p1", {}};
    for (const auto& [f, grams] : items) {
        foods.emplace(f.id, f);
        menu.items.push_back({f.id, grams, ""});
    }
    PatientInput patient;
    patient.id = "p1";
    return compose(patient, menu, foods);
}

// A composition of 1000 kcal, so that the per-1000-kcal values equal the totals.
Composition thousandKcal(std::initializer_list<std::pair<std::string_view, double>> totals) {
    Composition c;
    c.patientId = "p1";
    c.energyKcal = 1000;
    c.totalGrams = 100;
    for (const auto& [code, total] : totals) {
        // Both arrays are set by hand because compose is not run here. A code left out of the list
        // stays empty in both, which evaluate reads as no data and not as 0.
        c.totals[at(code)] = total;
        c.per1000kcal[at(code)] = total;
    }
    return c;
}

RequirementProfile profile(std::vector<RequirementRow> rows) { return {"fediaf", "FEDIAF adulto", std::move(rows)}; }

// Returns a reference into the evaluation's own checks, so the evaluation must outlive it; do not
// pass a temporary and keep the result.
const NutrientCheck& checkOf(const Evaluation& e, std::string_view code) {
    for (const auto& check : e.checks) {
        if (check.code == code) return check;
    }
    // Throwing makes a dropped row fail the test with its code in the message.
    throw std::runtime_error("no check " + std::string(code));
}

// The two foods share no nutrient. Rice has no calcium entry at all, so a menu of rice alone has
// unknown calcium, and adding bone makes it known.
const Food rice = food("arroz", {{"proteina", 2.5}, {"carboidrato", 28}});
const Food bone = food("osso", {{"calcio", 300}});

}  // namespace

TEST(Evaluate, StatusOfEachNutrientAgainstItsBounds) {
    struct Case {
        const char* name;
        NutrientBound bound;
        std::optional<double> total;
        CheckStatus status;
        std::optional<double> percentOfMin;
    };
    // Both bounds are inclusive: 100 and 200 are adequate for 100 to 200, and 200.0001 is above.
    // The share of the minimum is value ÷ min × 100, so 40 against 100 gives 40. It is empty when
    // there is no minimum or the minimum is 0, where the division has no meaning.
    const Case cases[] = {
        {"no food has data", {1250, std::nullopt}, std::nullopt, CheckStatus::SemDado, std::nullopt},
        {"present zero below a min", {1250, std::nullopt}, 0, CheckStatus::Abaixo, 0},
        {"neither bound", {}, 5, CheckStatus::SemReferencia, std::nullopt},
        {"exactly at min", {100, 200}, 100, CheckStatus::Adequado, 100},
        {"exactly at max", {100, 200}, 200, CheckStatus::Adequado, 200},
        {"just above max", {100, 200}, 200.0001, CheckStatus::Acima, 200.0001},
        {"below min", {100, std::nullopt}, 40, CheckStatus::Abaixo, 40},
        {"min zero has no share", {0, 10}, 4, CheckStatus::Adequado, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Composition composition = thousandKcal({});
        // Skipping the assignment for an empty total is what separates the no-data case from the
        // case with a present 0.
        if (c.total) composition.totals[at("calcio")] = composition.per1000kcal[at("calcio")] = *c.total;
        const auto e = evaluate(composition, profile({{"calcio", c.bound}}));
        ASSERT_EQ(e.checks.size(), 1u);
        EXPECT_EQ(e.checks[0].status, c.status);
        EXPECT_EQ(e.checks[0].percentOfMin, c.percentOfMin);
        // The three lists must agree with the status: a nutrient lands in the list of its own
        // status and in no other, and an adequate or unreferenced one lands in none.
        EXPECT_EQ(e.missingData.size(), c.status == CheckStatus::SemDado ? 1u : 0u);
        EXPECT_EQ(e.belowMin.size(), c.status == CheckStatus::Abaixo ? 1u : 0u);
        EXPECT_EQ(e.aboveMax.size(), c.status == CheckStatus::Acima ? 1u : 0u);
    }
}

TEST(Evaluate, CalciumFromARealMenuKeepsNoDataApartFromZero) {
    const RequirementProfile calciumOnly = profile({{"calcio", {1250, std::nullopt}}});
    const auto withoutCalcium = evaluate(composeMenu({{rice, 100}}), calciumOnly);
    EXPECT_EQ(withoutCalcium.checks[0].status, CheckStatus::SemDado);
    EXPECT_EQ(withoutCalcium.missingData, std::vector<std::string_view>{"calcio"});

    // The bone adds 0 mg of calcium, but it does have a calcium value, so the total becomes a
    // known 0. That is compared with the minimum of 1250 and reported as below, where rice alone
    // gave no data.
    const auto boneAtZeroGrams = evaluate(composeMenu({{rice, 100}, {bone, 0}}), calciumOnly);
    EXPECT_EQ(boneAtZeroGrams.checks[0].status, CheckStatus::Abaixo);
    EXPECT_EQ(boneAtZeroGrams.checks[0].valuePer1000kcal, 0);
    EXPECT_EQ(boneAtZeroGrams.belowMin, std::vector<std::string_view>{"calcio"});
}

TEST(Evaluate, KeepsRowOrderAndLetsTheOmegaRowStandForItsAlias) {
    // Both ag_linoleico and omega6_la have rows and totals here, and only the omega6_la check
    // remains, so the same nutrient is not reported twice. The other checks follow the order of
    // the profile, not of the catalog. Calcium has neither a total nor bounds and still gets its
    // check.
    const auto e =
        evaluate(thousandKcal({{"ag_linoleico", 5}, {"omega6_la", 4000}, {"sodio", 1}, {"ag_araquidico", 1}}),
                 profile({{"sodio", {}},
                          {"ag_linoleico", {2.8, std::nullopt}},
                          {"ag_araquidico", {0.1, std::nullopt}},
                          {"omega6_la", {2800, std::nullopt}},
                          {"calcio", {}}}));
    std::vector<std::string_view> codes;
    for (const auto& check : e.checks) codes.push_back(check.code);
    // ag_araquidico stays: the profile has no omega6_aa row.
    EXPECT_EQ(codes, (std::vector<std::string_view>{"sodio", "ag_araquidico", "omega6_la", "calcio"}));
}

TEST(Evaluate, WithoutEnergyEveryPresentNutrientIsZero) {
    // Moisture and sodium bring no energy, so a value per 1000 kcal would divide by zero. The rule
    // is that a nutrient with data then counts as 0: sodium falls below its minimum of 100, and
    // moisture, having no bounds, has no reference instead of no data.
    const auto zeroEnergy = composeMenu({{food("agua", {{"umidade", 100}, {"sodio", 5}}), 100}});
    // The rest of the test means nothing if this menu has energy, so it stops here in that case.
    ASSERT_EQ(zeroEnergy.energyKcal, 0);
    const auto e = evaluate(zeroEnergy, profile({{"sodio", {100, std::nullopt}}, {"umidade", {}}}));
    EXPECT_EQ(checkOf(e, "sodio").valuePer1000kcal, 0);
    EXPECT_EQ(checkOf(e, "sodio").status, CheckStatus::Abaixo);
    EXPECT_EQ(checkOf(e, "umidade").status, CheckStatus::SemReferencia);
}

TEST(Evaluate, RatiosAndUnknownCode) {
    // The profile is empty on purpose: ratios come from the composition alone and need no rows.
    // Calcium to phosphorus is 1300 ÷ 1000 = 1.3 and must appear both in its own field and as the
    // first ratio.
    const auto e =
        evaluate(thousandKcal({{"calcio", 1300}, {"fosforo", 1000}, {"zinco", 20}, {"cobre", 0}}), profile({}));
    EXPECT_DOUBLE_EQ(*e.calciumPhosphorusRatio, 1.3);
    EXPECT_DOUBLE_EQ(*e.ratios[0], 1.3);
    EXPECT_FALSE(e.ratios[2]);  // copper 0
    // One unknown code refuses the whole evaluation, even though the sodium row before it is
    // valid.
    EXPECT_THROW(evaluate(thousandKcal({}), profile({{"sodio", {}}, {"xyz", {}}})), UnknownNutrientError);
}

TEST(Evaluate, PartialDataCodes) {
    const auto chicken = food("frango", {{"proteina", 20}, {"calcio", 10}});
    FoodMap foods{{"frango", chicken}, {"arroz", rice}, {"osso", bone}};
    // Written out by hand because partialDataCodes needs the menu and the foods as well as the
    // composition. Carbohydrate is partial because the chicken lacks it. Protein would be partial
    // too if the bone at 0 g were counted.
    const MenuInput menu{"m1", "p1", {{"frango", 100, ""}, {"arroz", 50, ""}, {"osso", 0, ""}}};
    PatientInput patient;
    patient.id = "p1";
    // Calcium is partial (rice lacks it), protein is complete; the bone at 0 g does not count.
    EXPECT_EQ(partialDataCodes(compose(patient, menu, foods), menu, foods),
              (std::vector<std::string_view>{"carboidrato", "calcio"}));  // catalog order
}

TEST(DailyShortfall, FaltaPassaOrNothing) {
    struct Case {
        const char* name;
        CheckStatus status;
        double value;
        NutrientBound bound;
        double dayKcal;
        std::optional<std::string_view> kind;
        double amount;
    };
    // The gap per 1000 kcal is scaled to the day's energy: (100 − 60) × 2000 ÷ 1000 = 80 missing,
    // and (500 − 400) × 2 = 200 in excess. With no energy in the day, or with no data, there is no
    // result, which differs from a gap of 0.
    const Case cases[] = {
        {"below", CheckStatus::Abaixo, 60, {100, std::nullopt}, 2000, "falta", 80},
        {"above", CheckStatus::Acima, 500, {std::nullopt, 400}, 2000, "passa", 200},
        {"adequate", CheckStatus::Adequado, 150, {100, 200}, 2000, std::nullopt, 0},
        {"no energy", CheckStatus::Abaixo, 60, {100, std::nullopt}, 0, std::nullopt, 0},
        {"no data", CheckStatus::SemDado, 0, {100, std::nullopt}, 2000, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NutrientCheck check;
        check.status = c.status;
        check.valuePer1000kcal = c.value;
        check.min = c.bound.min;
        check.max = c.bound.max;
        const auto result = dailyShortfall(check, c.dayKcal);
        ASSERT_EQ(result.has_value(), c.kind.has_value());
        if (!result) continue;
        EXPECT_EQ(result->kind, *c.kind);
        EXPECT_DOUBLE_EQ(result->amount, c.amount);
    }
}

TEST(RatioTargets, CalciumPhosphorusBySpeciesAndStage) {
    struct Case {
        Species species;
        std::optional<std::string_view> stage;
        double ratio;
        std::string_view status;
    };
    // The upper limit depends on species and stage: 1.55 passes for a puppy and is high for a
    // kitten. The value 2.0000000001 still passes against a limit of 2, so floating-point noise
    // does not change the status, while 2.01 does.
    const Case cases[] = {
        {Species::Cao, "filhote", 1.55, "ok"},        {Species::Gato, "filhote", 1.55, "alta"},
        {Species::Gato, "neonato", 1.5, "ok"},        {Species::Cao, "adulto", 2.0000000001, "ok"},
        {Species::Cao, std::nullopt, 2.01, "alta"},   {Species::Gato, "idoso", 0.99, "baixa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(speciesCode(c.species)) + " " + std::to_string(c.ratio));
        const auto targets = ratioTargets(c.species, c.stage);
        EXPECT_EQ(targets[0].key, "calcio_fosforo");
        EXPECT_EQ(ratioStatus(c.ratio, targets[0]), c.status);
    }
    // Targets are read by position, so their order is part of what callers rely on. The second one
    // has a species-dependent minimum, 3 for cats and 1.5 for dogs.
    EXPECT_EQ(ratioTargets(Species::Gato, std::nullopt)[1].min, 3);
    EXPECT_EQ(ratioTargets(Species::Cao, std::nullopt)[1].min, 1.5);
    EXPECT_TRUE(ratioTargets(Species::Cao, std::nullopt)[3].suggestion);
}

TEST(CalciumPhosphorusCheck, RatioStatusAndCalciumForTheTarget) {
    const auto check = calciumPhosphorusCheck(2600, 1000);
    ASSERT_TRUE(check);
    EXPECT_DOUBLE_EQ(check->ratio, 2.6);
    EXPECT_EQ(check->status, "alta");
    // Phosphorus is kept and calcium is solved for a ratio of 1.3: 1000 × 1.3 = 1300.
    EXPECT_DOUBLE_EQ(check->calciumForTarget, 1300);
    // A zero phosphorus cannot divide, and a negative, absent or NaN amount is no measurement, so
    // none of these gives a check.
    EXPECT_FALSE(calciumPhosphorusCheck(100, 0));
    EXPECT_FALSE(calciumPhosphorusCheck(-1, 100));
    EXPECT_FALSE(calciumPhosphorusCheck(std::nullopt, 100));
    EXPECT_FALSE(calciumPhosphorusCheck(NAN, 100));
}

TEST(ProteinMinimum, BySpecies) {
    // The cat minimum is 25, so 24 is low. For dogs neither 24 nor 23 is low, and a species
    // without a minimum gives no result.
    EXPECT_TRUE(proteinMinimum("gato", 24)->low);
    EXPECT_EQ(proteinMinimum("gato", 24)->min, 25);
    EXPECT_FALSE(proteinMinimum("cao", 24)->low);
    EXPECT_FALSE(proteinMinimum("cao", 23)->low);
    EXPECT_FALSE(proteinMinimum("coelho", 10));
}

TEST(IdealAminoAcids, RaisesEveryAminoAcidToTheOneFurthestAhead) {
    // Leucine at 1200 asks for the most lysine, 1200, and so is the only limiting row. The others
    // are raised to match: lysine needs 1200 − 1000 = 200 more, and methionine plus cystine goes
    // from 640 to 1200 × 0.64 = 768.
    NutrientAmounts dog{};
    const std::pair<std::string_view, double> amounts[] = {{"lisina", 1000},    {"metionina_cistina", 640},
                                                           {"triptofano", 220}, {"arginina", 710},
                                                           {"isoleucina", 570}, {"leucina", 1200},
                                                           {"valina", 750},     {"treonina", 670},
                                                           {"histidina", 290},  {"fenilalanina_tirosina", 1000}};
    for (const auto& [code, amount] : amounts) dog[at(code)] = amount;
    const auto result = idealAminoAcids("cao", dog);
    ASSERT_TRUE(result.missing.empty());
    EXPECT_DOUBLE_EQ(*result.lysineFinal, 1200);
    for (const auto& row : result.rows) EXPECT_EQ(row.limiting, row.code == "leucina") << row.code;
    EXPECT_DOUBLE_EQ(*result.rows[0].supplement, 200);
    EXPECT_DOUBLE_EQ(*result.rows[1].final, 768);

    // A target ahead of every amount drives the final amounts; lysine wins the tie.
    NutrientAmounts targets{};
    targets[at("lisina")] = 1500;
    const auto withTarget = idealAminoAcids("cao", dog, targets);
    EXPECT_DOUBLE_EQ(*withTarget.lysineFinal, 1500);
    EXPECT_TRUE(withTarget.rows[0].limiting);
    // The supplement is counted from the amount present and not from the target: 1500 − 1000 =
    // 500.
    EXPECT_DOUBLE_EQ(*withTarget.rows[0].supplement, 500);
}

TEST(IdealAminoAcids, SumsFromPartsAndMissingAminoAcids) {
    NutrientAmounts cat{};
    cat[at("lisina")] = 1000;
    // The combined amount has no entry of its own, so it is summed from its parts: 600 + 400 =
    // 1000.
    cat[at("metionina")] = 600;
    cat[at("cistina")] = 400;
    cat[at("fenilalanina")] = 500;  // tirosina absent: the sum cannot be made
    const auto result = idealAminoAcids("gato", cat);
    EXPECT_DOUBLE_EQ(*result.rows[1].current, 1000);
    // A single missing amino acid could have been the limiting one, so no final amount or
    // supplement is given, not even for lysine, which is known.
    EXPECT_FALSE(result.lysineFinal);
    EXPECT_FALSE(result.rows[0].final);
    EXPECT_FALSE(result.rows[0].supplement);
    EXPECT_EQ(result.missing,
              (std::vector<std::string_view>{"triptofano", "arginina", "isoleucina", "leucina", "valina", "treonina",
                                             "histidina", "fenilalanina_tirosina"}));
    EXPECT_THROW(idealAminoAcids("coelho", cat), CalculationInputError);
}

TEST(UrinePh, BaseExcessAndPh) {
    // 200 g with 100 g of moisture: 100 g of dry matter, so g/kg DM = mg ÷ 100.
    Composition c = thousandKcal({{"umidade", 100},
                                  {"calcio", 1000},
                                  {"magnesio", 100},
                                  {"sodio", 300},
                                  {"potassio", 1000},
                                  {"fosforo", 800},
                                  {"metionina", 500},
                                  {"cistina", 300},
                                  {"cloro", 200}});
    // These replace the helper's 1000 kcal and 100 g. The three must fit the moisture total, 200 −
    // 100 = 100 g dry. The per-1000-kcal values are left as they were and no longer match the
    // energy.
    c.energyKcal = 500;
    c.totalGrams = 200;
    c.dryMatterGrams = 100;
    const auto result = urinePh("p1", "cao", c);
    EXPECT_EQ(result.status, "ok");
    ASSERT_TRUE(result.chlorideMg);
    // Chloride has two parts, one estimated within the calculation and one taken from the food
    // data. The estimate depends on energy, which is why the case with 0 kcal further down ends
    // without data.
    EXPECT_DOUBLE_EQ(result.chlorideMg->intrinsic, 500);
    EXPECT_DOUBLE_EQ(result.chlorideMg->registered, 200);
    EXPECT_NEAR(*result.eb, 136.1, 1e-9);
    // With a base excess of 136.1 this is 6.269 + 0.48996 − 0.05557, about 6.70.
    EXPECT_NEAR(*result.ph, 6.269 + 0.0036 * 136.1 - 0.000003 * 136.1 * 136.1, 1e-12);

    struct Case {
        const char* name;
        const char* species;
        double energy;
        bool moisture;
        std::string_view status;
    };
    const Case cases[] = {
        {"another species", "coelho", 500, true, "sem_formula"},
        {"no moisture", "gato", 500, false, "sem_umidade"},
        {"no energy: chloride unknown", "gato", 0, true, "sem_dado"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case changes a fresh copy, so a removed moisture or energy does not carry over to
        // the next one.
        Composition variant = c;
        variant.energyKcal = k.energy;
        if (!k.moisture) variant.totals[at("umidade")].reset();
        EXPECT_EQ(urinePh("p1", k.species, variant).status, k.status);
    }
    // The composition belongs to p1, and using it for another patient is refused.
    EXPECT_THROW(urinePh("p2", "cao", c), CalculationInputError);
}
