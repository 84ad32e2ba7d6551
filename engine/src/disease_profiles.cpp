// The built-in disease profiles: targets per 1000 kcal with their notes, and the caloric
// distributions. Bounds are in the catalog unit of each nutrient.
#include <array>

#include "pradelo/engine/diseases.hpp"

namespace pradelo::engine {

namespace {

// Marks the open side of a target. The second value of a row is the minimum and the third the
// maximum, so {500, none} is a floor and {none, 1000} a ceiling. The note repeats the bounds as
// text, so a changed number has to be changed in both places.
constexpr std::optional<double> none = std::nullopt;

using T = DiseaseTarget;

// ---- Dogs ---------------------------------------------------------------------------------

constexpr std::array caoCardioLeve{
    T{"taurina", 500, none, "Taurina mínimo 500 mg/1.000 kcal."},
    T{"vit_d", 800, none, "Vitamina D3 mínimo 800 UI/1.000 kcal."},
    T{"fosforo", none, 1000, "Reduzir fósforo até 1.000 mg/1.000 kcal."},
    T{"arginina", 650, none, "Arginina mínimo 650 mg/1.000 kcal."},
    T{"sodio", 500, 1000, "Sódio 500 a 1.000 mg/1.000 kcal (validar com exames)."},
    T{"magnesio", 220, none, "Magnésio mínimo 220 mg/1.000 kcal (validar com exames)."},
    T{"potassio", 1250, 1400, "Potássio 1.250 a 1.400 mg/1.000 kcal (validar com exames)."},
    T{"calcio", 1250, none, "Cálcio otimizado: mínimo 1.250 mg/1.000 kcal."},
    T{"carnitina", 300, 400, "L-carnitina 300 a 400 mg/1.000 kcal."},
};

// Shares its macro distribution with the mild table, so the two profiles differ in these rows.
// Sodium goes from a 500 to 1,000 range to a ceiling of 250, magnesium gains a ceiling of 250,
// potassium moves up to 1,300 to 1,500 and carnitine loses its upper bound.
constexpr std::array caoCardioGrave{
    T{"taurina", 500, none, "Taurina mínimo 500 mg/1.000 kcal."},
    T{"vit_d", 800, none, "Vitamina D3 mínimo 800 UI/1.000 kcal."},
    T{"fosforo", none, 1000, "Reduzir fósforo até 1.000 mg/1.000 kcal."},
    T{"arginina", 650, none, "Arginina mínimo 650 mg/1.000 kcal."},
    T{"sodio", none, 250, "Reduzir sódio 250 mg/1.000 kcal (validar com exames)."},
    T{"magnesio", 220, 250, "Magnésio 220 a 250 mg/1.000 kcal com diuréticos (validar com exames)."},
    T{"potassio", 1300, 1500, "Potássio 1.300 a 1.500 mg/1.000 kcal (validar com exames)."},
    T{"calcio", 1250, none, "Cálcio otimizado: mínimo 1.250 mg/1.000 kcal."},
    T{"carnitina", 300, none, "L-carnitina mínimo 300 mg/1.000 kcal."},
};

// First of three canine kidney tables in which the phosphorus ceiling falls from 800 to 700 to
// 600. Keep that descending order when a value changes.
constexpr std::array caoDrc1{
    T{"fosforo", none, 800, "Redução do fósforo: até 800 mg/1.000 kcal (validar com exames)."},
    T{"potassio", 1250, 1500, "Potássio 1.250 a 1.500 mg/1.000 kcal (validar com exames)."},
    T{"magnesio", 130, none, "Magnésio mínimo 130 mg/1.000 kcal."},
    T{"sodio", 240, 500, "Sódio 240 a 500 mg/1.000 kcal."},
    T{"calcio", 1250, 1500, "Cálcio 1.250 a 1.500 mg/1.000 kcal (validar com exames)."},
};

// Potassium has a floor alone here, and it starts at 1,500, where the range of the previous stage
// ends. This is also the one canine kidney table with a vitamin D row.
constexpr std::array caoDrc2{
    T{"fosforo", none, 700, "Redução do fósforo: até 700 mg/1.000 kcal (validar com exames)."},
    T{"potassio", 1500, none, "Potássio mínimo 1.500 mg/1.000 kcal (validar com exames)."},
    T{"magnesio", 280, none, "Magnésio mínimo 280 mg/1.000 kcal."},
    T{"sodio", 250, 500, "Sódio 250 a 500 mg/1.000 kcal."},
    T{"calcio", 1250, none, "Cálcio otimizado: mínimo 1.250 mg/1.000 kcal (validar com exames)."},
    T{"vit_d", 600, none, "Vitamina D3 mínimo 600 UI/1.000 kcal (validar com exames)."},
};

// Phosphorus is bounded on both sides, unlike in the other kidney tables for dogs and cats, which
// set just a ceiling. A menu with 300 mg per 1,000 kcal is under the 600 ceiling but outside this
// range.
constexpr std::array caoDrc34{
    T{"fosforo", 350, 600, "Redução do fósforo: 350 a 600 mg/1.000 kcal (validar com exames)."},
    T{"potassio", 1540, 1800, "Potássio 1.540 a 1.800 mg/1.000 kcal (validar com exames)."},
    T{"magnesio", 140, 200, "Magnésio 140 a 200 mg/1.000 kcal (validar com exames)."},
    T{"sodio", 240, 400, "Sódio 240 a 400 mg/1.000 kcal."},
    T{"calcio", 1250, none, "Cálcio otimizado: mínimo 1.250 mg/1.000 kcal (validar com exames)."},
};

// For vitamin D the bound is the 800 minimum alone; the upper figure of 1,600 appears in the note
// text and is not a limit in the data.
constexpr std::array caoCancer{
    T{"sodio", 250, 400, "Sódio 250 a 400 mg/1.000 kcal."},
    T{"potassio", 1500, 1800, "Potássio 1.500 a 1.800 mg/1.000 kcal."},
    T{"calcio", 1250, none, "Cálcio otimizado: mínimo 1.250 mg/1.000 kcal."},
    T{"vit_d", 800, none, "Vitamina D3 800 a 1.600 UI/1.000 kcal; acima de 800 UI acompanhar com exames."},
};

// Shared by the canine intestinal inflammation, lymphangiectasia, pancreatitis and atopy profiles
// and by the feline neurological one. A row added or changed here reaches all of them, so a need
// of one disease calls for its own array.
constexpr std::array vitaminD800{
    T{"vit_d", 800, none, "Vitamina D3 otimizada: mínimo 800 UI/1.000 kcal."},
};

// Shared by the canine colitis and exocrine pancreatic insufficiency profiles and by the feline
// intestinal inflammation one; an edit affects both species.
constexpr std::array vitaminD1000{
    T{"vit_d", 1000, none, "Vitamina D3 otimizada: mínimo 1.000 UI/1.000 kcal."},
};

// Serves three canine profiles (insulin resistance, diabetes, lipemia) and the feline metabolic
// one. What tells those profiles apart is their macro distribution, not their targets.
constexpr std::array metabolic{
    T{"carnitina", 300, 400, "L-carnitina 300 a 400 mg/1.000 kcal."},
    T{"vit_d", 800, none, "Vitamina D3 otimizada: mínimo 800 UI/1.000 kcal."},
};

// Kept separate from vitaminD800 because of its ceiling: 1,200 UI per 1,000 kcal satisfies the
// shared floor but exceeds the 1,000 allowed here.
constexpr std::array caoNeuro{
    T{"vit_d", 800, 1000, "Vitamina D3 800 a 1.000 UI/1.000 kcal."},
};

// Calcium has a floor and no ceiling, in line with its note that it must not be restricted.
// Phosphorus also has just a floor, which sets this table against the struvite one.
constexpr std::array caoOxalato{
    T{"calcio", 1250, none, "Cálcio mínimo 1.250 mg/1.000 kcal (não restringir)."},
    T{"vit_d", 400, none, "Vitamina D3 mínimo 400 UI/1.000 kcal."},
    T{"fosforo", 1000, none, "Fósforo mínimo 1.000 mg/1.000 kcal."},
    T{"sodio", 400, 800, "Sódio 400 a 800 mg/1.000 kcal."},
    T{"potassio", 1250, 1700, "Potássio 1.250 a 1.700 mg/1.000 kcal."},
};

// The phosphorus range of 800 to 900 lies wholly below the oxalate floor of 1,000, so no single
// menu can meet both canine urolithiasis tables.
constexpr std::array caoEstruvita{
    T{"calcio", 1250, none, "Cálcio mínimo 1.250 mg/1.000 kcal."},
    T{"vit_d", 600, none, "Vitamina D3 mínimo 600 UI/1.000 kcal."},
    T{"fosforo", 800, 900, "Fósforo 800 a 900 mg/1.000 kcal."},
    T{"sodio", 400, 800, "Sódio 400 a 800 mg/1.000 kcal."},
    T{"potassio", 1250, none, "Potássio mínimo 1.250 mg/1.000 kcal."},
};

// ---- Cats ---------------------------------------------------------------------------------

constexpr std::array gatoCardio{
    T{"taurina", 500, 700, "Taurina 500 a 700 mg/1.000 kcal."},
    T{"sodio", 500, 1000, "Sódio 500 a 1.000 mg/1.000 kcal (validar com exames)."},
    T{"vit_d", 600, 1000, "Vitamina D3 600 a 1.000 UI/1.000 kcal."},
    T{"magnesio", 140, 220, "Magnésio 140 a 220 mg/1.000 kcal (com diuréticos 220 a 250)."},
    T{"potassio", 1500, 2000, "Potássio 1.500 a 2.000 mg/1.000 kcal (validar com exames)."},
    T{"fosforo", 1000, 1500, "Fósforo 1.000 a 1.500 mg/1.000 kcal."},
    T{"calcio", 1500, none, "Cálcio otimizado: mínimo 1.500 mg/1.000 kcal."},
    T{"arginina", 2000, 3000, "Arginina 2.000 a 3.000 mg/1.000 kcal."},
    T{"carnitina", 300, 400, "L-carnitina 300 a 400 mg/1.000 kcal."},
};

// EPA and DHA are separate rows with separate floors, so a surplus of one does not make up for the
// other: 1,160 mg made up of EPA alone still misses the DHA floor of 460. Calcium starts at 1,500,
// as in the other feline tables, against 1,250 in the canine ones.
constexpr std::array gatoDrc1{
    T{"fosforo", none, 800, "Redução do fósforo: até 800 mg/1.000 kcal (validar com exames)."},
    T{"arginina", 3000, none, "Arginina otimizada: mínimo 3.000 mg/1.000 kcal."},
    T{"potassio", 800, 1500, "Potássio 800 a 1.500 mg/1.000 kcal (validar com exames)."},
    T{"magnesio", 130, none, "Magnésio mínimo 130 mg/1.000 kcal."},
    T{"sodio", 500, 800, "Sódio 500 a 800 mg/1.000 kcal."},
    T{"calcio", 1500, none, "Cálcio otimizado: mínimo 1.500 mg/1.000 kcal (validar com exames)."},
    T{"omega3_epa", 700, none, "EPA 700 mg/1.000 kcal."},
    T{"omega3_dha", 460, none, "DHA 460 mg/1.000 kcal."},
};

// Differs from the first feline stage in four rows: the phosphorus ceiling drops to 700, the
// sodium ceiling drops to 700, the potassium floor rises to 1,000 and the magnesium floor to 140.
// The remaining bounds are equal and need the same edits in both tables.
constexpr std::array gatoDrc2{
    T{"fosforo", none, 700, "Redução do fósforo: até 700 mg/1.000 kcal (validar com exames)."},
    T{"arginina", 3000, none, "Arginina otimizada: mínimo 3.000 mg/1.000 kcal."},
    T{"potassio", 1000, 1500, "Potássio 1.000 a 1.500 mg/1.000 kcal (validar com exames)."},
    T{"magnesio", 140, none, "Magnésio mínimo 140 mg/1.000 kcal."},
    T{"sodio", 500, 700, "Sódio 500 a 700 mg/1.000 kcal."},
    T{"calcio", 1500, none, "Cálcio otimizado: mínimo 1.500 mg/1.000 kcal (validar com exames)."},
    T{"omega3_epa", 700, none, "EPA 700 mg/1.000 kcal."},
    T{"omega3_dha", 460, none, "DHA 460 mg/1.000 kcal."},
};

// Arginine turns from a floor of 3,000 into a range of 1,500 to 3,000, so the earlier floor is now
// the upper limit. A menu with 3,500 fits the first two feline stages and exceeds this one.
constexpr std::array gatoDrc34{
    T{"fosforo", none, 600, "Redução do fósforo: até 600 mg/1.000 kcal (validar com exames)."},
    T{"arginina", 1500, 3000, "Arginina 1.500 a 3.000 mg/1.000 kcal."},
    T{"potassio", 1200, 1800, "Potássio 1.200 a 1.800 mg/1.000 kcal (validar com exames)."},
    T{"magnesio", 140, none, "Magnésio mínimo 140 mg/1.000 kcal."},
    T{"sodio", 500, 600, "Sódio 500 a 600 mg/1.000 kcal."},
    T{"calcio", 1500, none, "Cálcio otimizado: mínimo 1.500 mg/1.000 kcal (validar com exames)."},
    T{"omega3_epa", 700, none, "EPA 700 mg/1.000 kcal."},
    T{"omega3_dha", 460, none, "DHA 460 mg/1.000 kcal."},
};

// The sodium, potassium, calcium, EPA and DHA bounds equal those of gatoDrc34. This table has no
// phosphorus, arginine or magnesium row and adds a vitamin D floor instead.
constexpr std::array gatoLinfoma{
    T{"sodio", 500, 600, "Sódio 500 a 600 mg/1.000 kcal."},
    T{"potassio", 1200, 1800, "Potássio 1.200 a 1.800 mg/1.000 kcal."},
    T{"calcio", 1500, none, "Cálcio otimizado: mínimo 1.500 mg/1.000 kcal."},
    T{"vit_d", 1000, none, "Vitamina D3 otimizada: mínimo 1.000 UI/1.000 kcal; acompanhar com exames."},
    T{"omega3_epa", 700, none, "EPA 700 mg/1.000 kcal."},
    T{"omega3_dha", 460, none, "DHA 460 mg/1.000 kcal."},
};

// The phosphorus range begins at 1,250, exactly where the feline struvite range ends, so the two
// meet at that one value.
constexpr std::array gatoOxalato{
    T{"calcio", 1500, none, "Cálcio mínimo 1.500 mg/1.000 kcal (não restringir)."},
    T{"vit_d", 400, none, "Vitamina D3 mínimo 400 UI/1.000 kcal."},
    T{"fosforo", 1250, 1500, "Fósforo 1.250 a 1.500 mg/1.000 kcal."},
    T{"sodio", 500, 800, "Sódio 500 a 800 mg/1.000 kcal."},
    T{"potassio", 1500, 1800, "Potássio 1.500 a 1.800 mg/1.000 kcal."},
};

// The one table here whose sodium has no ceiling. Its floor of 900 is above the 800 maximum of the
// feline oxalate table, so a menu cannot satisfy both.
constexpr std::array gatoEstruvita{
    T{"calcio", 1500, 2000, "Cálcio 1.500 a 2.000 mg/1.000 kcal."},
    T{"vit_d", 600, none, "Vitamina D3 mínimo 600 UI/1.000 kcal."},
    T{"fosforo", 1000, 1250, "Fósforo 1.000 a 1.250 mg/1.000 kcal."},
    T{"sodio", 900, none, "Sódio mínimo 900 mg/1.000 kcal (estimula a ingestão de água)."},
    T{"potassio", 1500, none, "Potássio mínimo 1.500 mg/1.000 kcal."},
};

// ---- Distributions --------------------------------------------------------------------------

constexpr PercentRange range(double min, double max) { return {min, max}; }
// A fixed share is stored as a range with equal ends, so exactly(25) becomes {25, 25} and needs no
// separate kind of value.
constexpr PercentRange exactly(double value) { return {value, value}; }
// Leaves the maximum empty instead of using 100, so an open end stays distinguishable from a
// stated limit.
constexpr PercentRange atLeast(double min) { return {min, std::nullopt}; }
constexpr PercentRange atMost(double max) { return {std::nullopt, max}; }

// The three arguments have the same type, so swapping two of them still compiles. The order is
// protein, fat, carbohydrate in every call.
constexpr MacroDistribution distribution(PercentRange protein, PercentRange fat, PercentRange carbohydrate) {
    return {protein, fat, carbohydrate};
}

// Used by both canine heart profiles and by the canine intestinal inflammation and colitis ones.
// The lower ends add up to 90 and the upper ends to 106, so shares totalling 100% fit inside;
// check this again after changing a range.
const MacroDistribution cardioDistribution = distribution(range(30, 33), range(35, 40), range(25, 33));
// Used by the feline neurological, oxalate and struvite profiles. With carbohydrate capped at 2,
// protein and fat have to supply at least 98% of the energy, for example 62 and 36.
const MacroDistribution felineLowCarb = distribution(range(60, 70), range(30, 40), range(0, 2));

// Holds what varies between conditions that have no targets of their own. The species is left out
// because buildProfiles pairs each row with both.
struct RegistryCondition {
    std::string_view key;
    std::string_view group;
    std::string_view name;
    std::string_view shortName;
};

// The size is written out and has to match the rows. An extra row without a larger number fails to
// compile, while a larger number without a row leaves an entry with an empty key, which would
// produce the codes "cao_" and "gato_".
constexpr std::array<RegistryCondition, 13> registryConditions{{
    {"alergia", "Dermatologia", "Alergia", "Alergia"},
    {"hipersens_alimentar", "Dermatologia", "Hipersensibilidade alimentar", "Hipersens. alimentar"},
    {"dapp", "Dermatologia", "DAPP (dermatite alérgica à picada de pulga)", "DAPP"},
    {"derm_bacteriana", "Dermatologia", "Dermatite bacteriana", "Dermatite bact."},
    {"derm_fungica", "Dermatologia", "Dermatite fúngica", "Dermatite fúng."},
    {"otite", "Dermatologia", "Otite", "Otite"},
    {"hipotireoidismo", "Endocrinopatias", "Hipotireoidismo", "Hipotireoidismo"},
    {"hipertireoidismo", "Endocrinopatias", "Hipertireoidismo", "Hipertireoidismo"},
    {"hiperadreno", "Endocrinopatias", "Hiperadrenocorticismo (Cushing)", "Hiperadreno"},
    {"hipoadreno", "Endocrinopatias", "Hipoadrenocorticismo (Addison)", "Hipoadreno"},
    {"gastrite", "Trato digestório", "Gastrite", "Gastrite"},
    {"esofagite", "Trato digestório", "Esofagite", "Esofagite"},
    {"glandula_adanal", "Trato digestório", "Impactação de glândula adanal", "Glândula adanal"},
}};

// The two literals join into one string; the space at the end of the first keeps the words apart.
// Each registered condition carries this same text for both species.
constexpr std::string_view registryNote =
    "Condição registrada: ainda sem metas específicas (aguardando a diretriz do Prof. Velmo); a avaliação usa as "
    "exigências comuns.";

// Builds a profile that has its own macro distribution, with the registered-only flag false and
// the closing note empty. The code is copied into a string, but the names are views and the
// targets a span, so callers must pass literals and arrays that live as long as the program. The
// arrays above qualify because they are at namespace scope.
DiseaseProfile withTargets(std::string_view code, std::string_view species, std::string_view group,
                           std::string_view name, std::string_view shortName, std::span<const DiseaseTarget> targets,
                           const MacroDistribution& macros) {
    return {std::string(code), species, group, name, shortName, targets, macros, false, {}};
}

// Lists the detailed profiles first, dogs before cats, and then the registered conditions in the
// same species order. Anything that walks the result sees this order.
std::vector<DiseaseProfile> buildProfiles() {
    std::vector<DiseaseProfile> list;
    // 30 is the number of withTargets calls below, and each registry row adds two profiles, so
    // room is made for 30 + 2 * 13 = 56. A wrong count would cost a reallocation, not correctness.
    list.reserve(30 + 2 * registryConditions.size());
    // These strings are also the code prefixes of the registered conditions, while the detailed
    // profiles spell the prefix out. Changing one here would leave the two groups with different
    // prefixes.
    const std::string_view dog = "cao";
    const std::string_view cat = "gato";
    list.push_back(withTargets("cao_cardio_leve", dog, "Cardiopatias", "Cardiopatia leve", "Cardio leve", caoCardioLeve,
                               cardioDistribution));
    list.push_back(withTargets("cao_cardio_grave", dog, "Cardiopatias", "Cardiopatia moderada ou grave", "Cardio grave",
                               caoCardioGrave, cardioDistribution));
    list.push_back(withTargets("cao_drc_1", dog, "Doença renal (DRC)", "DRC IRIS 1", "IRIS 1", caoDrc1,
                               distribution(range(20, 25), range(30, 40), range(35, 40))));
    list.push_back(withTargets("cao_drc_2", dog, "Doença renal (DRC)", "DRC IRIS 2", "IRIS 2", caoDrc2,
                               distribution(range(15, 20), range(35, 40), range(40, 45))));
    // The upper ends 15, 45 and 40 add up to exactly 100, so lowering any of them would leave no
    // split that reaches 100%.
    list.push_back(withTargets("cao_drc_34", dog, "Doença renal (DRC)", "DRC IRIS 3 e 4", "IRIS 3–4", caoDrc34,
                               distribution(range(13, 15), range(40, 45), range(30, 40))));
    list.push_back(withTargets("cao_cancer", dog, "Oncologia", "Câncer (oncológico)", "Onco", caoCancer,
                               distribution(range(30, 35), range(40, 45), exactly(25))));
    list.push_back(withTargets("cao_dii", dog, "Trato digestório", "Doença inflamatória intestinal", "DII", vitaminD800,
                               cardioDistribution));
    list.push_back(
        withTargets("cao_colite", dog, "Trato digestório", "Colite", "Colite", vitaminD1000, cardioDistribution));
    // Fat has no lower bound and carbohydrate no upper one. With protein at 25 and carbohydrate at
    // 65, 10% is left for fat, which is within its maximum of 15.
    list.push_back(withTargets("cao_linfangiectasia", dog, "Trato digestório", "Linfangiectasia", "Linfangiectasia",
                               vitaminD800, distribution(range(25, 30), atMost(15), atLeast(65))));
    list.push_back(withTargets("cao_resistencia_insulinica", dog, "Endocrinopatias",
                               "Obesidade / resistência insulínica", "Resist. insulínica", metabolic,
                               distribution(exactly(38), exactly(35), exactly(25))));
    list.push_back(withTargets("cao_diabetes", dog, "Endocrinopatias", "Diabetes", "Diabetes", metabolic,
                               distribution(range(33, 35), range(32.5, 33), range(32.5, 33))));
    // Three fixed shares that total 100, so a change to one has to be balanced in another.
    list.push_back(withTargets("cao_lipemia", dog, "Endocrinopatias", "Lipemia elevada (low fat)", "Lipemia", metabolic,
                               distribution(exactly(40), exactly(20), exactly(40))));
    list.push_back(withTargets("cao_ipe", dog, "Pâncreas", "Insuficiência pancreática exócrina", "IPE", vitaminD1000,
                               distribution(range(28, 35), range(25, 33), range(35, 40))));
    list.push_back(withTargets("cao_pancreatite", dog, "Pâncreas", "Pancreatite aguda", "Pancreatite", vitaminD800,
                               distribution(range(28, 35), range(13, 15), range(45, 55))));
    list.push_back(withTargets("cao_neuro", dog, "Neurologia", "Disfunção cognitiva / epilepsia", "Neuro", caoNeuro,
                               distribution(range(25, 33), range(35, 40), range(25, 33))));
    list.push_back(withTargets("cao_atopia", dog, "Dermatologia", "Atopia (dieta de exclusão)", "Atopia", vitaminD800,
                               distribution(exactly(32.5), exactly(35), exactly(32.5))));
    // An empty target list is valid: this profile works through its macro distribution alone. As
    // in cao_drc_34, the upper ends (15, 40, 45) total exactly 100.
    list.push_back(withTargets("cao_shunt", dog, "Fígado", "Shunt portossistêmico", "Shunt", {},
                               distribution(range(13, 15), range(30, 40), range(30, 45))));
    list.push_back(withTargets("cao_oxalato", dog, "Urolitíase", "Urolitíase de oxalato de cálcio", "Oxalato",
                               caoOxalato, distribution(range(25, 30), range(35, 40), range(35, 40))));
    list.push_back(withTargets("cao_estruvita", dog, "Urolitíase", "Urolitíase por estruvita", "Estruvita",
                               caoEstruvita, distribution(range(25, 30), range(35, 40), range(35, 40))));
    list.push_back(withTargets("gato_cardio", cat, "Cardiopatias", "Cardiopatia", "Cardio", gatoCardio,
                               distribution(range(55, 65), range(35, 45), range(0, 2))));
    list.push_back(withTargets("gato_drc_1", cat, "Doença renal (DRC)", "DRC IRIS 1", "IRIS 1", gatoDrc1,
                               distribution(range(40, 50), exactly(40), range(10, 15))));
    list.push_back(withTargets("gato_drc_2", cat, "Doença renal (DRC)", "DRC IRIS 2", "IRIS 2", gatoDrc2,
                               distribution(range(40, 50), exactly(40), range(10, 15))));
    list.push_back(withTargets("gato_drc_34", cat, "Doença renal (DRC)", "DRC IRIS 3 e 4", "IRIS 3–4", gatoDrc34,
                               distribution(range(30, 40), range(40, 45), range(15, 20))));
    list.push_back(withTargets("gato_linfoma", cat, "Oncologia", "Linfoma", "Linfoma", gatoLinfoma,
                               distribution(range(50, 60), range(40, 50), range(0, 2))));
    // Has no nutrient targets either. Protein is fixed at 70, so fat and carbohydrate share the
    // other 30, from 30 and 0 to 25 and 5.
    list.push_back(withTargets("gato_lipidose", cat, "Fígado", "Lipidose hepática / colangite", "Lipidose", {},
                               distribution(exactly(70), range(25, 30), range(0, 5))));
    // Reuses the targets of the canine metabolic profiles, but with protein at 65 to 70 and
    // carbohydrate at no more than 2.
    list.push_back(withTargets("gato_metabolico", cat, "Endocrinopatias", "Obesidade / diabetes / lipemia",
                               "Metabólico", metabolic, distribution(range(65, 70), range(30, 35), range(0, 2))));
    list.push_back(withTargets("gato_dii", cat, "Trato digestório", "Doença inflamatória intestinal", "DII",
                               vitaminD1000, distribution(range(60, 65), range(35, 40), range(0, 2))));
    list.push_back(
        withTargets("gato_neuro", cat, "Neurologia", "Disfunção cognitiva", "Neuro", vitaminD800, felineLowCarb));
    list.push_back(withTargets("gato_oxalato", cat, "Urolitíase", "Urolitíase de oxalato de cálcio", "Oxalato",
                               gatoOxalato, felineLowCarb));
    list.push_back(withTargets("gato_estruvita", cat, "Urolitíase", "Urolitíase por estruvita", "Estruvita",
                               gatoEstruvita, felineLowCarb));
    // Crosses both species with every registry row, so "otite" yields "cao_otite" and
    // "gato_otite". Nothing checks for duplicates, so a new key must not repeat the part after the
    // prefix of a detailed code above, such as "neuro".
    for (const auto species : {dog, cat}) {
        for (const auto& condition : registryConditions) {
            // The fields are filled by position: no targets, no macro distribution, the flag set
            // to true and the shared note. The empty optional tells "no distribution defined"
            // apart from a distribution with open ends.
            list.push_back({std::string(species) + "_" + std::string(condition.key),
                            species,
                            condition.group,
                            condition.name,
                            condition.shortName,
                            {},
                            std::nullopt,
                            true,
                            registryNote});
        }
    }
    return list;
}

}  // namespace

// Gives a view, not a copy; callers may keep it, since the list behind it is never changed after
// it is built.
std::span<const DiseaseProfile> diseaseProfiles() {
    // Built on the first call and kept until the program ends. The language guarantees a single
    // initialization even when threads call at once, and each later call returns a view of the
    // same elements.
    static const std::vector<DiseaseProfile> profiles = buildProfiles();
    return profiles;
}

}  // namespace pradelo::engine
