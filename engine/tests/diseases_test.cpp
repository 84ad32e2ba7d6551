/*
 * Checks the built-in disease profiles and how they alter a nutrient requirement profile.
 * applyDiseases gathers the targets of the chosen diseases, merges them with the ordinary bounds
 * and lists the result as changes, but writes into the profile just those whose nutrient codes the
 * caller accepted. The adjusted profile then goes to evaluate like an ordinary one. The remaining
 * tests cover the label for values between the old and the raised minimum, and the suggested
 * energy distribution.
 */
#include <set>

#include <gtest/gtest.h>

#include "pradelo/engine/diseases.hpp"
#include "pradelo/engine/errors.hpp"

using namespace pradelo::engine;

namespace {

using Codes = std::vector<std::string>;

constexpr auto none = std::nullopt;

RequirementProfile fediaf(std::vector<RequirementRow> rows) { return {"fediaf", "FEDIAF adulto", std::move(rows)}; }

// Returns a reference into applied, so applied must be a named variable that outlives the result;
// a temporary would leave it dangling. A missing code throws, which the test framework reports as
// a failure.
const DiseaseChange& changeOf(const AppliedDiseases& applied, std::string_view code) {
    for (const auto& change : applied.changes) {
        if (change.code == code) return change;
    }
    throw std::runtime_error("no change " + std::string(code));
}

}  // namespace

TEST(DiseaseProfiles, BuiltInList) {
    const auto all = diseaseProfiles();
    // ASSERT because fixed positions up to 55 are read next. Those positions pin the list's order,
    // so inserting a profile in the middle breaks this test; the per-species counts add up to the
    // same 56.
    ASSERT_EQ(all.size(), 56u);
    EXPECT_EQ(all[0].code, "cao_cardio_leve");
    EXPECT_EQ(all[29].code, "gato_estruvita");
    EXPECT_EQ(all[30].code, "cao_alergia");
    EXPECT_EQ(all[55].code, "gato_glandula_adanal");
    EXPECT_EQ(diseaseProfiles("cao").size(), 32u);
    EXPECT_EQ(diseaseProfiles("gato").size(), 24u);

    std::set<std::string> codes;
    for (const auto& profile : all) {
        SCOPED_TRACE(profile.code);
        // insert reports false for a code already seen, so this catches duplicates.
        EXPECT_TRUE(codes.insert(profile.code).second);
        // rfind with position 0 is a prefix test: the code must start with the species and an
        // underscore, such as "cao_".
        EXPECT_EQ(profile.code.rfind(std::string(profile.species) + "_", 0), 0u);
        // A profile is either registry-only, with a note and no distribution, or has a
        // distribution and no note. Adding one that mixes the two fails here.
        EXPECT_EQ(profile.registryOnly, !profile.distribution.has_value());
        EXPECT_EQ(profile.registryOnly, !profile.note.empty());
        for (const auto& target : profile.targets) {
            SCOPED_TRACE(target.code);
            EXPECT_NE(findNutrient(target.code), nullptr);
            // A target needs at least one bound, and when it has both they may be equal but not
            // crossed.
            EXPECT_TRUE(target.min || target.max);
            if (target.min && target.max) {
                EXPECT_LE(*target.min, *target.max);
            }
            EXPECT_FALSE(target.note.empty());
        }
    }
    EXPECT_EQ(diseaseProfile("gato_otite")->shortName, "Otite");
    // An existing profile may have no targets, whereas an unknown code gives a null pointer.
    EXPECT_EQ(diseaseProfile("cao_shunt")->targets.size(), 0u);
    EXPECT_EQ(diseaseProfile("cao_xyz"), nullptr);
}

TEST(ApplyDiseases, CombinesTargetsIntoTheBounds) {
    struct Case {
        const char* name;
        Codes diseases;
        std::vector<RequirementRow> rows;
        std::string_view code;
        NutrientBound to;
        bool conflict;
    };
    // Across diseases the largest minimum and the smallest maximum win. For sodium,
    // cao_cardio_leve brings a minimum of 500, cao_drc_1 one of 240, and cao_cardio_grave a
    // maximum of 250. Mild heart disease with kidney disease therefore gives 500 as minimum,
    // severe gives 240 to 250, and mild with severe gives 500 over 250, a conflict. An ordinary
    // bound that contradicts a disease bound is dropped without counting as a conflict.
    const Case cases[] = {
        {"kidney disease lowers the minimum",
         {"cao_drc_34"},
         {{"fosforo", {1000, none}}},
         "fosforo",
         {350, 600},
         false},
        {"largest min, smallest max", {"cao_cardio_leve", "cao_drc_1"}, {}, "sodio", {500, 500}, false},
        {"severe heart and kidney", {"cao_cardio_grave", "cao_drc_1"}, {}, "sodio", {240, 250}, false},
        {"profile min above the disease max is dropped",
         {"cao_cardio_grave"},
         {{"sodio", {300, none}}},
         "sodio",
         {none, 250},
         false},
        {"profile max below the disease min is dropped",
         {"cao_drc_2"},
         {{"potassio", {500, 1000}}},
         "potassio",
         {1500, none},
         false},
        {"two diseases disagree", {"cao_cardio_leve", "cao_cardio_grave"}, {}, "sodio", {500, 250}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string code(c.code);
        // Accepts just the nutrient under test; the diseases may propose other changes, which stay
        // unapplied.
        const auto applied = applyDiseases("p1", "cao", fediaf(c.rows), c.diseases, Codes{code});
        const auto& change = changeOf(applied, c.code);
        EXPECT_EQ(change.to.min, c.to.min);
        EXPECT_EQ(change.to.max, c.to.max);
        EXPECT_TRUE(change.applied);
        // The change list and the profile have to agree. Some cases start with no rows, so this
        // also shows that an accepted change adds a row for a nutrient the profile did not have.
        const auto* row = findRequirement(applied.profile, c.code);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->bound.min, c.to.min);
        EXPECT_EQ(row->bound.max, c.to.max);
        EXPECT_EQ(applied.conflicts.size(), c.conflict ? 1u : 0u);
    }
}

