/*
 * Pins down the rules of a prescription from dose to saving: amounts by weight, rounding,
 * comparison with the registered range, treatment dates, formula numbering, matching of dictated
 * names and the final check. Dates and today's date are passed in as text, so results do not
 * depend on the clock. Missing data mostly leads to an empty result or a note, while contradictory
 * or impossible data raises an error whose message is compared in full. The expected texts are in
 * Portuguese, with decimal commas and day-first dates.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/prescriptions.hpp"
#include "support.hpp"

using namespace pradelo::engine;
using namespace pradelo::engine::test;

namespace {

TEST(DoseByWeight, RangeAndSuggestion) {
    // 2 and 4 per kg at 12.5 kg give 25 to 50, and the suggestion starts at the lower end.
    const auto range = doseByWeight(2, 4, 12.5);
    EXPECT_EQ(range.minimum, 25);
    EXPECT_EQ(range.maximum, 50);
    EXPECT_EQ(range.suggested, 25);

    // With no minimum the suggestion comes from the maximum: 0.333 × 10 = 3.33.
    const auto onlyMaximum = doseByWeight(std::nullopt, 0.333, 10);
    EXPECT_EQ(onlyMaximum.minimum, std::nullopt);
    EXPECT_EQ(onlyMaximum.suggested, 3.33);

    // Something not yet filled in gives a note telling the user what to enter. A maximum below the
    // minimum, or a weight of zero, is an error.
    EXPECT_EQ(doseByWeight(std::nullopt, std::nullopt, 10).note, "Sem dose por kg no cadastro: informe a quantidade.");
    EXPECT_EQ(doseByWeight(2, 4, std::nullopt).note, "Registre o peso do paciente para calcular a dose.");
    EXPECT_EQ(errorOf([] { doseByWeight(4, 2, 10); }), "Dose máxima menor que a mínima no cadastro do nutracêutico.");
    EXPECT_EQ(errorOf([] { doseByWeight(2, 4, 0); }), "Peso deve ser maior que zero (recebido: 0).");
}

// An ideal weight of 0 counts as unknown, so the current weight is used and the basis reports
// that. There is no fallback the other way: with "atual" chosen and no current weight, the result
// stays empty even though the ideal weight is known.
TEST(DoseWeight, IdealOnlyWhenChosenAndKnown) {
    EXPECT_EQ(doseWeight("ideal", 8, 10).weightKg, 8);
    EXPECT_EQ(doseWeight("ideal", 0, 10).weightKg, 10);
    EXPECT_EQ(doseWeight("ideal", 0, 10).basis, "atual");
    EXPECT_EQ(doseWeight("atual", 8, 10).weightKg, 10);
    EXPECT_EQ(doseWeight("atual", 8, std::nullopt).weightKg, std::nullopt);
}

// Two roundings that agree on small amounts and part on large ones. Both keep three significant
// figures below 100, so 36.63 becomes 36.6 and 0.012345 becomes 0.0123.
TEST(Rounding, SuggestedAndRecalculatedAmounts) {
    struct Case {
        double quantity;
        double suggested;
        double recalculated;
    };
    const Case cases[] = {
        {25, 25, 25},
        {36.63, 36.6, 36.6},
        {0.012345, 0.0123, 0.0123},
        {123.456, 123, 123},
        {1234.5, 1235, 1230},  // the suggestion is whole from 100; a recalculation keeps 3 figures
        {98765, 98765, 98800},
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity);
        EXPECT_DOUBLE_EQ(suggestedAmount(c.quantity), c.suggested);
        EXPECT_DOUBLE_EQ(recalculatedAmount(c.quantity), c.recalculated);
    }
    // Recalculating 33.3 by a factor of 1.1 gives 36.63, and the rounding brings it back to a
    // figure that can be measured out.
    EXPECT_DOUBLE_EQ(recalculatedAmount(33.3 * 1.1), 36.6);
}

// The range includes both ends and allows for tiny floating-point errors: 24.9999999 counts as 25,
// but 24.99 is below. Units are compared without regard to case and are not converted, so 30 g
// against a range in mg is reported as a different unit.
TEST(RangeCheck, ComparesWithinTolerance) {
    struct Case {
        std::optional<double> quantity;
        const char* unit;
        std::optional<std::string> status;
    };
    const Case cases[] = {
        {24.9999999, "mg", "dentro"}, {24.99, "mg", "abaixo"}, {50, "mg", "dentro"},
        {50.01, "mg", "acima"},       {30, "MG", "dentro"},    {30, "g", "unidade_diferente"},
        {std::nullopt, "mg", std::nullopt},
    };
    for (const auto& c : cases) {
        // The -1 only labels the row without a quantity in the trace; the function receives the
        // empty value.
        SCOPED_TRACE(c.quantity.value_or(-1));
        const auto check = rangeCheck(c.quantity, 25, 50, c.unit, "mg");
        // An absent result is turned into an empty status, so the row without a quantity fits the
        // same comparison.
        EXPECT_EQ(check ? std::optional<std::string>(check->status) : std::nullopt, c.status);
    }
    EXPECT_EQ(rangeCheck(10, 25, 50, "mg", "mg")->label, "Abaixo da faixa");
    EXPECT_EQ(rangeCheck(10, 25, 50, "ml", "mg")->label, "Unidade diferente do cadastro: faixa não comparada.");
}

// The change is measured against the weight the doses were made for: 10 to 10.4 kg is 4% and
// passes, 10 to 10.5 kg is 5% and warns. A loss counts like a gain, as 20 to 19 kg is -5%.
TEST(DoseWeightCheck, WarnsFromFivePercent) {
    EXPECT_FALSE(doseWeightCheck(true, 10, 10.4)->outdated);
    EXPECT_EQ(doseWeightCheck(true, 10, 10.4)->changePct, 4);
    const auto check = doseWeightCheck(true, 10, 10.5);
    EXPECT_TRUE(check->outdated);
    EXPECT_EQ(check->warning, "As doses desta receita foram calculadas para 10 kg; o peso agora é 10,5 kg (+5%).");
    EXPECT_EQ(doseWeightCheck(true, 20, 19)->warning,
              "As doses desta receita foram calculadas para 20 kg; o peso agora é 19 kg (-5%).");
    EXPECT_EQ(doseWeightCheck(false, 10, 12), std::nullopt);
    EXPECT_EQ(doseWeightCheck(true, std::nullopt, 12), std::nullopt);
    // A weight of zero is treated like a missing one: there is nothing to compare, so no check is
    // returned.
    EXPECT_EQ(doseWeightCheck(true, 10, 0), std::nullopt);
}

// The first day counts as a day of treatment, so 30 days from 15 January end on 13 February and
// not on the 14th. Total doses are days × doses per day.
TEST(TreatmentDates, EndAndRenewal) {
    struct Case {
        double days;
        double perDay;
        int total;
        const char* end;
        const char* renew;
    };
    const Case cases[] = {
        {30, 2, 60, "2026-02-13", "2026-02-08"},  // five days before the end
        {7, 1, 7, "2026-01-21", "2026-01-20"},    // a week or less: the day before
        {1, 3, 3, "2026-01-15", "2026-01-15"},    // never before the issued date
        {365, 6, 2190, "2027-01-14", "2027-01-09"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        const auto dates = treatmentDates("2026-01-15", c.days, c.perDay);
        ASSERT_TRUE(dates);
        EXPECT_EQ(dates->totalDoses, c.total);
        EXPECT_EQ(dates->endOn, c.end);
        EXPECT_EQ(dates->renewOn, c.renew);
    }
    // The sentence writes dates day first, while the date fields keep the year-first form.
    EXPECT_EQ(treatmentDates("2026-01-15", 30, 2)->supplyText,
              "Total a manipular: 60 doses (30 dias × 2 ao dia). Tratamento até 13/02/2026.");
    // Ten days from 20 February reach the 29th, because 2024 is a leap year.
    EXPECT_EQ(treatmentDates("2024-02-20", 10, 1)->endOn, "2024-02-29");
    EXPECT_EQ(treatmentDates("2026-01-15", std::nullopt, 2), std::nullopt);
    // 366 days or 7 doses a day are outside what is accepted and give no dates at all, whereas a
    // date that does not exist is an error.
    EXPECT_EQ(treatmentDates("2026-01-15", 366, 2), std::nullopt);
    EXPECT_EQ(treatmentDates("2026-01-15", 30, 7), std::nullopt);
    EXPECT_EQ(errorOf([] { treatmentDates("2026-02-29", 30, 2); }), "Data inválida: 2026-02-29.");
}

TEST(TreatmentBox, TheFormulaThatEndsLastDecides) {
    // The first formula ends on 13 February and the unnamed second on 24 January, so the first
    // sets the status. The unnamed one is listed by its position, "Fórmula 2". The third has no
    // number of days and therefore no end, so it gets no line.
    const std::vector<FormulaSupply> formulas{{"Articular", 30, 2}, {"", 10, 1}, {"Contínua", std::nullopt, 1}};
    struct Case {
        const char* today;
        const char* status;
        const char* text;
        bool renewalDue;
    };
    // Renewal becomes due five days before the end, on 8 February, and stays due afterwards. The
    // last day has its own status, since the treatment is still running then.
    const Case cases[] = {
        {"2026-01-20", "em_curso", "Tratamento até 13/02/2026 · faltam 24 dias", false},
        {"2026-02-08", "em_curso", "Tratamento até 13/02/2026 · faltam 5 dias", true},
        {"2026-02-13", "ultimo_dia", "Hoje é o último dia do tratamento", true},
        {"2026-02-14", "terminou", "O tratamento terminou em 13/02/2026", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today);
        const auto box = treatmentBox("2026-01-15", formulas, c.today);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->status, c.status);
        EXPECT_EQ(box->text, c.text);
        EXPECT_EQ(box->renewalDue, c.renewalDue);
        // These lines depend on the issued date alone, so they are the same for each value of
        // today. The extra parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(box->formulaLines, (std::vector<std::string>{"Articular: até 13/02/2026", "Fórmula 2: até 24/01/2026"}));
    }
    // When no formula has an end there is nothing to count down to, so no box is shown.
    const std::vector<FormulaSupply> continuous{{"", std::nullopt, 2}};
    EXPECT_EQ(treatmentBox("2026-01-15", continuous, "2026-01-20"), std::nullopt);
}

TEST(AutomaticQsp, FollowsTheSupplyUnlessTyped) {
    struct Case {
        const char* qsp;
        std::optional<double> days;
        const char* result;
    };
    // An empty text or one of the form "45 doses" is taken as automatic and replaced by days ×
    // doses per day, 30 × 2 = 60. Text in another unit was typed by someone and is kept. With no
    // number of days an empty text stays empty.
    const Case cases[] = {
        {"", 30, "60 doses"},
        {"45 doses", 30, "60 doses"},
        {"1 dose", 30, "60 doses"},
        {"30 g", 30, "30 g"},
        {"60 cápsulas", 30, "60 cápsulas"},
        {"", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qsp);
        EXPECT_EQ(automaticQsp(c.qsp, c.days, 2), c.result);
    }
}

TEST(ScaleTemplate, ScalesOnlyPerKgItems) {
    // The flag marks an amount given per kg. Going from 20 kg to 10 kg halves 100 to 50, while the
    // unflagged 2 stays. An empty amount stays empty and does not turn into 0.
    const std::vector<ScalableItem> items{{100, true}, {2, false}, {std::nullopt, true}, {0, true}};
    const auto scaled = scaleTemplate(items, 20, 10);
    EXPECT_EQ(scaled.quantities, (std::vector<std::optional<double>>{50, 2, std::nullopt, 0}));
    EXPECT_EQ(scaled.message, "Modelo aplicado. Doses por kg refeitas de 20 kg para 10 kg; confira antes de salvar.");
    EXPECT_EQ(scaleTemplate(items, 10, 10).message, "Modelo aplicado; confira as doses antes de salvar.");
    // If the weight behind the template is unknown there is no ratio to apply, so the amounts are
    // kept as they are.
    EXPECT_EQ(scaleTemplate(items, std::nullopt, 10).quantities[0], 100);
}

TEST(Formulas, RemovingAndAppending) {
    const std::vector<std::optional<int>> items{1, 2, 3, std::nullopt, 1};
    // Items of the removed formula end up with none, and higher numbers move down by one so the
    // numbering has no gap: removing 1 turns 2 into 1 and 3 into 2.
    EXPECT_EQ(renumberFormulas(items, 1), (std::vector<std::optional<int>>{std::nullopt, 1, 2, std::nullopt, std::nullopt}));
    EXPECT_EQ(renumberFormulas(items, 2), (std::vector<std::optional<int>>{1, std::nullopt, 2, std::nullopt, 1}));
    const std::vector<std::optional<int>> added{1, std::nullopt, 2};
    // Appended numbers are shifted past the three existing formulas, 1 to 4 and 2 to 5; items
    // without a formula stay without one.
    EXPECT_EQ(appendFormulas(3, 2, added).itemFormulas, (std::vector<std::optional<int>>{4, std::nullopt, 5}));
    // The limit is nine formulas: 7 + 2 fits, 8 + 2 does not.
    EXPECT_TRUE(appendFormulas(7, 2, added).fits);
    EXPECT_FALSE(appendFormulas(8, 2, added).fits);
}

TEST(MatchDictatedItem, EqualNameThenContainment) {
    // "EPA" appears inside the first name and is the whole of the second. The containing name
    // comes first on purpose, so taking the first containment before looking for an equal name
    // would choose the wrong entry.
    const std::vector<CatalogCandidate> results{
        {"1", "Ômega 3 (EPA + DHA) concentrado"}, {"2", "EPA"}, {"3", "Curcumina 95%"}};
    struct Case {
        const char* name;
        std::optional<std::string> id;
    };
    const Case cases[] = {
        {"epa", "2"},           // equal after folding
        {"curcumina", "3"},     // contained, 9 letters
        {"omega 3", "1"},       // "omega 3" has 7 characters
        {"ômega-3", "1"},
        {"dha", std::nullopt},  // fewer than 5: only an equal name
        {"glucosamina", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto match = matchDictatedItem(c.name, results);
        EXPECT_EQ(match ? std::optional<std::string>(match->id) : std::nullopt, c.id);
    }
    // Folding drops accents, case and punctuation and reduces runs of separators to one space,
    // which is why "ômega-3" and "omega 3" find the same entry.
    EXPECT_EQ(foldDictatedName("  Ômega-3 (EPA + DHA) "), "omega 3 epa dha");
}

// The checks run in a fixed order and stop at the first problem. The unnamed item row shows it:
// its quantity, its dosage and its date are wrong too, yet the missing name is what gets reported.
TEST(PrescriptionSaveCheck, FirstFailureWins) {
    struct Case {
        const char* name;
        std::vector<SaveItem> items;
        std::vector<std::string> dosages;
        const char* issuedOn;
        std::optional<std::string> message;
        std::optional<int> formula;
    };
    // After the name and the quantity as typed come the formula, empty when the item has none, and
    // the sheet. The final flag lets an item go without a name, as in the valid prescription
    // below.
    const SaveItem a{"Curcumina", "300", 1, 1, false};
    const SaveItem b{"Ômega 3", "2 mg", std::nullopt, 1, false};  // not a plain number
    // Quantities are read in Brazilian notation, so "1.000,5" is valid, and an empty quantity is
    // allowed. Today's date is accepted and the next day is not; an empty date gets the same
    // message as a future one.
    const std::vector<Case> cases{
        {"a valid prescription", {a, {"Zinco", "1.000,5", std::nullopt, 2, false}, {"", "", std::nullopt, 1, true}},
         {"1 dose ao dia"}, "2026-03-01", std::nullopt, std::nullopt},
        {"an unnamed item before anything else", {{"", "x", std::nullopt, 1, false}}, {""}, "2030-01-01",
         "Dê um nome a cada item da prescrição (item livre sem nome).", std::nullopt},
        {"a bad quantity", {a, b}, {"1x"}, "2026-03-01", "Quantidade inválida em \"Ômega 3\".", std::nullopt},
        {"a negative quantity", {{"Zinco", "-1", std::nullopt, 1, false}}, {}, "2026-03-01",
         "Quantidade inválida em \"Zinco\".", std::nullopt},
        {"a formula without dosage", {a}, {" "}, "2026-03-01",
         "Na Fórmula 1, escreva a posologia (ex.: 1 dose ao dia, após a última refeição).", 1},
        {"a formula without items", {a}, {"1x", "2x"}, "2026-03-01",
         "A Fórmula 2 está sem ativos: escolha \"Fórmula 2\" em algum item ou remova a fórmula.", 2},
        {"a formula on sheets 1 and 2", {a, {"Zinco", "", 1, 2, false}}, {"1x"}, "2026-03-01",
         "Os ativos da Fórmula 1 estão em receitas diferentes. Uma fórmula sai numa receita só: ponha todos na "
         "mesma receita ou use outra fórmula.",
         1},
        {"a future date", {a}, {"1x"}, "2026-03-02", "A data da prescrição não pode estar no futuro.", std::nullopt},
        {"no date", {a}, {"1x"}, "", "A data da prescrição não pode estar no futuro.", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto problem = prescriptionSaveCheck(c.items, c.dosages, c.issuedOn, "2026-03-01");
        EXPECT_EQ(problem ? std::optional<std::string>(problem->message) : std::nullopt, c.message);
        // The formula number is set when the problem belongs to one formula, and is empty for
        // problems with an item or the date.
        EXPECT_EQ(problem ? problem->formula : std::nullopt, c.formula);
    }
}

}  // namespace
