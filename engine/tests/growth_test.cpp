/*
 * Checks the growth curves and the weight estimates that go with them. A curve is found by
 * species, sex and adult class, its nine lines are read at an age, and a weight is placed among
 * them to get a band and a status. The remaining tests cover ideal weight from body score, breed
 * or body fat, and the guard against a weight typed in grams. Refused input is checked by its
 * exact message, so changing that wording breaks these tests.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/growth.hpp"
#include "support.hpp"

using namespace pradelo::engine;
using namespace pradelo::engine::test;

namespace {

// Dereferences the lookup without a check, so the key must name an existing curve.
const GrowthCurve& curve(std::string_view key) { return *findGrowthCurve(key); }

}  // namespace

TEST(GrowthCurves, TwelveCurvesHoldEveryWeekAndTheirAnchors) {
    struct Case { const char* key; int start; int end; double medianStart; double medianEnd; };
    const Case cases[] = {
        {"cao_f_1", 12, 55, 1.26, 2.84}, {"cao_f_2", 12, 60, 2.13, 5.35}, {"cao_f_3", 12, 65, 3.17, 9.07},
        {"cao_f_4", 12, 70, 6.73, 21.84}, {"cao_f_5", 12, 75, 8.48, 28.62}, {"cao_m_1", 12, 55, 1.33, 3.26},
        {"cao_m_2", 12, 60, 2.36, 6.3},  {"cao_m_3", 12, 65, 3.42, 10.79}, {"cao_m_4", 12, 70, 7.8, 26.87},
        {"cao_m_5", 12, 75, 9.23, 33.21}, {"gato_f", 8, 75, 0.92, 3.52},   {"gato_m", 8, 75, 0.89, 4.68},
    };
    ASSERT_EQ(growthCurves().size(), 12u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto& g = curve(c.key);
        EXPECT_TRUE(g.complete);
        EXPECT_EQ(g.startWeek, c.start);
        EXPECT_EQ(g.endWeek, c.end);
        // Both end weeks are included: weeks 12 to 55 make 44 values. This must hold before the
        // loops below, which index every line by the length of the first.
        for (const auto& line : g.kg) ASSERT_EQ(line.size(), static_cast<std::size_t>(c.end - c.start + 1));
        // Index 4 is the middle of the nine lines, the median.
        EXPECT_DOUBLE_EQ(g.kg[4].front(), c.medianStart);
        EXPECT_DOUBLE_EQ(g.kg[4].back(), c.medianEnd);
        for (std::size_t week = 0; week < g.kg[0].size(); ++week) {
            // The lines may never touch or cross, because a band is found by counting the lines a
            // weight has reached.
            for (std::size_t line = 1; line < growthLineCount; ++line) ASSERT_LT(g.kg[line - 1][week], g.kg[line][week]);
        }
    }
    const GrowthLines firstRow{0.56, 0.68, 0.84, 1.02, 1.26, 1.54, 1.91, 2.37, 2.9};
    EXPECT_EQ(*curveValuesAt(curve("cao_f_1"), 12), firstRow);
    // Cats and dogs do not share the same percentile labels: the third line is 10 for cats and 9
    // for dogs.
    EXPECT_EQ(curve("gato_f").percentiles[2], 10);
    EXPECT_EQ(curve("cao_f_1").percentiles[2], 9);
}

TEST(GrowthCurves, CurveLookupAndAdultClass) {
    EXPECT_EQ(curveFor(Species::Cao, "macho", 3)->key, "cao_m_3");
    // An unknown sex falls back to the female curve. A dog without an adult class has no curve,
    // while cats have one per sex and ignore the class.
    EXPECT_EQ(curveFor(Species::Cao, "", 3)->key, "cao_f_3");
    EXPECT_EQ(curveFor(Species::Cao, "macho", std::nullopt), nullptr);
    EXPECT_EQ(curveFor(Species::Gato, "macho", std::nullopt)->key, "gato_m");
    EXPECT_EQ(curveFor(Species::Gato, "femea", 4)->key, "gato_f");

    struct Case { double kg; std::optional<int> adultClass; };
    // A class starts at its lower limit: 6.49 is class 1 and 6.5 is class 2. The last one includes
    // its upper end, so 40 is class 5 and 40.1 has none. Zero, negative and NaN weights have no
    // class either.
    const Case cases[] = {{6.5, 2}, {40, 5}, {40.1, std::nullopt}, {0, std::nullopt}, {-3, std::nullopt},
                          {0.1, 1}, {6.49, 1}, {9, 3}, {15, 4}, {30, 5}, {29.9, 4},
                          {std::nan(""), std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kg);
        EXPECT_EQ(adultClassOf(c.kg), c.adultClass);
    }
}

TEST(GrowthCurves, ValuesInterpolateBetweenWholeWeeks) {
    const auto& g = curve("cao_f_1");
    const auto halfWay = *curveValuesAt(g, 12.5);
    for (std::size_t line = 0; line < growthLineCount; ++line) {
        EXPECT_DOUBLE_EQ(halfWay[line], g.kg[line][0] + (g.kg[line][1] - g.kg[line][0]) * 0.5);
    }
    // The last week has no following row to interpolate with, so it must answer its own row
    // without reading past the end.
    const auto last = *curveValuesAt(g, 55);
    for (std::size_t line = 0; line < growthLineCount; ++line) EXPECT_DOUBLE_EQ(last[line], g.kg[line].back());
    EXPECT_FALSE(curveValuesAt(g, 56));
    EXPECT_FALSE(curveValuesAt(g, 11.9));
    EXPECT_FALSE(curveValuesAt(g, std::nan("")));

    GrowthCurve oneWeek = g;  // a curve of a single week answers its only row
    oneWeek.endWeek = oneWeek.startWeek;
    // The lines are cut along with the end week, to keep the length in step with the week range.
    for (auto& line : oneWeek.kg) line.resize(1);
    EXPECT_DOUBLE_EQ((*curveValuesAt(oneWeek, 12))[4], 1.26);
}

TEST(GrowthCurves, PlacesWeightsByBandAndStatus) {
    const auto& g = curve("cao_f_1");
    const GrowthLines at12 = curveValuesAt(g, 12).value();
    struct Case { double weight; int band; const char* status; std::optional<double> below; std::optional<double> above; };
    // The band counts the lines at or below the weight, so 0.5 under the first line of 0.56 is
    // band 0, and 3.0 over the last of 2.9 is band 9. Those two have no neighbour on one side.
    // Band alone does not settle the status: exactly on the 98 line is healthy, while 2.5 in the
    // same band 8 is excess.
    const Case cases[] = {
        {0.5, 0, "muito_abaixo", std::nullopt, 0.4},
        {at12[1], 2, "saudavel", 2, 9},  // on the 2nd-percentile line
        {1.26, 5, "saudavel", 50, 75},
        {at12[7], 8, "saudavel", 98, 99.6},
        {2.5, 8, "excesso", 98, 99.6},
        {3.0, 9, "excesso", 99.6, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weight);
        const auto placed = placeWeights("p1", g, {{12, c.weight}});
        const auto& point = placed.points.at(0);
        EXPECT_EQ(point.band, c.band);
        EXPECT_EQ(point.status, c.status);
        EXPECT_EQ(point.below, c.below);
        EXPECT_EQ(point.above, c.above);
        EXPECT_EQ(placed.linesCrossed, 0);
    }
    // Week 56 is one past the end of this curve. The point is kept and marked, but it has no band.
    const auto outside = placeWeights("p1", g, {{56, 3}}).points.at(0);
    EXPECT_EQ(outside.status, "fora_da_curva");
    EXPECT_FALSE(outside.band);
}

TEST(GrowthCurves, LinesCrossedCountsFromFirstToLastPointOnTheCurve) {
    const auto& g = curve("cao_f_1");
    const double band4 = 1.1, band5 = 1.3, band6 = 1.6;  // at week 12
    // Given out of order, with the points at weeks 10 and 60 off the curve; those must not count
    // in the crossing. Sorting has to be stable, since three weights share week 12 and the first
    // and last of them decide the result.
    const auto placed = placeWeights("p1", g, {{12, band6}, {10, 0.4}, {12, band4}, {12, band5}, {60, 9}});
    EXPECT_EQ(placed.points.front().ageWeeks, 10);  // sorted by age
    EXPECT_EQ(placed.linesCrossed, 5 - 6);  // equal ages keep their order: first band 6, last band 5
    const auto rising = placeWeights("p1", g, {{12, band4}, {12.2, band5}, {12.4, band6}});
    // Only the end points matter: band 6 − band 4 = 2. A falling weight gives a negative number,
    // as the −1 above shows.
    EXPECT_EQ(rising.linesCrossed, 2);
    // With one point left on the curve there is nothing to compare, so the count is 0.
    EXPECT_EQ(placeWeights("p1", g, {{12, band4}, {80, 1}}).linesCrossed, 0);

    EXPECT_EQ(errorOf([&] { placeWeights("", g, {}); }), "Informe o paciente.");
    EXPECT_EQ(errorOf([&] { placeWeights("p1", g, {{12, 0}}); }), "Peso inválido na curva de crescimento.");
}

TEST(BodyScore, IdealWeightFromTheScoreTable) {
    struct Case { double kg; double score; double ideal; const char* source; };
    // The table gives a percentage of the current weight: 20 × (1 − 0.375) = 12.5 and 10 × 1.33 =
    // 13.3. The source text uses a decimal comma and the true minus sign U+2212, so a plain hyphen
    // would not match.
    const Case cases[] = {
        {20, 8, 12.5, "ECC 8/9: \u221237,5% sobre o peso atual (tabela do Prof. Velmo)"},
        {20, 5, 20, "ECC 5/9: peso adequado"},
        {10, 1, 13.3, "ECC 1/9: +33% sobre o peso atual (tabela do Prof. Velmo)"},
        {10, 9, 5.5, "ECC 9/9: \u221245% sobre o peso atual (tabela do Prof. Velmo)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto r = idealWeightFromScore(c.kg, c.score);
        EXPECT_NEAR(r.idealKg, c.ideal, 1e-9);
        EXPECT_EQ(r.source, c.source);
    }
    EXPECT_EQ(errorOf([] { idealWeightFromScore(20, 10); }), "O escore corporal vai de 1 a 9 (recebido: 10).");
    // A half score lies within 1 to 9 and is still refused, because the table has whole scores
    // only.
    EXPECT_EQ(errorOf([] { idealWeightFromScore(20, 4.5); }), "O escore corporal vai de 1 a 9 (recebido: 4.5).");
    EXPECT_EQ(errorOf([] { idealWeightFromScore(0, 5); }), "Peso atual deve ser maior que zero (recebido: 0).");
}

TEST(BreedWeight, PicksTheSexOrTheRange) {
    struct Case { Breed breed; const char* sex; std::optional<double> kg; const char* source; bool range; };
    // With no sex given, the result is the middle of the two weights, (10 + 12) ÷ 2 = 11, and the
    // range is kept. A weight of 0 counts as absent: the other sex's weight is used, and the
    // source then no longer names a sex. With neither weight there is no result.
    const Case cases[] = {
        {{"Beagle", 10, 12}, "femea", 10, "Beagle, fêmea adulta", false},
        {{"Beagle", 10, 12}, "macho", 12, "Beagle, macho adulto", false},
        {{"Beagle", 10, 12}, "", 11, "Beagle, adulto (fêmea a macho)", true},
        {{"Beagle", 0, 12}, "femea", 12, "Beagle, adulto", false},
        {{"Beagle", std::nullopt, 0}, "macho", std::nullopt, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto r = adultWeightFromBreed(c.breed, c.sex);
        ASSERT_EQ(r.has_value(), c.kg.has_value());
        if (!r) continue;
        EXPECT_EQ(r->idealKg, *c.kg);
        EXPECT_EQ(r->source, c.source);
        EXPECT_EQ(r->rangeKg.has_value(), c.range);
    }
}

TEST(PlausibleWeight, ReadsTypedGrams) {
    struct Case { const char* species; double kg; bool implausible; std::optional<double> grams; };
    // The limits, 20 kg for cats and 120 kg for dogs, still pass. Above them the number is tried
    // as grams: 4300 becomes 4.3 kg. No suggestion is made when that is implausible too, as with
    // 21 g for a cat or 200000 g = 200 kg for a dog. A species without a limit is never flagged.
    const Case cases[] = {
        {"gato", 4300, true, 4.3}, {"gato", 21, true, std::nullopt}, {"cao", 130, true, 0.13},
        {"gato", 20, false, std::nullopt}, {"cao", 120, false, std::nullopt}, {"cao", 200000, true, std::nullopt},
        {"coelho", 500, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kg);
        const auto r = plausibleWeight(c.species, c.kg);
        ASSERT_EQ(r.has_value(), c.implausible);
        if (r) {
            EXPECT_EQ(r->asGramsKg, c.grams);
        }
    }
}

TEST(BodyFat, FormulasAndRefusals) {
    const auto female = bodyFat({"p1", Species::Cao, "femea", 20, 40, std::nullopt});
    // −1.4 × 20 + 0.77 × 40 + 4 = 6.8. The order matters in the input: leg length first, then
    // pelvic and chest circumference.
    EXPECT_NEAR(female.bodyFatPct, 6.8, 1e-9);
    EXPECT_EQ(female.formula, "Cão fêmea: \u22121,4 × MP + 0,77 × CP + 4");
    EXPECT_NEAR(bodyFat({"p1", Species::Cao, "macho", 20, 40, std::nullopt}).bodyFatPct, 8.2, 1e-9);
    const auto cat = bodyFat({"p1", Species::Gato, "", 12, std::nullopt, 35});
    // The cat formula uses the leg length of 12 twice and gives about 29.0. It needs no sex,
    // unlike the dog formulas.
    EXPECT_NEAR(cat.bodyFatPct, ((35 / 0.7062) - 12) / 0.9156 - 12, 1e-12);

    struct Case { BodyMeasurements m; const char* message; };
    // A measurement of 0 is treated as missing. The last two cases have valid inputs but
    // impossible results: −42 + 30.8 + 4 = −7.2 and −14 + 92.4 + 4 = 82.4.
    const Case cases[] = {
        {{"p1", Species::Cao, "femea", std::nullopt, 40, std::nullopt},
         "Informe a medida do calcâneo ao ligamento patelar (cm)."},
        {{"p1", Species::Cao, "femea", 20, 0, std::nullopt}, "Informe a circunferência pélvica (cm)."},
        {{"p1", Species::Gato, "", 12, std::nullopt, std::nullopt}, "Informe a circunferência torácica (cm)."},
        {{"p1", Species::Cao, "", 20, 40, std::nullopt},
         "Para cães, a fórmula depende do sexo. Informe o sexo do paciente."},
        {{"p1", Species::Cao, "femea", 30, 40, std::nullopt},
         "O resultado (-7.2%) está fora do possível. Confira as medidas."},
        {{"p1", Species::Cao, "femea", 10, 120, std::nullopt},
         "O resultado (82.4%) está fora do possível. Confira as medidas."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(errorOf([&] { bodyFat(c.m); }), c.message);
    }
}

TEST(BodyFat, TargetWeightAndClasses) {
    // Lean mass is held constant: 30 × 0.6 = 18 kg, and 18 ÷ 0.8 = 22.5 kg, so the default target
    // is 20% fat.
    EXPECT_NEAR(weightAtTargetFat(30, 40), 22.5, 1e-12);
    EXPECT_NEAR(weightAtTargetFat(30, 40, 30), 30 * 0.6 / 0.7, 1e-12);
    EXPECT_EQ(errorOf([] { weightAtTargetFat(0, 40); }), "Peso atual deve ser maior que zero.");
    EXPECT_EQ(errorOf([] { weightAtTargetFat(30, 100); }), "Percentual de gordura inválido.");
    EXPECT_EQ(errorOf([] { weightAtTargetFat(30, 40, -1); }), "Gordura alvo inválida.");

    struct Case { double pct; const char* fatClass; };
    // A class begins at its lower limit, so 15, 25 and 35 belong to the higher class.
    const Case cases[] = {{0, "abaixo"}, {14.9, "abaixo"}, {15, "ideal"}, {24.9, "ideal"},
                          {25, "acima"}, {34.9, "acima"}, {35, "obeso"}, {80, "obeso"}};
    for (const auto& c : cases) EXPECT_EQ(fatClass(c.pct), c.fatClass) << c.pct;
    EXPECT_EQ(errorOf([] { fatClass(-1); }), "Percentual de gordura inválido.");
    EXPECT_EQ(errorOf([] { fatClass(std::numeric_limits<double>::infinity()); }), "Percentual de gordura inválido.");
}