TEST(ApplyDiseases, AcceptedChangesRenameTheProfileAndTheEvaluationFollows) {
    const RequirementProfile ordinary = fediaf({{"fosforo", {1000, none}}, {"proteina", {45, none}}});
    const auto applied = applyDiseases("p1", "cao", ordinary, Codes{"cao_drc_34"}, Codes{"fosforo"});
    EXPECT_EQ(applied.profile.id, "fediaf");
    // The id stays the same while the name gains the disease's short name, so an adjusted profile
    // can be recognised by its name.
    EXPECT_EQ(applied.profile.name, "FEDIAF adulto · IRIS 3–4");
    const auto& phosphorus = changeOf(applied, "fosforo");
    EXPECT_EQ(phosphorus.from.min, 1000);
    EXPECT_EQ(phosphorus.by, std::vector<std::string_view>{"IRIS 3–4"});
    // The disease also proposes a sodium change, but just phosphorus was accepted: the proposal is
    // listed, yet no sodium row appears in the profile.
    EXPECT_FALSE(changeOf(applied, "sodio").applied);
    EXPECT_FALSE(findRequirement(applied.profile, "sodio"));

    Composition menu;
    menu.patientId = "p1";
    menu.energyKcal = 1000;
    // With 1000 kcal the total and the per-1000 kcal value are the same number, so one assignment
    // sets both consistently. The value 500 is below the ordinary minimum of 1000 but inside the
    // adjusted 350 to 600.
    menu.totals[lookupNutrient("fosforo").index] = menu.per1000kcal[lookupNutrient("fosforo").index] = 500;
    EXPECT_EQ(evaluate(menu, ordinary).checks[0].status, CheckStatus::Abaixo);
    EXPECT_EQ(evaluate(menu, applied.profile).checks[0].status, CheckStatus::Adequado);
}

TEST(ApplyDiseases, SpeciesUnknownCodesAndNothingAccepted) {
    const RequirementProfile ordinary = fediaf({{"sodio", {300, none}}});
    // A dog disease given for a cat is skipped and not reported as unknown; only the code that
    // matches no profile is. The remaining cat disease brings no changes, so accepting sodium has
    // no effect and the name stays as it was.
    const auto cat =
        applyDiseases("p1", "gato", ordinary, Codes{"cao_drc_1", "gato_xyz", "gato_otite"}, Codes{"sodio"});
    EXPECT_TRUE(cat.changes.empty());
    EXPECT_EQ(cat.unknown, Codes{"gato_xyz"});
    EXPECT_EQ(cat.profile.name, ordinary.name);

    // With nothing accepted the profile keeps its name and its minimum of 300, but all nine
    // proposals are still returned with applied false, ready to be offered for acceptance.
    const auto notAccepted = applyDiseases("p1", "cao", ordinary, Codes{"cao_cardio_grave"}, Codes{});
    EXPECT_EQ(notAccepted.profile.name, ordinary.name);
    EXPECT_EQ(notAccepted.profile.per1000kcal[0].bound.min, 300);
    EXPECT_EQ(notAccepted.changes.size(), 9u);
    EXPECT_FALSE(changeOf(notAccepted, "sodio").applied);

    EXPECT_THROW(applyDiseases("", "cao", ordinary, Codes{}, Codes{}), CalculationInputError);
}

// The range includes the ordinary minimum and excludes the raised one: from 1250 up to but not
// including 1500.
TEST(IsOptimizedTarget, BetweenTheOrdinaryAndTheRaisedMinimum) {
    DiseaseChange calcium;
    calcium.from = {1250, none};
    calcium.to = {1500, none};
    EXPECT_TRUE(isOptimizedTarget(1300, calcium));
    EXPECT_TRUE(isOptimizedTarget(1250, calcium));
    EXPECT_FALSE(isOptimizedTarget(1200, calcium));
    EXPECT_FALSE(isOptimizedTarget(1500, calcium));
    DiseaseChange lowered;
    lowered.from = {1000, none};
    lowered.to = {350, 600};
    // 500 lies between 350 and 1000, but the minimum was lowered, not raised, so the label does
    // not apply.
    EXPECT_FALSE(isOptimizedTarget(500, lowered));
    DiseaseChange noOrdinaryMin;
    noOrdinaryMin.to = {1500, none};
    // Without an ordinary minimum the range has no lower end, so the answer is false even though
    // 1300 is below the new minimum.
    EXPECT_FALSE(isOptimizedTarget(1300, noOrdinaryMin));
}

TEST(DistributionSuggestion, FirstDiseaseOfTheSpeciesWithADistribution) {
    // The order of the list decides. cao_alergia has no distribution and gato_dii belongs to the
    // other species, so both are passed over and cao_diabetes supplies the ranges; cao_drc_1 comes
    // too late to matter. The last check repeats the first two codes alone and gets no suggestion.
    const auto diabetes = distributionSuggestion("cao", Codes{"cao_alergia", "gato_dii", "cao_diabetes", "cao_drc_1"});
    ASSERT_TRUE(diabetes);
    EXPECT_EQ(diabetes->proteina.min, 33);
    EXPECT_EQ(diabetes->proteina.max, 35);
    EXPECT_EQ(diabetes->gorduraTotal.min, 32.5);
    EXPECT_EQ(diabetes->carboidrato.max, 33);
    EXPECT_FALSE(distributionSuggestion("cao", Codes{"cao_alergia", "gato_dii"}));
}
