/*
 * Pins down the nutrient catalog and the conversions built on it: lookup by code, display order,
 * groups, sums and aliases, accepted units, and the way typed values and label entries become
 * amounts per 100 g in the catalog unit. The tests are mostly tables of cases run through one
 * call, with SCOPED_TRACE naming the failing row. Several expectations lean on each other: the
 * thousands in a sort key follow the order of the catalog groups, and the converted amounts follow
 * from the unit sizes and the IU factors checked here. A change to the catalog data therefore
 * tends to touch more than one table.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pradelo/engine/catalog.hpp"
#include "pradelo/engine/errors.hpp"
#include "support.hpp"

using namespace pradelo::engine;
using namespace pradelo::engine::test;

namespace {

// These two serve as inputs, not as expected results: a NaN compares unequal even to itself, so
// EXPECT_EQ could not match it.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Copies the views into strings so that the result can be compared with a vector of expected
// strings. The conversion from string_view to string is explicit, and the range constructor
// performs it for each element.
std::vector<std::string> texts(const std::vector<std::string_view>& views) { return {views.begin(), views.end()}; }

}  // namespace

TEST(NutrientLookup, FindsEveryCodeAndRefusesOthersWithAPlainError) {
    for (const auto& nutrient : nutrientCatalog()) {
        SCOPED_TRACE(std::string(nutrient.code));
        // Comparing addresses proves that lookup hands out the catalog's own entry and not a copy.
        // It also catches a repeated code, since one code cannot lead to two addresses.
        EXPECT_EQ(&lookupNutrient(nutrient.code), &nutrient);
        // Both sides are booleans, so this works in both directions: "purinas" must have no legacy
        // name, and the other nutrients must have one.
        EXPECT_EQ(nutrient.legacy.empty(), nutrient.code == "purinas");
    }
    const auto& vitaminA = lookupNutrient("vit_a");
    EXPECT_EQ(vitaminA.name, "Vitamina A");
    EXPECT_EQ(vitaminA.unit, "UI");
    EXPECT_EQ(vitaminA.group, "vitaminas");
    EXPECT_EQ(vitaminA.legacy, "ALIM_A");
    EXPECT_EQ(vitaminA.index, 31u);

    // Codes match exactly: upper case, a trailing space and the empty text all count as unknown,
    // so callers must pass the code as the catalog writes it.
    for (const char* code : {"xyz", "", "VIT_A", "vit_a "}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(findNutrient(code), nullptr);
        // The order of the handlers matters. CalculationInputError is caught first, so the test
        // also fails if UnknownNutrientError is ever derived from it, which a plain EXPECT_THROW
        // on the unknown-nutrient type would not notice.
        try {
            lookupNutrient(code);
            ADD_FAILURE() << "no error";
        } catch (const CalculationInputError&) {
            ADD_FAILURE() << "an unknown code is not a calculation input error";
        } catch (const UnknownNutrientError& error) {
            // Building a std::string on one side makes this compare the text and not two char
            // pointers.
            EXPECT_EQ(error.what(), "Nutriente desconhecido: " + std::string(code));
        }
    }
}

TEST(DisplayOrder, KeysFollowGroupThenCatalogPosition) {
    struct Case { const char* code; int key; };
    // A key is the group's place × 1000 plus the catalog position: "taurina" is 8 × 1000 + 90 =
    // 8090. The group outweighs the position, so "ag_erucico" at position 67 (2067) still comes
    // before "carboidrato" at position 5 (3005). "purinas" shows that positions above 99 fit as
    // well; a position of 1000 or more would run into the next group.
    const Case cases[] = {
        {"energia", 1001},       {"materia_mineral", 1006}, {"gordura_total", 2004}, {"ag_erucico", 2067},
        {"carboidrato", 3005},   {"fos", 4017},             {"iodo", 5031},          {"colina", 6045},
        {"omega6_aa", 7075},     {"taurina", 8090},         {"alanina", 9091},       {"purinas", 10111},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(sortKey(c.code), c.key);
    }
    EXPECT_THROW(sortKey("xyz"), UnknownNutrientError);
}

TEST(DisplayOrder, WholeCatalogTableSortsGeneralFirstAndFattyAcidsAfterIt) {
    std::vector<std::string_view> codes;
    for (const auto& nutrient : nutrientCatalog()) {
        // With its key of 1001 "energia" would sort first, so it is left out and the expected head
        // starts at "umidade".
        if (nutrient.code != "energia") codes.push_back(nutrient.code);
    }
    std::sort(codes.begin(), codes.end(), [](auto a, auto b) { return sortKey(a) < sortKey(b); });
    const std::vector<std::string> head = {"umidade", "proteina", "materia_mineral", "gordura_total", "gordura_saturada"};
    // The inner braces build a vector of the first five views, which needs a catalog of at least
    // that size.
    EXPECT_EQ(texts({codes.begin(), codes.begin() + 5}), head);
    EXPECT_EQ(codes.back(), "purinas");
}

// The filtered functions take the species into account, while sortKey does not. For a dog
// "taurina" moves from group 8 to group 9 and gets the fixed key 9999. Its position 90 would give
// 9090 and put it ahead of "alanina" at 9091, where the table wants it last. For a cat it keeps
// the ordinary 8090, and nutrients such as "arginina" and "calcio" keep the key of their own
// group.
TEST(DisplayOrder, TaurineIsANonEssentialAminoAcidOnlyInADogsFilteredTable) {
    struct Case { const char* code; Species species; const char* group; int key; };
    const Case cases[] = {
        {"taurina", Species::Cao, "aminoacidos_ne", 9999},
        {"taurina", Species::Gato, "aminoacidos", 8090},
        {"ornitina", Species::Cao, "aminoacidos_ne", 9101},
        {"arginina", Species::Cao, "aminoacidos", 8076},
        {"calcio", Species::Gato, "minerais", 5020},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::string(speciesCode(c.species)));
        EXPECT_EQ(filteredGroup(c.code, c.species), c.group);
        EXPECT_EQ(filteredSortKey(c.code, c.species), c.key);
    }

    // A dog's non-essential amino acid table: catalog order, taurina last.
    std::vector<std::string_view> dogTable;
    for (const auto& nutrient : nutrientCatalog()) {
        // The selection must go through filteredGroup: by its plain key "taurina" sits in group 8
        // and would be missing from the dog's table.
        if (filteredGroup(nutrient.code, Species::Cao) == "aminoacidos_ne") dogTable.push_back(nutrient.code);
    }
    std::sort(dogTable.begin(), dogTable.end(),
              [](auto a, auto b) { return filteredSortKey(a, Species::Cao) < filteredSortKey(b, Species::Cao); });
    const std::vector<std::string> expected = {"alanina", "asparagina", "ac_aspartico", "cisteina",
                                               "ac_glutamico", "glutamina", "glicina", "prolina",
                                               "hidroxiprolina", "serina", "ornitina", "taurina"};
    EXPECT_EQ(texts(dogTable), expected);
    EXPECT_THROW(filteredSortKey("xyz", Species::Cao), UnknownNutrientError);
}

// Both lists are compared as ordered sequences, so moving a group fails the test even if no label
// changes. The two orders differ: the catalog has "omegas" before "aminoacidos", the summary has
// it after. The label of "aminoacidos" differs too, since the summary entry also covers the
// non-essential ones.
TEST(Groups, LabelsInDisplayOrder) {
    std::vector<std::pair<std::string, std::string>> catalog, summary;
    for (const auto& g : catalogGroups()) catalog.emplace_back(g.code, g.label);
    for (const auto& g : summaryGroups()) summary.emplace_back(g.code, g.label);
    const std::vector<std::pair<std::string, std::string>> expectedCatalog = {
        {"geral", "Geral"},   {"lipidios", "Lipídios"},   {"carboidratos", "Carboidratos"},
        {"fibras", "Fibras"}, {"minerais", "Minerais"},   {"vitaminas", "Vitaminas"},
        {"omegas", "Ômegas"}, {"aminoacidos", "Aminoácidos essenciais"},
        {"aminoacidos_ne", "Aminoácidos não essenciais"}, {"outros", "Outros"}};
    const std::vector<std::pair<std::string, std::string>> expectedSummary = {
        {"geral", "Geral"},   {"minerais", "Minerais"}, {"vitaminas", "Vitaminas"}, {"aminoacidos", "Aminoácidos"},
        {"omegas", "Ômegas"}, {"fibras", "Fibras"},     {"outros", "Outros"}};
    EXPECT_EQ(catalog, expectedCatalog);
    EXPECT_EQ(summary, expectedSummary);

    // Every nutrient's group is one of the ten.
    for (const auto& nutrient : nutrientCatalog()) {
        // Printing the nutrient's code on failure replaces SCOPED_TRACE here, as the loop has no
        // table of named cases.
        EXPECT_TRUE(std::any_of(catalog.begin(), catalog.end(), [&](const auto& g) { return g.first == nutrient.group; }))
            << nutrient.code;
    }
}

// Lipids ("ag_oleico") and carbohydrates ("lactose") fold into "geral", and the non-essential
// amino acids ("glicina") into "aminoacidos", which takes ten groups to seven. Unlike sortKey,
// summaryGroup does not throw on an unknown or empty code but answers "outros".
TEST(Groups, SummaryGroupFoldsTenGroupsIntoSeven) {
    struct Case { const char* code; const char* summary; };
    const Case cases[] = {
        {"proteina", "geral"},       {"ag_oleico", "geral"},     {"lactose", "geral"},
        {"fibra_total", "fibras"},   {"mos", "fibras"},          {"zinco", "minerais"},
        {"vit_b12", "vitaminas"},    {"omega3_dha", "omegas"},   {"lisina", "aminoacidos"},
        {"taurina", "aminoacidos"},  {"glicina", "aminoacidos"}, {"zeolita", "outros"},
        {"nao_existe", "outros"},    {"", "outros"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(summaryGroup(c.code), c.summary);
    }
}

TEST(CatalogData, SumsAndAliasesNameCatalogNutrientsOfTheSameUnit) {
    std::vector<std::pair<std::string, std::vector<std::string>>> sums;
    for (const auto& sum : sumNutrients()) {
        std::vector<std::string> parts(sum.parts.begin(), sum.parts.end());
        // Parts and total must share a unit, or adding the parts' amounts would need a conversion
        // first. The lookup throws on a code outside the catalog, so this line also proves that
        // the codes exist.
        for (const auto part : sum.parts) EXPECT_EQ(lookupNutrient(part).unit, lookupNutrient(sum.code).unit) << part;
        sums.emplace_back(sum.code, parts);
    }
    const std::vector<std::pair<std::string, std::vector<std::string>>> expectedSums = {
        {"omega3_total", {"omega3_ala", "omega3_epa", "omega3_dha"}},
        {"omega6_total", {"omega6_la", "omega6_gla", "omega6_aa"}},
        {"metionina_cistina", {"metionina", "cistina"}},
        {"fenilalanina_tirosina", {"fenilalanina", "tirosina"}}};
    EXPECT_EQ(sums, expectedSums);

    std::vector<std::pair<std::string, std::string>> aliases;
    for (const auto& pair : aliasPairs()) {
        // findNutrient returns a null pointer for an unknown code, so a misspelt alias shows up as
        // a failed expectation and the loop goes on.
        EXPECT_NE(findNutrient(pair.fattyAcid), nullptr);
        EXPECT_NE(findNutrient(pair.omega), nullptr);
        aliases.emplace_back(pair.fattyAcid, pair.omega);
    }
    const std::vector<std::pair<std::string, std::string>> expectedAliases = {{"ag_linoleico", "omega6_la"},
                                                                             {"ag_araquidico", "omega6_aa"}};
    EXPECT_EQ(aliases, expectedAliases);

    struct Size { const char* unit; std::optional<double> milligrams; };
    // Only the four mass units have a size in milligrams. For "UI", "kcal", "%" and "RE" there is
    // no fixed mass, so the answer is empty and not 0.
    const Size sizes[] = {{"mcg", 0.001}, {"mg", 1}, {"g", 1000}, {"kg", 1000000}, {"UI", std::nullopt},
                          {"kcal", std::nullopt}, {"%", std::nullopt}, {"RE", std::nullopt}};
    for (const auto& s : sizes) EXPECT_EQ(milligramsPerUnit(s.unit), s.milligrams) << s.unit;
    // These factors explain the vitamin rows of the ConvertEntered table: 1 mcg is 0.001 mg, so
    // vitamin A gives 0.001 × 3333.333333 = 3.333333333 IU and vitamin D gives 0.001 × 40000 = 40
    // IU. Vitamin K has no factor because its catalog unit is a mass.
    EXPECT_EQ(internationalUnitsPerMilligram("vit_a"), 3333.333333);
    EXPECT_EQ(internationalUnitsPerMilligram("vit_d"), 40000);
    EXPECT_EQ(internationalUnitsPerMilligram("vit_e"), 1.49);
    EXPECT_EQ(internationalUnitsPerMilligram("vit_k"), std::nullopt);
}

TEST(AcceptedUnits, DefaultFirstThenTheOtherMassesAndPercent) {
    struct Case { const char* code; std::vector<std::string> units; };
    // The first unit is the nutrient's catalog unit, and the order of the rest is checked as well.
    // Nutrients measured by mass accept all four mass units and percent. The vitamins in IU accept
    // neither "kg" nor "%", and of those shown only vitamin A accepts "RE". Energy has a single
    // unit.
    const Case cases[] = {
        {"energia", {"kcal"}},
        {"vit_a", {"UI", "RE", "mcg", "mg", "g"}},
        {"vit_d", {"UI", "mcg", "mg", "g"}},
        {"vit_e", {"UI", "mg", "mcg", "g"}},
        {"proteina", {"g", "mcg", "mg", "kg", "%"}},
        {"calcio", {"mg", "mcg", "g", "kg", "%"}},
        {"selenio", {"mcg", "mg", "g", "kg", "%"}},
        {"vit_k", {"mcg", "mg", "g", "kg", "%"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(texts(acceptedUnits(c.code)), c.units);
    }
    EXPECT_THROW(acceptedUnits("xyz"), UnknownNutrientError);
}

TEST(BasisFactor, BringsAValueToPer100g) {
    struct Case { const char* basis; std::optional<double> portion; double factor; };
    // A portion gives 100 / grams: 50 g makes 2 and 400 g makes 0.25. The portion is looked at
    // only for "porcao", which is why -3 does no harm with "1kg". An empty or unknown basis counts
    // as per 100 g.
    const Case cases[] = {
        {"100g", std::nullopt, 1}, {"1kg", std::nullopt, 0.1}, {"porcao", 50, 2}, {"porcao", 400, 0.25},
        {"", std::nullopt, 1},     {"outra", 50, 1},           {"1kg", -3, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.basis);
        EXPECT_EQ(basisFactor(c.basis, c.portion), c.factor);
    }
    // With the "porcao" basis a missing, zero, negative, NaN or infinite portion gets the same
    // message, so a division by such a weight cannot reach the result.
    for (const auto portion : {std::optional<double>(), std::optional<double>(0), std::optional<double>(-10),
                               std::optional<double>(notANumber), std::optional<double>(infinity)}) {
        EXPECT_EQ(errorOf([&] { basisFactor("porcao", portion); }), "Informe o peso da porção em gramas.");
    }
}

TEST(ConvertEntered, GivesTheAmountPer100gInTheCatalogUnit) {
    struct Case { const char* name; const char* code; double value; const char* unit; const char* basis;
                  std::optional<double> portion; double expected; };
    // The value is brought to the catalog unit and then multiplied by the basis factor: 1 g of
    // vitamin A per kg is 1000 mg × 3333.333333 × 0.1 = 333333.3333 IU. Percent skips the basis,
    // since it means grams in 100 g whatever the basis says: 2 % of calcium is 2 g, or 2000 mg,
    // and 0.00003 % of selenium is 30 mcg.
    const Case cases[] = {
        {"vitamin A in micrograms", "vit_a", 1, "mcg", "100g", std::nullopt, 3.333333333},
        {"vitamin A in retinol equivalents", "vit_a", 1, "RE", "100g", std::nullopt, 3.333333333},
        {"vitamin A in grams per kilogram", "vit_a", 1, "g", "1kg", std::nullopt, 333333.3333},
        {"vitamin D in micrograms", "vit_d", 1, "mcg", "100g", std::nullopt, 40},
        {"vitamin E in milligrams", "vit_e", 1, "mg", "100g", std::nullopt, 1.49},
        {"vitamin E already in IU, per kg", "vit_e", 30, "UI", "1kg", std::nullopt, 3},
        {"percent of calcium", "calcio", 2, "%", "100g", std::nullopt, 2000},
        {"percent ignores the kg basis", "calcio", 2, "%", "1kg", std::nullopt, 2000},
        {"percent ignores the portion basis, even without a portion", "calcio", 2, "%", "porcao", std::nullopt, 2000},
        {"percent of a gram nutrient", "proteina", 25, "%", "100g", std::nullopt, 25},
        {"percent of a microgram nutrient", "selenio", 0.00003, "%", "100g", std::nullopt, 30},
        {"exactly 100 percent", "umidade", 100, "%", "100g", std::nullopt, 100},
        {"protein per kilogram", "proteina", 25, "g", "1kg", std::nullopt, 2.5},
        {"protein per portion of 50 g", "proteina", 25, "g", "porcao", 50, 50},
        {"energy per portion of 200 g", "energia", 300, "kcal", "porcao", 200, 150},
        {"zero is a value", "ferro", 0, "mg", "100g", std::nullopt, 0},
        {"grams of a milligram nutrient", "calcio", 1.5, "g", "100g", std::nullopt, 1500},
        {"milligrams of a microgram nutrient", "selenio", 1, "mg", "100g", std::nullopt, 1000},
        {"micrograms of a gram nutrient", "proteina", 1, "mcg", "100g", std::nullopt, 1e-6},
        {"kilograms per kilogram", "proteina", 0.2, "kg", "1kg", std::nullopt, 20},
        {"unknown basis counts as per 100 g", "sodio", 80, "mg", "outra", std::nullopt, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The products above are rounded by the floating-point arithmetic, so this allows a few
        // units in the last place where EXPECT_EQ would demand the exact bits.
        EXPECT_DOUBLE_EQ(convertEntered(c.code, c.value, c.unit, c.basis, c.portion), c.expected);
    }
    EXPECT_EQ(convertEntered("proteina", 25, "g"), 25) << "per 100 g is the default basis";
}

TEST(ConvertEntered, RefusesBadValuesUnitsAndPortionsInOrder) {
    struct Case { const char* name; const char* code; double value; const char* unit; const char* basis;
                  std::optional<double> portion; const char* message; };
    // The order of the checks decides which message the user sees: a negative value is reported
    // before its unsuitable unit. A percentage above 100 is reported even on a portion basis
    // without a portion, in keeping with percent ignoring the basis. The message repeats the unit
    // as it was typed, so an empty one leaves two spaces in a row.
    const Case cases[] = {
        {"negative", "proteina", -1, "g", "100g", std::nullopt, "Valor inválido."},
        {"not a number", "proteina", notANumber, "g", "100g", std::nullopt, "Valor inválido."},
        {"infinite", "proteina", infinity, "g", "100g", std::nullopt, "Valor inválido."},
        {"bad value before bad unit", "proteina", -1, "UI", "100g", std::nullopt, "Valor inválido."},
        {"IU for a mass nutrient", "calcio", 1, "UI", "100g", std::nullopt, "Unidade UI não serve para Cálcio."},
        {"mass for energy", "energia", 1, "g", "100g", std::nullopt, "Unidade g não serve para Energia metabolizável."},
        {"percent of vitamin A", "vit_a", 1, "%", "100g", std::nullopt, "Unidade % não serve para Vitamina A."},
        {"retinol equivalents of vitamin D", "vit_d", 1, "RE", "100g", std::nullopt,
         "Unidade RE não serve para Vitamina D."},
        {"kilograms of vitamin E", "vit_e", 1, "kg", "100g", std::nullopt, "Unidade kg não serve para Vitamina E."},
        {"empty unit", "vit_c", 1, "", "100g", std::nullopt, "Unidade  não serve para Vitamina C."},
        {"percent above 100", "calcio", 100.1, "%", "100g", std::nullopt, "Porcentagem acima de 100%."},
        {"percent above 100 on a portion basis", "proteina", 101, "%", "porcao", std::nullopt,
         "Porcentagem acima de 100%."},
        {"portion basis without portion", "proteina", 25, "g", "porcao", std::nullopt,
         "Informe o peso da porção em gramas."},
        {"portion of zero grams", "vit_a", 1, "UI", "porcao", 0, "Informe o peso da porção em gramas."},
        {"negative portion", "calcio", 1, "mg", "porcao", -50, "Informe o peso da porção em gramas."},
        {"portion not a number", "calcio", 1, "mg", "porcao", notANumber, "Informe o peso da porção em gramas."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { convertEntered(c.code, c.value, c.unit, c.basis, c.portion); }), c.message);
    }
    // An unknown code keeps its own exception type here too and does not become one of the
    // messages above.
    EXPECT_THROW(convertEntered("xyz", 1, "g"), UnknownNutrientError);
}

TEST(GramsPer100g, WeighsMassAmountsAndFlagsImpossibleOnes) {
    struct Case { const char* code; double amount; std::optional<double> grams; bool over; };
    // The limit has a margin of half a gram: 100500 mg of phosphorus is 100.5 g and still passes,
    // 100501 mg does not. An amount in IU or kcal has no weight, so even 1e9 IU of vitamin A is
    // not over.
    const Case cases[] = {
        {"fosforo", 101000, 101, true},
        {"fosforo", 100500, 100.5, false},
        {"fosforo", 100501, 100.501, true},
        {"proteina", 100.6, 100.6, true},
        {"proteina", 100, 100, false},
        {"selenio", 5, 0.000005, false},
        {"selenio", 200000000, 200, true},
        {"vit_a", 1e9, std::nullopt, false},
        {"energia", 5000, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.amount));
        const auto grams = gramsPer100g(c.code, c.amount);
        // ASSERT leaves the whole test on a mismatch, which protects the dereference of c.grams
        // below; the remaining cases are then not run.
        ASSERT_EQ(grams.has_value(), c.grams.has_value());
        if (grams) {
            EXPECT_DOUBLE_EQ(*grams, *c.grams);
        }
        EXPECT_EQ(isOver100g(c.code, c.amount), c.over);
    }
    // Every comparison with NaN is false, and the expected answer agrees with that.
    EXPECT_FALSE(isOver100g("calcio", notANumber)) << "an empty field is not too heavy";
    EXPECT_THROW(isOver100g("xyz", 1), UnknownNutrientError);
}

namespace {

using Values = std::vector<std::pair<std::string, double>>;
using Issues = std::vector<std::pair<std::string, std::string>>;

// One label and what should come out of it. A code may stand in both values and issues, for
// example when a second entry for the same nutrient is refused.
struct LabelCase {
    const char* name;
    std::vector<LabelEntry> entries;
    Values values;
    Issues issues;
};

// The braces fill LabelEntry by position, so this depends on the order of its fields. Leaving out
// the basis gives the same result in these cases as naming "natural".
LabelEntry entry(const char* code, double value, const char* unit, std::optional<std::string> basis = std::nullopt) {
    return {code, value, unit, std::move(basis)};
}

}  // namespace

TEST(ConvertLabel, ConvertsEachEntryOrRecordsWhyNot) {
    // Dry matter is brought to the food as fed with (100 - moisture) / 100: 30 % at 10 % moisture
    // is 30 × 0.9 = 27. The moisture may stand anywhere in the label, but it must be a valid
    // percentage as fed and below 100. One issue is recorded per refused entry, with unknown
    // nutrient ahead of bad value, duplicate ahead of missing moisture, and missing moisture ahead
    // of an unsuitable unit. Results are rounded to 5 decimals at the end: 123.456 mg/kg at 9 %
    // moisture is 12.3456 × 0.91 = 11.234496, stored as 11.2345.
    const LabelCase cases[] = {
        {"dry matter with moisture",
         {entry("umidade", 10, "%"), entry("proteina", 30, "%", "materia_seca")},
         {{"umidade", 10}, {"proteina", 27}},
         {}},
        {"dry matter needs moisture",
         {entry("proteina", 30, "%", "materia_seca"), entry("calcio", 1, "%")},
         {{"calcio", 1000}},
         {{"proteina", "materia_seca_sem_umidade"}}},
        {"moisture may come after, with explicit natural basis",
         {entry("gordura_total", 20, "g/100g", "materia_seca"), entry("umidade", 12, "%", "natural")},
         {{"gordura_total", 17.6}, {"umidade", 12}},
         {}},
        {"moisture only counts in percent as fed",
         {entry("umidade", 10, "g/100g"), entry("umidade", 8, "%", "materia_seca"), entry("proteina", 30, "%", "materia_seca")},
         {{"umidade", 10}},
         {{"umidade", "duplicado"}, {"proteina", "materia_seca_sem_umidade"}}},
        {"moisture of 100 % leaves no dry matter",
         {entry("umidade", 100, "%"), entry("proteina", 30, "%", "materia_seca")},
         {{"umidade", 100}},
         {{"proteina", "materia_seca_sem_umidade"}}},
        {"negative moisture is no reference",
         {entry("umidade", -5, "%"), entry("proteina", 30, "%", "materia_seca")},
         {},
         {{"umidade", "valor_invalido"}, {"proteina", "materia_seca_sem_umidade"}}},
        {"energy in a mass unit",
         {entry("energia", 3500, "mg/kg"), entry("energia", 3890, "kcal/kg")},
         {{"energia", 389}},
         {{"energia", "unidade_incompativel"}}},
        {"second calcium is a duplicate, the first stays",
         {entry("calcio", 1.2, "%"), entry("calcio", 9, "g/kg")},
         {{"calcio", 1200}},
         {{"calcio", "duplicado"}}},
        {"a rejected first value does not make the next a duplicate",
         {entry("calcio", 1, "oz"), entry("calcio", 1.1, "%")},
         {{"calcio", 1100}},
         {{"calcio", "valor_invalido"}}},
        {"the first failing test is the one recorded",
         {entry("nada", -1, "oz"), entry("fosforo", 1, "%"), entry("fosforo", 1, "%", "materia_seca"),
          entry("vit_a", 1, "mg/kg", "materia_seca")},
         {{"fosforo", 1000}},
         {{"nada", "nutriente_desconhecido"}, {"fosforo", "duplicado"}, {"vit_a", "materia_seca_sem_umidade"}}},
        {"invalid values",
         {entry("ferro", notANumber, "mg/kg"), entry("cobre", infinity, "mg/kg"), entry("zinco", -1, "mg/kg"),
          entry("sodio", 1, "mg"), entry("iodo", 1, "")},
         {},
         {{"ferro", "valor_invalido"}, {"cobre", "valor_invalido"}, {"zinco", "valor_invalido"},
          {"sodio", "valor_invalido"}, {"iodo", "valor_invalido"}}},
        {"IU and mass do not mix",
         {entry("vit_d", 1, "mg/kg"), entry("calcio", 1, "UI/kg"), entry("vit_e", 1, "%"), entry("energia", 1, "UI/100g")},
         {},
         {{"vit_d", "unidade_incompativel"}, {"calcio", "unidade_incompativel"}, {"vit_e", "unidade_incompativel"},
          {"energia", "unidade_incompativel"}}},
        {"every label unit",
         {entry("calcio", 1, "%"), entry("proteina", 25, "g/100g"), entry("fosforo", 8, "g/kg"),
          entry("ferro", 80, "mg/kg"), entry("zinco", 150, "ppm"), entry("selenio", 300, "mcg/kg"),
          entry("sodio", 250, "mg/100g"), entry("iodo", 50, "mcg/100g"), entry("vit_a", 15000, "UI/kg"),
          entry("vit_d", 120, "UI/100g"), entry("energia", 3890, "kcal/kg"), entry("umidade", 0.5, "%")},
         {{"calcio", 1000}, {"proteina", 25}, {"fosforo", 800}, {"ferro", 8}, {"zinco", 15}, {"selenio", 30},
          {"sodio", 250}, {"iodo", 50}, {"vit_a", 1500}, {"vit_d", 120}, {"energia", 389}, {"umidade", 0.5}},
         {}},
        {"mass amounts reach the catalog unit and 5 decimals",
         {entry("proteina", 250000, "mg/kg"), entry("iodo", 1.234567, "mg/kg"), entry("cobre", 7, "mcg/kg"),
          entry("sodio", 0.123456, "mg/100g"), entry("vit_k", 0.02, "%"), entry("magnesio", 1, "mcg/kg")},
         {{"proteina", 25}, {"iodo", 123.4567}, {"cobre", 0.0007}, {"sodio", 0.12346}, {"vit_k", 20000},
          {"magnesio", 0.0001}},
         {}},
        {"dry matter result is rounded too",
         {entry("umidade", 9, "%"), entry("zinco", 123.456, "mg/kg", "materia_seca")},
         {{"umidade", 9}, {"zinco", 11.2345}},
         {}},
        {"nothing to convert", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto conversion = convertLabel(c.entries);
        Values values;
        // Values keep the order of the entries that were converted, and the expected lists rely on
        // that order.
        for (const auto& value : conversion.values) values.emplace_back(value.code, value.amount);
        Issues issues;
        // The kind is turned into its text code, so the table checks the wording that
        // labelIssueCode gives as well as the choice of issue.
        for (const auto& issue : conversion.issues) issues.emplace_back(issue.code, std::string(labelIssueCode(issue.kind)));
        // Comparing pairs compares the amounts exactly, without a tolerance; the rounding to 5
        // decimals is what makes literals such as 0.12346 match.
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(issues, c.issues);
    }
}
