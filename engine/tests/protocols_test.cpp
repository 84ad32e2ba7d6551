/*
 * Pins down the clinical protocols and the calculations that use them. One part compares the fixed
 * tables, in their order, with expected rows: groups, formulas, sodium ranges and notes. The other
 * part runs the logic on them, from preset percentages and target tolerance to the evaluation of a
 * diet, formula doses and purine classes. Protocols are looked up by code through a helper that
 * throws on an unknown one, so a renamed code breaks its test with a clear message.
 */
#include <gtest/gtest.h>

#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/protocols.hpp"
#include "support.hpp"

using namespace pradelo::engine;
using namespace pradelo::engine::test;

namespace {

// Throws instead of handing back null, so a mistyped code ends the test with its name and not with
// a crash. The reference points at the protocol that findProtocol found; nothing is copied.
const Protocol& protocol(std::string_view code) {
    const auto* found = findProtocol(code);
    if (!found) throw std::runtime_error("no protocol " + std::string(code));
    return *found;
}

// Returns null when the protocol has no target for the code, which callers use to check that a
// target is absent. The pointer is valid only as long as the protocol's target list.
const ProtocolTarget* targetOf(const Protocol& p, std::string_view code) {
    for (const auto& t : p.targets) {
        if (t.code == code) return &t;
    }
    return nullptr;
}


}  // namespace

TEST(Protocols, ListInDisplayOrderWithGroupsAndFormulas) {
    struct Row {
        const char* code;
        const char* group;
        std::vector<std::string_view> formulas;
    };
    // The order of these rows is part of what is tested, since they are compared by position with
    // the list for dogs.
    const std::vector<Row> expected = {
        {"hepato_inflamatoria", "Hepatopatias", {"Hepatopatias", "SAMe"}},
        {"hepato_metabolica", "Hepatopatias", {"Hepatopatias metabólicas"}},
        {"hepato_encefalopatia", "Hepatopatias", {"Encefalopatia hepática", "Prebióticos"}},
        {"hepato_grave", "Hepatopatias", {}},
        {"hepato_cobre", "Hepatopatias", {}},
        {"colestase", "Hepatopatias", {"Lama biliar", "SAMe"}},
        {"colestase_alternativa", "Hepatopatias", {}},
        {"colecistectomizado", "Hepatopatias", {}},
        {"neuro_suporte", "Neurologia", {}},
        {"epilepsia", "Neurologia", {}},
        {"neuro_cetogenica", "Neurologia", {}},
        {"cardio_a", "Cardiopatias", {"Cardiopatias"}},
        {"cardio_b1", "Cardiopatias", {"Cardiopatias"}},
        {"cardio_b2", "Cardiopatias", {"Cardiopatias"}},
        {"cardio_c", "Cardiopatias", {"Cardiopatias"}},
        {"cardio_c_diureticos", "Cardiopatias", {"Cardiopatias"}},
        {"cardio_d", "Cardiopatias", {"Cardiopatias"}},
        {"cardio_ascite", "Cardiopatias", {"Cardiopatias"}},
        {"cardio_edema", "Cardiopatias", {"Cardiopatias"}},
        {"cancer_low_carb", "Câncer", {"Câncer"}},
        {"cancer_cetogenica", "Câncer", {"Câncer"}},
        {"leish_estavel", "Leishmaniose", {"Leishmaniose"}},
        {"leish_perda_muscular", "Leishmaniose", {"Leishmaniose"}},
        {"leish_proteinuria", "Leishmaniose", {"Leishmaniose"}},
        {"leish_drc34", "Leishmaniose", {"Leishmaniose"}},
        {"leish_alopurinol", "Leishmaniose", {"Leishmaniose"}},
        {"leish_xantinuria", "Leishmaniose", {"Leishmaniose"}},
        {"leish_segura", "Leishmaniose", {"Leishmaniose"}},
        {"dermato_gastro", "Dermatopatias",
         {"Dermatite atópica", "Óleo de borragem", "Probióticos", "Formulação tópica — dermatopatias alérgicas"}},
    };
    const auto list = protocolsFor("cao");
    // Must stop the test on a mismatch, because the loop indexes both lists together.
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(expected[i].code);
        EXPECT_EQ(list[i]->code, expected[i].code);
        EXPECT_EQ(list[i]->group, expected[i].group);
        EXPECT_EQ(list[i]->source, "Aula 105 — Prof. Velmo");
        std::vector<std::string_view> titles;
        // Protocols point to their formulas, and several share the same one, so titles are
        // collected for comparison.
        for (const auto* f : list[i]->formulas) titles.push_back(f->title);
        EXPECT_EQ(titles, expected[i].formulas);
    }
    EXPECT_TRUE(protocolsFor("gato").empty());
    // Seven of the 29 protocols above have no formula, which leaves 22.
    EXPECT_EQ(protocolsWithFormulas("cao").size(), 22u);
    // A formula shared by several protocols counts once: the rows above name 13 different titles.
    EXPECT_EQ(allFormulas().size(), 13u);
    EXPECT_EQ(findProtocol("inexistente"), nullptr);
}

