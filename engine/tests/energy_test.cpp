/*
 * Checks the engine's energy arithmetic for dogs and cats: which rule a patient falls under, the
 * kcal that rule gives, and the exact Portuguese text of its source or refusal. A small fluent
 * builder makes the patient records, and most tests run a table of such records through one engine
 * function, with a trace naming the failing row. Expected energies are written as numbers worked
 * out beforehand and compared within a small tolerance, while texts must match to the character,
 * so rewording a message in the engine breaks these tests. The later tests cover what surrounds
 * that calculation: newborn bands and milk volumes, weaning stages, the obesity reference, and
 * weight loss over time. Each test builds its own inputs, so they can run in any order.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pradelo/engine/energy.hpp"
#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/neonate.hpp"
#include "pradelo/engine/weight_goal.hpp"
#include "support.hpp"

using namespace pradelo::engine;
using namespace pradelo::engine::test;

namespace {

// Patient inputs as the screens build them: species, life stage and weight, then what the
// record adds.
class Patient {
public:
    // Species is optional so that a record without one can be built, which maintenanceEnergy must
    // refuse. The id is fixed to "p1" because the tables check that results carry the patient's id
    // through.
    Patient(std::optional<Species> species, std::string lifeStage, double kg) {
        input_.id = "p1";
        input_.species = species;
        input_.lifeStage = std::move(lifeStage);
        input_.currentWeightKg = kg;
    }
    // Condition is a single field, so of two condition calls in a chain the later one wins:
    // exotic().nursing(2, 3) is just a nursing patient.
    Patient castrated() const { return with([](PatientInput& p) { p.condition = Condition::Castrado; }); }
    Patient obese() const { return with([](PatientInput& p) { p.condition = Condition::Obeso; }); }
    Patient exotic() const { return with([](PatientInput& p) { p.condition = Condition::Exotico; }); }
    Patient pregnant(double week) const {
        return with([&](PatientInput& p) { p.condition = Condition::Gestante; p.pregnantWeek = week; });
    }
    // Sets the condition but leaves the week untouched, which is a different input from
    // pregnant(0): an adult dog in the first state can still get a table factor, while week 0 is
    // refused.
    Patient pregnantWithoutWeek() const { return with([](PatientInput& p) { p.condition = Condition::Gestante; }); }
    Patient nursing(double week, double litter) const {
        return with([&](PatientInput& p) {
            p.condition = Condition::Lactante;
            p.lactationWeek = week;
            p.litterSize = litter;
        });
    }
    // Leaves both the lactation week and the litter size unset. An adult dog then falls back to
    // the table with a hint in its source text, and a puppy is refused with nursingNeedsData.
    Patient nursingWithoutData() const { return with([](PatientInput& p) { p.condition = Condition::Lactante; }); }
    Patient activity(double factor) const { return with([&](PatientInput& p) { p.activityFactor = factor; }); }
    Patient ideal(double kg) const { return with([&](PatientInput& p) { p.idealWeightKg = kg; }); }
    Patient days(double age) const { return with([&](PatientInput& p) { p.ageDays = age; }); }
    Patient months(double age) const { return with([&](PatientInput& p) { p.ageMonths = age; }); }
    Patient size(BreedSize breedSize) const { return with([&](PatientInput& p) { p.breedSize = breedSize; }); }
    Patient id(const char* patientId) const { return with([&](PatientInput& p) { p.id = patientId; }); }
    // Implicit on purpose: a chain such as dog(10).castrated() can stand directly in a table row
    // or be passed to an engine function that takes a PatientInput.
    operator PatientInput() const { return input_; }  // NOLINT: reads like the record it builds

private:
    // Every builder method goes through here and changes a copy, so a patient is never altered in
    // place and one base can serve several variants. The result of a chain has to be used, since
    // the object it started from stays as it was.
    template <typename Change>
    Patient with(Change change) const {
        Patient copy = *this;
        // The change runs before with() returns, which is why the builder lambdas may capture
        // their arguments by reference.
        change(copy.input_);
        return copy;
    }
    PatientInput input_;
};

Patient dog(double kg) { return {Species::Cao, "adulto", kg}; }
Patient cat(double kg) { return {Species::Gato, "adulto", kg}; }
// A young animal starts with no age at all. Tests of growth, weaning or newborn rules must add
// days() or months(), otherwise maintenanceEnergy has no rule to pick and refuses the patient.
Patient puppy(double kg) { return {Species::Cao, "filhote", kg}; }
Patient kitten(double kg) { return {Species::Gato, "filhote", kg}; }

// Shared by the refusal rows in which no rule and no default factor applies. It has to equal the
// engine's message exactly, accents and punctuation included.
const std::string noDefaultFactor =
    "Esta situação não tem fator padrão (exótico ou filhote sem idade). Informe o fator energético.";
const std::string nursingNeedsData =
    "Para lactantes, informe a semana de lactação e o número de filhotes no cadastro (ou o fator energético).";

}  // namespace

// The formula is 70 × kg^0.75. A weight of 1 kg gives exactly 70 because any power of 1 is 1,
// which isolates the constant; 10 kg gives 70 × 5.6234 = 393.64, which also tests the exponent.
TEST(RestingEnergy, IsSeventyTimesMetabolicWeight) {
    EXPECT_DOUBLE_EQ(restingEnergy(10), 393.6389276332444);
    EXPECT_DOUBLE_EQ(restingEnergy(1), 70);
    EXPECT_NEAR(restingEnergy(4.3), 209.03, 0.005);
}

TEST(RestingEnergy, RefusesAWeightThatIsNotPositive) {
    EXPECT_THROW(restingEnergy(0), CalculationInputError);
    EXPECT_THROW(restingEnergy(-5), CalculationInputError);
}

// One row per rule or boundary of maintenanceEnergy. When a rule changes, the kcal, the source
// text and the weight basis of its row usually have to change together.
TEST(MaintenanceEnergy, FollowsTheSituationRules) {
    struct Case {
        const char* name;
        PatientInput patient;
        // Rounded to two decimals, hence the 0.01 tolerance below. For example, the bitch in week
        // 5 of gestation gets 130 × 20^0.75 = 1229.46 plus 26 × 20 = 520, in total 1749.46.
        double kcal;
        // Rendered for Brazilian readers, with decimal commas and rounded figures. The rounding is
        // for display only: the kitten with an adult weight shows p as 0,38, but its 238.75 kcal
        // comes from 1.5 ÷ 4 = 0.375; using 0.38 would give about 237.98 and fail.
        const char* source;
        const char* basis;
        // The weight the result is reported on, which need not be the one inside the formula. The
        // 8 kg obese cat with ideal 5 is calculated on a goal of 6.4 kg, since 20 % off 8 is the
        // most allowed, giving 130 × 6.4^0.40 = 273.16, yet it reports 8 kg and "atual".
        double weightUsedKg;
    };
    // Many rows sit in pairs on either side of a limit. Day 55 is still weaning and day 56 is
    // growth; small puppies leave growth at 12 months and large ones by 20; exotic cats turn adult
    // at 48 months. An activity factor of 140 replaces 130 as the lactation base, but 150 does
    // not. Lactation also outranks the "filhote" life stage: the 20 kg puppy in week 3 with 6
    // young gets 1229.46 + 20 × (24 × 4 + 12 × 2) × 1.1 = 3869.46, the same as the adult.
    const Case cases[] = {
        // Adults: the legacy factor table, or the activity factor of the record.
        {"castrated dog 10 kg", dog(10).castrated(), 534.22, "Cão: 95 × peso^0,75 (sistema antigo)", "atual", 10},
        {"activity factor wins", dog(10).castrated().activity(110), 618.58,
         "Cão: fator de atividade do cadastro 110 × peso^0,75", "atual", 10},
        {"obese dog on its ideal weight", dog(26).obese().ideal(20), 662.02,
         "Cão obeso: 70 × peso ideal^0,75 (sistema antigo)", "ideal", 20},
        {"adult cat", cat(4), 253.15, "Gato adulto: 100 × peso^0,67 (sistema antigo)", "atual", 4},
        {"castrated cat", cat(4).castrated(), 139.23, "Gato castrado: 55 × peso^0,67 (sistema antigo)", "atual", 4},
        {"pregnant cat keeps the table", cat(4).pregnant(3).activity(90), 354.41,
         "Gato (gestante): 140 × peso^0,67 (sistema antigo)", "atual", 4},
        {"exotic adult dog", dog(10).exotic(), 534.22, "Cão exótico: 95 × peso^0,75 (sistema antigo)", "atual", 10},
        {"nursing bitch without week and litter", dog(20).nursingWithoutData(), 1229.46,
         "Cão (lactante): 130 × peso^0,75 (sistema antigo) Informe a semana de lactação e o número de filhotes no "
         "cadastro para o cálculo completo.",
         "atual", 20},
        // Feline obesity: at most 20 % below the current weight, expressed on the current weight.
        {"obese cat, loss limited to 20 %", cat(8).obese().ideal(5), 273.16,
         "Gato obeso: 130 × (peso meta)^0,40, peso meta 6,4 kg (perda de até 20% do peso atual)", "atual", 8},
        {"obese cat, ideal within 20 %", cat(8).obese().ideal(7), 283.13,
         "Gato obeso: 130 × (peso meta)^0,40, peso meta 7 kg (perda de até 20% do peso atual)", "atual", 8},
        // Neonates and weaning.
        {"puppy of 20 days", puppy(1.2).days(20), 228,
         "Neonato, 15–21 dias: 180 a 200 kcal/kg/dia (aula Filhotes, Prof. Velmo; meta no meio da faixa)", "atual",
         1.2},
        {"puppy of 28 days", puppy(1.2).days(28), 260.84,
         "Desmame, 4 a 8 semanas (aula Filhotes, Prof. Velmo: 3 a 3,5 × NER; usado o meio da faixa)", "atual", 1.2},
        {"puppy of 55 days with adult weight", puppy(1.2).days(55).ideal(10), 260.84,
         "Desmame, 4 a 8 semanas (aula Filhotes, Prof. Velmo: 3 a 3,5 × NER; usado o meio da faixa)", "atual", 1.2},
        // Growth.
        {"large puppy of 5 months, no adult weight", puppy(15).days(152).months(4).size(BreedSize::Grande), 1585.37,
         "Crescimento sem peso adulto (porte grande/gigante): 1,6 × 130 × P^0,75 (FEDIAF 2014)", "atual", 15},
        {"small puppy of 11 months", puppy(15).days(335).months(11).size(BreedSize::Pequena), 1189.03,
         "Crescimento sem peso adulto (porte pequeno/médio): 1,2 × 130 × P^0,75 (FEDIAF 2014)", "atual", 15},
        {"puppy of 56 days without size", puppy(3).days(56).months(1), 592.67,
         "Crescimento sem peso adulto (porte não informado: tabela de pequeno/médio): 2 × 130 × P^0,75 (FEDIAF 2014)",
         "atual", 3},
        {"large puppy at 20 months leaves growth", puppy(15).days(609).months(20).size(BreedSize::Grande), 1067.08,
         "Literatura clínica (NER × 2,0)", "atual", 15},
        {"small puppy at 12 months leaves growth", puppy(15).days(366).months(12).size(BreedSize::Pequena), 1067.08,
         "Literatura clínica (NER × 2,0)", "atual", 15},
        {"puppy at exactly 1.2 × its adult weight", puppy(5.4).days(200).months(6).ideal(4.5), 371.42,
         "Crescimento com peso adulto: 130 × P^0,75 × 3,2 × [e^(−0,87p) − 0,1]; P = 5,4 kg (peso atual), "
         "p = 5,4 ÷ 4,5 kg (adulto) = 1,2",
         "atual", 5.4},
        {"kitten with adult weight", kitten(1.5).days(100).ideal(4), 238.75,
         "Crescimento com peso adulto: 100 × P^0,67 × 6,7 × [e^(−0,189p) − 0,66]; P = 1,5 kg (peso atual), "
         "p = 1,5 ÷ 4 kg (adulto) = 0,38",
         "atual", 1.5},
        {"kitten of 100 days", kitten(1.5).days(100), 262.43,
         "Crescimento sem peso adulto (10 semanas): 2 × 100 × P^0,67", "atual", 1.5},
        {"exotic kitten before 6 months grows", kitten(1.5).exotic().days(100), 262.43,
         "Crescimento sem peso adulto (10 semanas): 2 × 100 × P^0,67", "atual", 1.5},
        // Gestation and lactation.
        {"bitch in week 4 of gestation", dog(20).pregnant(4), 1229.46,
         "Gestação, semana 4 (primeiras 4 semanas): 130 × P^0,75 (Prof. Velmo)", "atual", 20},
        {"bitch in week 5 of gestation", dog(20).pregnant(5), 1749.46,
         "Gestação, semana 5 (últimas 5 semanas): 130 × P^0,75 + 26 × P (Prof. Velmo)", "atual", 20},
        {"nursing bitch, week 3, 6 puppies", dog(20).nursing(3, 6), 3869.46,
         "Lactação, NRC 2006: 130 × P^0,75 + P × (24 × 4 + 12 × 2) × 1,1 (semana 3)", "atual", 20},
        {"nursing bitch, week 9 keeps the week-4 factor", dog(20).nursing(9, 6), 4109.46,
         "Lactação, NRC 2006: 130 × P^0,75 + P × (24 × 4 + 12 × 2) × 1,2 (semana 9)", "atual", 20},
        {"nursing bitch with activity factor 140", dog(20).nursing(1, 3).activity(140), 2404.04,
         "Lactação, NRC 2006: 140 × P^0,75 + P × (24 × 3) × 0,75 (semana 1)", "atual", 20},
        {"activity factor above 145 is not a lactation base", dog(20).nursing(1, 3).activity(150), 2309.46,
         "Lactação, NRC 2006: 130 × P^0,75 + P × (24 × 3) × 0,75 (semana 1)", "atual", 20},
        {"nursing cat, 2 kittens", cat(4).nursing(1, 2), 317.95,
         "Lactação, NRC 2006: 100 × P^0,67 + P × 18 × 0,9 (semana 1, 2 filhotes)", "atual", 4},
        {"nursing cat, 1 kitten", cat(4).nursing(1, 1), 317.95,
         "Lactação, NRC 2006: 100 × P^0,67 + P × 18 × 0,9 (semana 1, 1 filhote)", "atual", 4},
        {"nursing cat, 4 kittens in week 3", cat(4).nursing(3, 4), 541.15,
         "Lactação, NRC 2006: 100 × P^0,67 + P × 60 × 1,2 (semana 3, 4 filhotes)", "atual", 4},
        {"nursing cat, 5 kittens in week 12", cat(4).nursing(12, 5), 477.15,
         "Lactação, NRC 2006: 100 × P^0,67 + P × 70 × 0,8 (semana 12, 5 filhotes)", "atual", 4},
        {"young mother recorded as a puppy still gets lactation", puppy(20).nursing(3, 6), 3869.46,
         "Lactação, NRC 2006: 130 × P^0,75 + P × (24 × 4 + 12 × 2) × 1,1 (semana 3)", "atual", 20},
        // Exotic cats and the fallback table.
        {"exotic cat of 2 years", cat(6).exotic().months(24), 431.82,
         "Gato exótico (Maine Coon), 6 meses a 4 anos: 1,3 × 100 × P^0,67", "atual", 6},
        {"exotic cat of 4 years is an adult", cat(6).exotic().months(48), 332.17,
         "Gato exótico: 100 × peso^0,67 (sistema antigo)", "atual", 6},
        {"obese puppy too young to grow", puppy(10).obese().days(40).ideal(8), 332.98,
         "Perda de peso: NER do peso ideal × 1,0", "ideal", 8},
        {"large puppy at 20 months with age in days only", puppy(15).days(609).size(BreedSize::Grande), 1067.08,
         "Literatura clínica (NER × 2,0)", "atual", 15},
        {"puppy with age in months only", puppy(5).months(1), 702.18, "Literatura clínica (NER × 3,0)", "atual", 5},
    };
    for (const auto& c : cases) {
        // Adds the row's name to any failure message; without it a failure inside the loop would
        // not say which patient it belongs to.
        SCOPED_TRACE(c.name);
        const EnergyResult r = maintenanceEnergy(c.patient);
        EXPECT_NEAR(r.maintenanceKcal, c.kcal, 0.01);
        EXPECT_EQ(r.factorSource, c.source);
        EXPECT_EQ(r.weightBasis, c.basis);
        EXPECT_DOUBLE_EQ(r.weightUsedKg, c.weightUsedKg);
        // Resting energy must follow the weight used, not the current one: the obese dog of 26 kg
        // is judged on restingEnergy(20).
        EXPECT_DOUBLE_EQ(r.restingKcal, restingEnergy(c.weightUsedKg));
        // This factor is the multiple of resting energy, whatever formula produced the total. The
        // castrated 10 kg dog has 534.22 ÷ 393.64, about 1.36, although its table factor is 95.
        // The tolerance is tight because both sides come from the same unrounded values.
        EXPECT_NEAR(r.factor, r.maintenanceKcal / r.restingKcal, 1e-12);
        EXPECT_EQ(r.patientId, "p1");
        EXPECT_FALSE(r.factorValidated);
    }
}

// Table results also report the numbers behind them, so that a caller can show or reuse them: the
// record's activity factor when that was used, else the table's, and the exponent of the species,
// 0.75 for dogs and 0.67 for cats.
TEST(MaintenanceEnergy, LegacyResultsCarryTheirFactorAndExponent) {
    const EnergyResult dogResult = maintenanceEnergy(dog(10).castrated().activity(110).id("rex"));
    EXPECT_EQ(dogResult.patientId, "rex");
    EXPECT_EQ(dogResult.energyFactor, 110);
    EXPECT_EQ(dogResult.exponent, 0.75);
    const EnergyResult catResult = maintenanceEnergy(cat(4).castrated());
    EXPECT_EQ(catResult.energyFactor, 55);
    EXPECT_EQ(catResult.exponent, 0.67);
    // Formula results have neither.
    const EnergyResult growth = maintenanceEnergy(kitten(1.5).days(100));
    EXPECT_FALSE(growth.energyFactor);
    EXPECT_FALSE(growth.exponent);
}

// Each row must fail with one particular message, so the table also fixes which check speaks first
// when a record has more than one problem.
TEST(MaintenanceEnergy, RefusesWhatNoRuleCovers) {
    struct Case {
        const char* name;
        PatientInput patient;
        // Held as std::string so that the two shared constants and the plain literals fit the same
        // column.
        std::string message;
    };
    // Some refusals depend on fine distinctions. An exotic dog puppy of 100 days is refused, while
    // an exotic kitten of that age grows normally. A puppy at 12.5 ÷ 10 = 1.25 times its adult
    // weight is refused, while 1.2 is accepted in the table above. A negative age counts as
    // unknown rather than as an error of its own, an adult weight of zero is an error and not an
    // absent value, and weeks and litters must be whole numbers from 1.
    const Case cases[] = {
        {"puppy without birth date or adult weight", puppy(5), noDefaultFactor},
        {"puppy without birth date, with adult weight", puppy(5).ideal(20), noDefaultFactor},
        {"exotic dog puppy", puppy(5).exotic().days(100), noDefaultFactor},
        {"exotic kitten without age", kitten(2).exotic(), noDefaultFactor},
        {"kitten with a negative age has no known age", kitten(1.5).days(-5), noDefaultFactor},
        {"pregnant puppy without week", puppy(5).days(100).pregnantWithoutWeek(), noDefaultFactor},
        {"nursing puppy without week and litter", puppy(5).nursingWithoutData().days(300), nursingNeedsData},
        {"obese dog without ideal weight", dog(26).obese(), "Peso ideal não informado para este paciente."},
        {"current weight 1.25 × the adult weight", puppy(12.5).days(200).months(6).ideal(10),
         "O peso adulto esperado está menor que o peso atual. Confira o cadastro."},
        {"adult weight of zero", puppy(5).days(200).ideal(0),
         "Peso adulto esperado deve ser um número maior que zero (recebido: 0)."},
        {"gestation week 2.5", dog(20).pregnant(2.5), "Informe a semana de gestação (1 ou mais)."},
        {"gestation week 0", dog(20).pregnant(0), "Informe a semana de gestação (1 ou mais)."},
        {"lactation week 0", dog(20).nursing(0, 3), "Informe a semana de lactação (1 ou mais)."},
        {"litter of 2.5", cat(4).nursing(2, 2.5), "Informe o número de filhotes (1 ou mais)."},
        {"litter of 0", dog(20).nursing(2, 0), "Informe o número de filhotes (1 ou mais)."},
        {"current weight of zero", dog(0), "Peso atual deve ser um número maior que zero (recebido: 0)."},
        {"negative activity factor", dog(10).castrated().activity(-5),
         "Fator energia deve ser um número maior que zero (recebido: -5)."},
        {"no species", Patient(std::nullopt, "adulto", 2), "Espécie não informada para este paciente."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { maintenanceEnergy(c.patient); }), c.message);
    }
}

// Here the caller picks the factor and the weight, and no situation rule comes into play: the
// result is factor × weight^exponent, with the exponent set by the species.
TEST(LegacyFactorEnergy, UsesTheFactorOnTheChosenWeight) {
    struct Case {
        const char* name;
        PatientInput patient;
        double factor;
        const char* basis;
        // Kept apart from the basis passed in because the two can differ: an unknown basis such as
        // "meta" is reported as "atual".
        const char* resultBasis;
        double weightUsedKg;
        double exponent;
        double kcal;
    };
    // The last cat has both weights, so the row shows which one was taken: 100 × 6^0.67 = 332.17
    // on the current weight, where the ideal 4 kg would have given 253.15.
    const Case cases[] = {
        {"dog on its current weight", dog(10), 95, "atual", "atual", 10, 0.75, 534.22},
        {"dog on a goal weight passed as ideal", dog(26).ideal(20), 70, "ideal", "ideal", 20, 0.75, 662.02},
        {"cat on its ideal weight", cat(6).ideal(4), 55, "ideal", "ideal", 4, 0.67, 139.23},
        {"any other basis is the current weight", cat(6).ideal(4), 100, "meta", "atual", 6, 0.67, 332.17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LegacyFactorEnergy r = legacyFactorEnergy(c.patient, c.factor, c.basis);
        EXPECT_EQ(r.patientId, "p1");
        EXPECT_EQ(r.weightBasis, c.resultBasis);
        EXPECT_DOUBLE_EQ(r.weightUsedKg, c.weightUsedKg);
        EXPECT_DOUBLE_EQ(r.exponent, c.exponent);
        EXPECT_DOUBLE_EQ(r.factor, c.factor);
        EXPECT_NEAR(r.maintenanceKcal, c.kcal, 0.01);
    }
    // Without a third argument the basis is the current weight.
    EXPECT_EQ(legacyFactorEnergy(dog(10), 95).weightBasis, "atual");
}

// A missing ideal weight and a nonsensical one give different messages, and the received value is
// quoted in the text. NaN needs its own row because it compares false with everything, so a plain
// "factor <= 0" test would let it pass.
TEST(LegacyFactorEnergy, RefusesABadFactorOrAMissingWeight) {
    EXPECT_EQ(errorOf([] { legacyFactorEnergy(dog(10), 0); }),
              "Fator energia deve ser um número maior que zero (recebido: 0).");
    EXPECT_EQ(errorOf([] { legacyFactorEnergy(dog(10), std::nan("")); }),
              "Fator energia deve ser um número maior que zero (recebido: NaN).");
    EXPECT_EQ(errorOf([] { legacyFactorEnergy(dog(10), 95, "ideal"); }), "Peso ideal não informado para este paciente.");
    EXPECT_EQ(errorOf([] { legacyFactorEnergy(dog(10).ideal(-1), 95, "ideal"); }),
              "Peso ideal deve ser um número maior que zero (recebido: -1).");
    EXPECT_EQ(errorOf([] { legacyFactorEnergy(dog(-2), 95); }),
              "Peso atual deve ser um número maior que zero (recebido: -2).");
}

// The multiple is applied to restingEnergy: 393.64 × 1.6 = 629.82. Infinity is tested because it
// is greater than zero, so a check for a positive factor alone would accept it and return an
// infinite energy.
TEST(NerMultiple, MultipliesTheRestingEnergy) {
    EXPECT_NEAR(nerMultiple(10, 1.6), 629.82, 0.01);
    EXPECT_DOUBLE_EQ(nerMultiple(1, 2), 140);
    EXPECT_EQ(errorOf([] { nerMultiple(0, 1.6); }), "Peso deve ser um número maior que zero (recebido: 0).");
    EXPECT_EQ(errorOf([] { nerMultiple(10, std::numeric_limits<double>::infinity()); }),
              "Fator (× NER) inválido (recebido: Infinity).");
}

// The suggestion is the table's factor for the species and condition unless the record's activity
// factor replaces it, and fromActivity tells the two apart.
TEST(SuggestedLegacyFactor, PrefersTheActivityFactorWhereItApplies) {
    struct Case {
        const char* name;
        PatientInput patient;
        double factor;
        // Present for cats that are castrated or have no condition, and empty in the other rows.
        // It belongs to the situation and not to the chosen factor, so the castrated cat keeps 52
        // to 75 even when its activity factor of 60 is the one suggested.
        std::optional<FactorRange> range;
        bool fromActivity;
    };
    // Condition and species decide together whether the activity factor counts: an obese dog's 80
    // is taken, an obese cat's 60 is not, and nursing dogs keep 130. Zero is treated as not filled
    // in, so the dog falls back to 95 instead of being refused.
    const Case cases[] = {
        {"castrated cat", cat(4).castrated(), 55, FactorRange{52, 75}, false},
        {"cat without condition", cat(4), 100, FactorRange{75, 100}, false},
        {"castrated cat with activity factor", cat(4).castrated().activity(60), 60, FactorRange{52, 75}, true},
        {"obese cat ignores its activity factor", cat(4).obese().activity(60), 130, std::nullopt, false},
        {"pregnant cat", cat(4).pregnant(2), 140, std::nullopt, false},
        {"obese dog with activity factor", dog(20).obese().activity(80), 80, std::nullopt, true},
        {"nursing dog ignores its activity factor", dog(20).nursing(2, 3).activity(140), 130, std::nullopt, false},
        {"exotic dog with activity factor", dog(20).exotic().activity(120), 120, std::nullopt, true},
        {"dog without condition", dog(20), 95, std::nullopt, false},
        {"activity factor of zero is ignored", dog(20).activity(0), 95, std::nullopt, false},
        {"obese dog", dog(20).obese(), 70, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SuggestedLegacyFactor r = suggestedLegacyFactor(c.patient);
        EXPECT_EQ(r.patientId, "p1");
        EXPECT_DOUBLE_EQ(r.factor, c.factor);
        EXPECT_EQ(r.fromActivity, c.fromActivity);
        // ASSERT and not EXPECT: it leaves the test when only one side has a range, so the block
        // below never reads an empty optional.
        ASSERT_EQ(r.range.has_value(), c.range.has_value());
        if (c.range) {
            EXPECT_EQ(r.range->min, c.range->min);
            EXPECT_EQ(r.range->max, c.range->max);
        }
    }
}

// The order is part of the contract here, so the ids are compared as a whole list; adding,
// removing or moving a row fails the test.
TEST(ActivityFactors, ListEachSpeciesInPickerOrder) {
    std::vector<std::string> dogIds;
    for (const auto& row : activityFactors(Species::Cao)) dogIds.emplace_back(row.id);
    EXPECT_EQ(dogIds, (std::vector<std::string>{"pouca", "moderada-baixo", "moderada-alto", "muita",
                                                "propenso-obesidade", "idade-1-2", "idade-3-7", "senior",
                                                "dogue-alemao", "terra-nova"}));
    const auto& hardWork = activityFactors(Species::Cao)[3];
    EXPECT_EQ(hardWork.value, 160);  // the middle of the range the label names
    EXPECT_EQ(hardWork.label, "Muita atividade (3–6 h/dia, cães de trabalho): 150 a 175");

    const auto catRows = activityFactors(Species::Gato);
    ASSERT_EQ(catRows.size(), 3u);
    // This row agrees with the suggested factor for a castrated cat, 55 in the range 52 to 75.
    // Changing one of them calls for changing the other.
    EXPECT_EQ(catRows[1].id, "castrado-interno");
    EXPECT_EQ(catRows[1].value, 55);
    EXPECT_EQ(catRows[1].label, "Castrado ou vive em ambiente interno: 52 a 75");
}

// Bands are given per kg of body weight, and the energy goal is the middle of the band. Both edges
// of a band are tested, since an error of one day would change the energy and, between some bands,
// the number of feedings.
TEST(NeonateEnergy, PicksTheBandOfTheDay) {
    struct Case {
        double ageDays;
        double minKcal;
        double maxKcal;
        int feedings;
        const char* source;
    };
    // A band lasts until the first day of the next, so 7.5 days still belongs to 0–7 although the
    // label ends at 7. From day 22 the minimum and maximum are equal and the middle is the same
    // 200.
    const Case cases[] = {
        {0, 130, 150, 6, "Neonato, 0–7 dias: 130 a 150 kcal/kg/dia (aula Filhotes, Prof. Velmo; meta no meio da faixa)"},
        {7, 130, 150, 6, "Neonato, 0–7 dias: 130 a 150 kcal/kg/dia (aula Filhotes, Prof. Velmo; meta no meio da faixa)"},
        {7.5, 130, 150, 6, "Neonato, 0–7 dias: 130 a 150 kcal/kg/dia (aula Filhotes, Prof. Velmo; meta no meio da faixa)"},
        {8, 150, 180, 5, "Neonato, 8–14 dias: 150 a 180 kcal/kg/dia (aula Filhotes, Prof. Velmo; meta no meio da faixa)"},
        {21, 180, 200, 5, "Neonato, 15–21 dias: 180 a 200 kcal/kg/dia (aula Filhotes, Prof. Velmo; meta no meio da faixa)"},
        {22, 200, 200, 4, "Neonato, 22–27 dias: 200 kcal/kg/dia (aula Filhotes, Prof. Velmo; meta no meio da faixa)"},
        {27, 200, 200, 4, "Neonato, 22–27 dias: 200 kcal/kg/dia (aula Filhotes, Prof. Velmo; meta no meio da faixa)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ageDays);
        const NeonateEnergy r = neonateEnergy(puppy(0.5).days(c.ageDays));
        EXPECT_EQ(r.patientId, "p1");
        EXPECT_DOUBLE_EQ(r.weightUsedKg, 0.5);
        EXPECT_DOUBLE_EQ(r.minKcal, c.minKcal * 0.5);
        EXPECT_DOUBLE_EQ(r.maxKcal, c.maxKcal * 0.5);
        // Dividing by 4 halves twice: once for the middle of the band and once for the weight of
        // 0.5 kg. On day 0 this is (130 + 150) ÷ 4 = 70 kcal. The divisor holds only for the
        // weight set in this loop.
        EXPECT_DOUBLE_EQ(r.maintenanceKcal, (c.minKcal + c.maxKcal) / 4);
        EXPECT_EQ(r.feedingsPerDay, c.feedings);
        EXPECT_EQ(r.source, c.source);
        EXPECT_FALSE(r.validated);
    }
}

// Both newborn functions must turn away the same patients with the same text, so each record goes
// through both.
TEST(NeonateEnergy, IsOnlyForDogPuppiesUpToDay27) {
    const std::string refusal = "Cálculo de neonato só para filhotes de cão com até 27 dias de vida.";
    // Each record breaks one condition: too old by a day, wrong species, adult life stage, no age,
    // an exotic or nursing condition, a negative age. Here a negative age is refused outright and
    // does not count as day 0.
    const PatientInput outside[] = {puppy(1).days(28), kitten(0.3).days(10), dog(1).days(10), puppy(1),
                                    puppy(1).days(10).exotic(), puppy(1).days(10).nursingWithoutData(),
                                    puppy(1).days(-1)};
    for (const auto& patient : outside) {
        EXPECT_EQ(errorOf([&] { neonateEnergy(patient); }), refusal);
        EXPECT_EQ(errorOf([&] { neonateMilkVolumes(patient); }), refusal);
    }
    // A castrated or obese newborn is still a newborn.
    EXPECT_NO_THROW(neonateEnergy(puppy(1).days(10).obese()));
}

TEST(NeonateMilkVolumes, DivideTheBandByTheMilkEnergy) {
    const NeonateMilkVolumes substitute = neonateMilkVolumes(puppy(1.2).days(20));
    EXPECT_DOUBLE_EQ(substitute.kcalPerMl, 1.37);
    EXPECT_EQ(substitute.feedingsPerDay, 5);
    EXPECT_NEAR(substitute.mlPerDayMin, 157.66, 0.005);
    EXPECT_NEAR(substitute.mlPerDayMax, 175.18, 0.005);
    EXPECT_NEAR(substitute.mlPerFeedingMin, 31.53, 0.005);
    EXPECT_NEAR(substitute.mlPerFeedingMax, 35.04, 0.005);

    // The second argument replaces the default of 1.37 kcal per ml. The minimum becomes 130 × 0.5
    // ÷ 2 = 32.5 ml a day. Since this value is a divisor, zero has to be refused.
    const NeonateMilkVolumes richMilk = neonateMilkVolumes(puppy(0.5).days(3), 2);
    EXPECT_DOUBLE_EQ(richMilk.mlPerDayMin, 32.5);
    EXPECT_DOUBLE_EQ(richMilk.mlPerFeedingMax, 37.5 / 6);
    EXPECT_EQ(errorOf([] { neonateMilkVolumes(puppy(1).days(3), 0); }),
              "Energia do leite (kcal/ml) deve ser um número maior que zero (recebido: 0).");
}

// The weight comes in kg: 0.4 kg is 400 g, four times 100 g, so 4 × 4 = 16 ml.
TEST(StomachCapacity, IsFourMlPerHundredGrams) {
    EXPECT_DOUBLE_EQ(stomachCapacity("p1", 0.4).ml, 16);
    EXPECT_EQ(stomachCapacity("p1", 0.4).patientId, "p1");
    EXPECT_EQ(errorOf([] { stomachCapacity("", 0.4); }), "Paciente não informado.");
    EXPECT_EQ(errorOf([] { stomachCapacity("p1", 0); }), "Peso inválido.");
    EXPECT_EQ(errorOf([] { stomachCapacity("p1", std::nan("")); }), "Peso inválido.");
}

TEST(WeaningStage, IsTheLastStageThatHasStarted) {
    struct Case {
        double ageDays;
        const char* goal;  // nullptr: no stage
    };
    // A stage runs until the next one starts, so 27.5 days is still the stage of day 21. The last
    // stage includes day 56, and from 57 on there is none. Ages that are negative or not a number
    // give an empty result and no error.
    const Case cases[] = {
        {0, "Crescimento neonatal"},       {20, "Crescimento neonatal"},
        {21, "Apresentação alimentar"},    {27.5, "Apresentação alimentar"},
        {28, "Adaptação digestiva"},       {41, "Crescimento dependente do alimento"},
        {56, "Desmame completo"},          {57, nullptr},
        {-1, nullptr},                     {std::nan(""), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ageDays);
        const auto stage = weaningStage(c.ageDays);
        ASSERT_EQ(stage.has_value(), c.goal != nullptr);
        if (stage) {
            EXPECT_EQ(stage->goal, c.goal);
        }
    }
    // toDay is the day the next stage takes over: 28 is listed here, yet weaningStage(28) already
    // returns "Adaptação digestiva". The milk and solid shares mirror each other, 75 with 25 and
    // 90 with 10, each pair adding up to 100 %.
    const auto presentation = *weaningStage(21);
    EXPECT_EQ(presentation.fromDay, 21);
    EXPECT_EQ(presentation.toDay, 28);
    EXPECT_EQ(presentation.milkPctMin, 75);
    EXPECT_EQ(presentation.milkPctMax, 90);
    EXPECT_EQ(presentation.solidPctMin, 10);
    EXPECT_EQ(presentation.solidPctMax, 25);
    EXPECT_EQ(presentation.consistency, "Papa líquida (1 parte de alimento : 2–3 de sucedâneo)");
}

TEST(ObesityReference, IsTheFloorOnTheIdealWeight) {
    const ObesityReference dogReference = obesityReference(dog(26).ideal(20));
    EXPECT_EQ(dogReference.patientId, "p1");
    EXPECT_DOUBLE_EQ(dogReference.idealKg, 20);
    EXPECT_DOUBLE_EQ(dogReference.factor, 95);
    EXPECT_DOUBLE_EQ(dogReference.exponent, 0.75);
    EXPECT_NEAR(dogReference.kcal, 898.45, 0.01);
    EXPECT_FALSE(dogReference.validated);
    const ObesityReference catReference = obesityReference(cat(6).ideal(4));
    EXPECT_DOUBLE_EQ(catReference.factor, 85);
    EXPECT_NEAR(catReference.kcal, 215.18, 0.01);
    EXPECT_EQ(errorOf([] { obesityReference(dog(26)); }), "Coluna da obesidade: cadastre o peso ideal do paciente.");
    EXPECT_EQ(errorOf([] { obesityReference(dog(26).ideal(0)); }),
              "Peso ideal deve ser um número maior que zero (recebido: 0).");
}

TEST(ObesityReference, BelowTestAndScaling) {
    const double nan = std::nan("");
    // The test is strictly below 95, so 94.99 counts and 95 does not. Zero, negative and NaN
    // factors answer false, which keeps an unusable factor from being reported as a low one.
    for (const double below : {94.99, 70.0, 0.5}) {
        EXPECT_TRUE(isBelowObesityReference(below)) << below;
    }
    for (const double notBelow : {95.0, 130.0, 0.0, -3.0, nan}) {
        EXPECT_FALSE(isBelowObesityReference(notBelow)) << notBelow;
    }

    // Scales an amount in proportion to the energy: 10 × 800 ÷ 1000 = 8.
    EXPECT_DOUBLE_EQ(scaleByEnergy(10, 1000, 800), 8);
    EXPECT_DOUBLE_EQ(scaleByEnergy(3, 500, 1000), 6);
    // Each bad energy is tried in both positions: as the divisor it would give an infinite or
    // meaningless amount, as the target a zero, negative or NaN one.
    for (const double energy : {0.0, -100.0, nan}) {
        EXPECT_EQ(errorOf([&] { scaleByEnergy(10, energy, 800); }), "Energia inválida para a coluna de referência.");
        EXPECT_EQ(errorOf([&] { scaleByEnergy(10, 800, energy); }), "Energia inválida para a coluna de referência.");
    }
}

// The percentage is taken on the old weight and keeps its sign: from 8 to 6 kg is -2 ÷ 8 = -25 %.
// The old weight is therefore a divisor, and zero must be refused.
TEST(WeightChange, IsTheDifferenceAndItsShareOfTheOldWeight) {
    const WeightChange gain = weightChange("p1", 10, 12);
    EXPECT_EQ(gain.patientId, "p1");
    EXPECT_DOUBLE_EQ(gain.kg, 2);
    EXPECT_DOUBLE_EQ(gain.pct, 20);
    const WeightChange loss = weightChange("p1", 8, 6);
    EXPECT_DOUBLE_EQ(loss.kg, -2);
    EXPECT_DOUBLE_EQ(loss.pct, -25);
    EXPECT_EQ(errorOf([] { weightChange("", 10, 12); }), "Variação de peso sem paciente.");
    EXPECT_EQ(errorOf([] { weightChange("p1", 0, 12); }), "Peso inválido para calcular a variação.");
    EXPECT_EQ(errorOf([] { weightChange("p1", 10, -1); }), "Peso inválido para calcular a variação.");
}

TEST(TimeToIdealWeight, EstimatesWeeksAtTheSafeRates) {
    // The loss compounds weekly, each week taking a share of what is left, so the weeks are
    // ln(ideal ÷ current) ÷ ln(1 − rate). For 30 to 25 kg at 2 % this is 9.0 weeks and at 1 %
    // 18.1; a straight line at 2 % of 30 kg would say 8.3. The empty history leaves the current
    // rate unset.
    const auto dogEstimate = timeToIdealWeight(dog(30).ideal(25), {});
    // An empty optional means that there is nothing to estimate. The test has to stop here in that
    // case, because the lines below dereference it.
    ASSERT_TRUE(dogEstimate);
    EXPECT_EQ(dogEstimate->patientId, "p1");
    EXPECT_DOUBLE_EQ(dogEstimate->toLoseKg, 5);
    EXPECT_DOUBLE_EQ(dogEstimate->rateMin, 0.01);
    EXPECT_DOUBLE_EQ(dogEstimate->rateMax, 0.02);
    EXPECT_NEAR(dogEstimate->weeksFast, 9.0, 0.05);
    EXPECT_NEAR(dogEstimate->weeksSlow, 18.1, 0.05);
    EXPECT_FALSE(dogEstimate->currentRate);
    EXPECT_FALSE(dogEstimate->weeksAtCurrentRate);
    EXPECT_FALSE(dogEstimate->validated);

    const auto catEstimate = timeToIdealWeight(cat(6).ideal(5), {});
    ASSERT_TRUE(catEstimate);
    EXPECT_DOUBLE_EQ(catEstimate->rateMin, 0.005);
    EXPECT_DOUBLE_EQ(catEstimate->rateMax, 0.01);
    EXPECT_NEAR(catEstimate->weeksFast, std::log(5.0 / 6) / std::log(0.99), 1e-9);

    // No estimate within 1 % of the ideal weight, without one, or below it.
    EXPECT_FALSE(timeToIdealWeight(dog(25.2).ideal(25), {}));
    EXPECT_FALSE(timeToIdealWeight(dog(30), {}));
    // An ideal weight of zero is treated like an absent one and gives no estimate, whereas
    // obesityReference throws on it. A current weight of zero, by contrast, is an error here too.
    EXPECT_FALSE(timeToIdealWeight(dog(30).ideal(0), {}));
    EXPECT_FALSE(timeToIdealWeight(dog(20).ideal(25), {}));

    EXPECT_EQ(errorOf([] { timeToIdealWeight(dog(30).ideal(25).id(""), {}); }),
              "Tempo até o peso ideal: paciente sem identificação.");
    EXPECT_EQ(errorOf([] { timeToIdealWeight(dog(0).ideal(25), {}); }), "Tempo até o peso ideal: peso atual inválido.");
}

TEST(TimeToIdealWeight, ReadsTheCurrentRateFromTheHistory) {
    struct Case {
        const char* name;
        std::vector<WeightEntry> weights;
        // Weekly share of weight lost, as a fraction. Empty where the history gives no usable
        // rate; the estimate itself must still be returned.
        std::optional<double> rate;
    };
    // From 1 January to 12 February 2024 is 42 days, so the fall from 32 to 30 kg is spread over
    // six compounding weeks: 1 − (30 ÷ 32)^(1/6), about 1.07 % a week.
    const double sixWeeksRate = 1 - std::pow(30.0 / 32, 1.0 / 6);
    // The latest valid weighing is the end point, and the earliest one 14 to 90 days before it is
    // the start, both limits included. In the third row 1 September is too far back, so 1 January
    // is chosen over 29 January. In the fourth, the zero weight of 1 March has to be dropped
    // before the latest entry is sought, or it would become the end point. The 90-day row uses the
    // exponent 7 ÷ 90 because the rate is per week.
    const Case cases[] = {
        {"six weeks apart", {{"2024-01-01", 32}, {"2024-02-12", 30}}, sixWeeksRate},
        {"order of the list does not matter", {{"2024-02-12", 30}, {"2024-01-01", 32}}, sixWeeksRate},
        {"earliest entry inside 14 to 90 days is the reference",
         {{"2023-09-01", 40}, {"2024-01-01", 32}, {"2024-01-29", 31}, {"2024-02-12", 30}}, sixWeeksRate},
        {"invalid dates and weights are left out",
         {{"2024-01-01", 32}, {"2024-02-12", 30}, {"2024-02-30", 20}, {"ontem", 20}, {"2024-03-01", 0}},
         sixWeeksRate},
        {"exactly 90 days", {{"2023-11-14", 32}, {"2024-02-12", 30}}, 1 - std::pow(30.0 / 32, 7.0 / 90)},
        {"exactly 14 days with times of day",
         {{"2024-01-29T08:00:00Z", 31}, {"2024-02-12T08:00:00Z", 30}}, 1 - std::pow(30.0 / 31, 0.5)},
        {"only 10 days apart", {{"2024-02-02", 32}, {"2024-02-12", 30}}, std::nullopt},
        {"more than 90 days apart", {{"2023-11-01", 32}, {"2024-02-12", 30}}, std::nullopt},
        {"gaining weight", {{"2024-01-01", 29}, {"2024-02-12", 30}}, std::nullopt},
        {"a single weighing", {{"2024-02-12", 30}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The patient weighs 30 kg, like the last valid weighing in every history, so the rows
        // differ only in the rate found.
        const auto estimate = timeToIdealWeight(dog(30).ideal(25), c.weights);
        ASSERT_TRUE(estimate);
        ASSERT_EQ(estimate->currentRate.has_value(), c.rate.has_value());
        ASSERT_EQ(estimate->weeksAtCurrentRate.has_value(), c.rate.has_value());
        // Rows without a rate end here, since both sides of the comparisons below would be empty
        // optionals.
        if (!c.rate) continue;
        EXPECT_NEAR(*estimate->currentRate, *c.rate, 1e-12);
        // Same compounding formula as for the safe rates, with the patient's own rate: at about
        // 1.07 % a week, going from 30 to 25 kg takes about 17 weeks.
        EXPECT_NEAR(*estimate->weeksAtCurrentRate, std::log(25.0 / 30) / std::log(1 - *c.rate), 1e-9);
    }
}