// Sodium can be limited in two ways, as a percentage target relative to the minimum and as an
// amount per 1000 kcal. The rows say which of them each stage carries.
TEST(Protocols, CardiacStagesCarrySodiumAndNotes) {
    struct Row {
        const char* code;
        Bounds sodiumTarget;  // none = no sodium target
        std::optional<Bounds> per1000;
        const char* note;
    };
    // The three rows with empty bounds have no percentage target and rely on the amount per 1000
    // kcal, while cardio_a has the opposite. A range may be open on one side, as in cardio_b1,
    // which has no maximum.
    const Row rows[] = {
        {"cardio_a", {200, 300}, std::nullopt, "Não restringir sódio: evitar apenas petiscos e alimentos excessivamente salgados."},
        {"cardio_b1", {200, 300}, Bounds{1000, std::nullopt}, "Sódio acima de 1.000 mg/1.000 kcal: não fazer restrição significativa."},
        {"cardio_b2", {200, 300}, Bounds{500, 800}, "Restrição leve de sódio."},
        {"cardio_c", {100, 100}, Bounds{std::nullopt, 500}, "Restrição moderada de sódio."},
        {"cardio_c_diureticos", {100, 100}, Bounds{300, 500}, "Monitorar potássio e magnésio."},
        {"cardio_d", {}, Bounds{200, 400}, "Sódio próximo ao mínimo: restrição mais intensa e individualizada."},
        {"cardio_ascite", {}, Bounds{200, 300}, "Mínimo recomendado de sódio: restrição rigorosa."},
        {"cardio_edema", {}, Bounds{200, 300}, "Mínimo recomendado de sódio: restrição rigorosa."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        const auto& p = protocol(row.code);
        const auto* sodium = targetOf(p, "sodio");
        // The expected minimum doubles as the switch for whether a target exists, so a row with a
        // target must give a minimum.
        EXPECT_EQ(sodium != nullptr, row.sodiumTarget.min.has_value());
        if (sodium) {
            EXPECT_EQ(sodium->bounds.min, row.sodiumTarget.min);
            EXPECT_EQ(sodium->bounds.max, row.sodiumTarget.max);
        }
        // Stops before the index below could read from an empty list.
        ASSERT_EQ(p.per1000kcal.size(), row.per1000 ? 1u : 0u);
        if (row.per1000) {
            EXPECT_EQ(p.per1000kcal[0].bounds.min, row.per1000->min);
            EXPECT_EQ(p.per1000kcal[0].bounds.max, row.per1000->max);
            EXPECT_EQ(p.per1000kcal[0].note, "Sódio por estágio ACVIM");
        }
        EXPECT_EQ(p.notes, (std::vector<std::string_view>{row.note, "Biotina: 10 a 25 mcg/kg MS."}));
        const auto* magnesium = targetOf(p, "magnesio");
        ASSERT_NE(magnesium, nullptr);
        // Just this stage has a magnesium range, 40 to 55; the others aim at the single value 22.
        const bool diuretics = std::string_view(row.code) == "cardio_c_diureticos";
        EXPECT_EQ(magnesium->bounds.min, diuretics ? 40 : 22);
        EXPECT_EQ(magnesium->bounds.max, diuretics ? 55 : 22);
    }
}

TEST(Protocols, PresetPercentagesAndExclusions) {
    const auto presets = presetPercentages(protocol("hepato_cobre"));
    // Empty means the code has no preset, which is not the same as a preset of 0; phosphorus and
    // copper below depend on the difference.
    const auto find = [&](std::string_view code) -> std::optional<double> {
        for (const auto& p : presets) {
            if (p.code == code) return p.pct;
        }
        return std::nullopt;
    };
    EXPECT_EQ(find("fosforo"), 0);  // max 50 only → min(0, 50)
    EXPECT_EQ(find("calcio"), 35);
    EXPECT_EQ(find("cobre"), std::nullopt);
    // Copper is restricted by exclusion, so it shows up here and not among the presets.
    EXPECT_EQ(excludedCodes(protocol("hepato_cobre")), std::vector<std::string_view>{"cobre"});
    // A target reaching below the minimum presets its (negative) min; a max at or below 0 presets that max.
    const auto cardiac = presetPercentages(protocol("cardio_a"));
    // Fixes the position as well as the value, since presets are read by index here.
    EXPECT_EQ(cardiac[1].code, "fosforo");
    // A negative preset is kept and not raised to 0: it asks for 20% below the minimum.
    EXPECT_EQ(cardiac[1].pct, -20);
    EXPECT_TRUE(presetPercentages(protocol("leish_estavel")).empty());
}

TEST(Protocols, TargetToleranceOnlyForSingleValues) {
    struct Case {
        double value;
        Bounds target;
        double floor;
        std::string_view status;
    };
    // A target with equal ends gets a margin of 10% of its value or the given floor, whichever is
    // larger. For 1000 that is ±100, so 900 passes and 899.9 does not. For 22, 10% is 2.2 and the
    // floor of 5 wins, giving 17 to 27. For 1.5 with a floor of 0 the margin is 0.15, so 1.4
    // passes and 1.7 does not. A real range has no margin: 34.9 is below 35.
    const Case cases[] = {
        {900, {1000, 1000}, 5, "dentro"},  {1100, {1000, 1000}, 5, "dentro"}, {899.9, {1000, 1000}, 5, "abaixo"},
        {17, {22, 22}, 5, "dentro"},       {27, {22, 22}, 5, "dentro"},       {27.01, {22, 22}, 5, "acima"},
        {1.4, {1.5, 1.5}, 0, "dentro"},    {1.7, {1.5, 1.5}, 0, "acima"},     {1.3, {1.5, 1.5}, 0, "abaixo"},
        {34.9, {35, 70}, 5, "abaixo"},     {70, {35, 70}, 5, "dentro"},       {51, {std::nullopt, 50}, 5, "acima"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(targetStatus(c.value, c.target, c.floor), c.status);
    }
}

// Nutrient rows come from the checks in the evaluation, while indicators are calculated from the
// composition, so both must belong to the same patient.
TEST(ProtocolEvaluation, RowsFollowTheProtocolAndIndicatorsTheComposition) {
    const auto comp = composition({{"umidade", 600}, {"fibra_total", 18}, {"omega6_total", 50}, {"omega3_total", 10},
                                   {"gordura_total", 40}, {"ag_caprilico", 8}, {"sodio", 450}});
    // Checks are passed in a different order from the protocol, to show that the result follows
    // the protocol. The set at the end names the nutrients whose data is partial.
    const auto result = protocolEvaluation(protocol("cardio_c"),
                                           evaluation({check("sodio", 410, 200), check("calcio", 150, 100),
                                                       check("cobre", 0, 1.5, std::nullopt, CheckStatus::SemDado), check("iodo", 5, std::nullopt)}),
                                           comp, {"calcio"});
    ASSERT_EQ(result.nutrients.size(), 4u);
    // Protocol order: calcio, cobre, iodo, then the stage's sodium.
    EXPECT_EQ(result.nutrients[0].code, "calcio");
    // The percentage is the excess over the minimum, not the share of it: 150 against 100 is 50.
    EXPECT_EQ(result.nutrients[0].currentPct, 50);
    EXPECT_EQ(result.nutrients[0].status, "dentro");
    EXPECT_TRUE(result.nutrients[0].partialData);
    // Missing data and a missing minimum get separate statuses, so neither is mistaken for a value
    // below target.
    EXPECT_EQ(result.nutrients[1].status, "sem_dado");
    EXPECT_EQ(result.nutrients[2].status, "sem_minimo");
    EXPECT_EQ(result.nutrients[3].code, "sodio");
    // 410 against a minimum of 200 is 105% above it.
    EXPECT_EQ(result.nutrients[3].currentPct, 105);
    EXPECT_EQ(result.nutrients[3].status, "dentro");  // 100 ± 10

    ASSERT_EQ(result.indicators.size(), 2u);
    EXPECT_EQ(result.indicators[0].key, "fibra_ms");
    EXPECT_DOUBLE_EQ(*result.indicators[0].value, 4.5);  // 18 g in 400 g of dry matter
    EXPECT_EQ(result.indicators[1].key, "sodio_1000");
    EXPECT_EQ(result.indicators[1].status, "dentro");

    // With no nutrient checks at all the indicators are still worked out, because they need just
    // the composition.
    const auto tcm = protocolEvaluation(protocol("colecistectomizado"), evaluation({}), comp, {});
    ASSERT_EQ(tcm.indicators.size(), 3u);
    EXPECT_EQ(tcm.indicators[1].key, "omega63");
    EXPECT_EQ(tcm.indicators[1].status, "acima");  // 5:1 against 3 to 4
    EXPECT_EQ(tcm.indicators[2].key, "tcm");
    // 8 g of caprylic acid in 40 g of fat is 20%.
    EXPECT_DOUBLE_EQ(*tcm.indicators[2].value, 20);
    EXPECT_EQ(tcm.indicators[2].status, "dentro");

    // An evaluation of patient p2 must be refused here, otherwise the result would mix two
    // patients.
    EXPECT_THROW(protocolEvaluation(protocol("cardio_c"), evaluation({}, "p2"), comp, {}), CalculationInputError);
}

TEST(FormulaDoses, RoundsForDisplay) {
    struct Case {
        double quantity;
        double shown;
    };
    // The precision falls as the dose grows: two decimals below 10, one below 100 and whole
    // numbers from there. Halves go up, so 0.625 shows as 0.63 and 162.5 as 163. Values next to a
    // boundary, 9.996 and 99.96, must come out as a clean 10 and 100.
    const Case cases[] = {{0.625, 0.63}, {62.5, 62.5}, {162.5, 163}, {99.96, 100}, {10.04, 10}, {9.996, 10}, {0.004, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity);
        EXPECT_DOUBLE_EQ(roundDose(c.quantity), c.shown);
    }
}

TEST(FormulaDoses, BandsAndMissingPatient) {
    const auto& borage = *findFormula("Óleo de borragem");
    // The upper limit of a band belongs to it: 10 kg still gets 1 g and 25 kg still gets 1.5 g,
    // while 10.1 and 25.01 move on to the next.
    const std::pair<double, double> bands[] = {{0.5, 1}, {10, 1}, {10.1, 1.5}, {25, 1.5}, {25.01, 2}, {40, 2}};
    for (const auto& [weight, grams] : bands) {
        SCOPED_TRACE(weight);
        EXPECT_EQ(formulaDoses(borage, "p1", weight).items[0].quantity, grams);
    }
    // A weight of 0 counts as unknown: the item is still listed, but without a quantity. A missing
    // patient is an error instead.
    EXPECT_EQ(formulaDoses(borage, "p1", 0).items[0].quantity, std::nullopt);
    EXPECT_THROW(formulaDoses(borage, "", 10), CalculationInputError);
}

TEST(Purines, ClassesByWholeWordsAndFlagsByRestriction) {
    // Pairs that look alike but must differ: "Peruca" only begins like "peru", and "Óleo de
    // fígado" gets no class although it contains the word for liver. "Extrato de carne" must reach
    // its own class before the plain "carne" of "Carne de panela" applies.
    const std::pair<const char*, const char*> names[] = {
        {"Fígado bovino", "muito_alta"}, {"Rins de boi", "muito_alta"}, {"Patinho moído", "moderada"},
        {"Frango (peito)", "baixa_moderada"}, {"Peruca", nullptr}, {"Óleo de fígado", nullptr},
        {"Leite integral", nullptr}, {"Queijo cottage", "muito_baixa"}, {"Extrato de carne", "muito_alta"},
        {"Carne de panela", "moderada"}, {"Pera", "muito_baixa"}, {"Coxão mole", "moderada"},
    };
    for (const auto& [name, expected] : names) {
        SCOPED_TRACE(name);
        const auto* found = purineClass(name);
        // Both sides turn null into "none", since building a string_view from a null pointer is
        // undefined.
        EXPECT_EQ(found ? found->code : std::string_view("none"), expected ? std::string_view(expected) : "none");
    }
    // The liver is listed twice to show that a repeated food is flagged once.
    const std::vector<std::string> foods = {"Fígado bovino", "Patinho moído", "Fígado bovino"};
    EXPECT_EQ(purineFlags("moderada", foods).size(), 1u);
    // The stricter restriction also flags the moderate class, so the beef joins the liver.
    EXPECT_EQ(purineFlags("muito_alta", foods).size(), 2u);
}
