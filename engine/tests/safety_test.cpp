/*
 * Exercises the prescription safety checks: which items can be matched to rule names, which alerts
 * a patient gets, which dose caps are exceeded, and whether diet plus prescription passes a daily
 * maximum. Small builders make items, alert rules and caps that apply by default, so a test varies
 * only the fields it is about. The tests then pass plain values to the engine and compare names,
 * order, amounts and Portuguese texts. No state is carried from one test to the next.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pradelo/engine/safety.hpp"

using namespace pradelo::engine;

namespace {

// Differs from freeItem only in the first flag. The two flags sit side by side in a positional
// initializer, so swapping them would still compile.
PrescriptionItemForCheck catalogItem(std::string name, std::optional<double> quantity = std::nullopt,
                                     std::string unit = "mg") {
    return {std::move(name), true, false, quantity, std::move(unit)};
}

PrescriptionItemForCheck freeItem(std::string name, std::optional<double> quantity = std::nullopt,
                                  std::string unit = "mg") {
    return {std::move(name), false, false, quantity, std::move(unit)};
}

// Species "ambos" and status "publicado" make the rule apply unless a test overwrites them. The
// target decides what the codes are compared with: "farmaco" the patient's drugs, "condicao" the
// conditions, "nutraceutico" the other prescribed items; "sempre" needs no codes.
AlertRule rule(std::string id, std::string name, std::string target, std::vector<std::string> codes,
               std::string severity, std::string message = "m") {
    AlertRule r;
    r.id = std::move(id);
    r.nutraName = std::move(name);
    r.target = std::move(target);
    r.targetCodes = std::move(codes);
    r.species = "ambos";
    r.severity = std::move(severity);
    r.message = std::move(message);
    r.reviewStatus = "publicado";
    return r;
}

// Keeps the order of the alerts, so comparing the result also pins their sorting. An alert that
// comes from no rule shows "-" as its id.
std::vector<std::string> namesOf(const std::vector<SafetyAlert>& alerts) {
    std::vector<std::string> names;
    for (const auto& alert : alerts) names.push_back(alert.name + ":" + alert.ruleId.value_or("-"));
    return names;
}

// Names match despite case, accents, doubled spaces and the bracketed suffix, and "Hierro" lands
// on the same rule name as "Ferro". Eight rows give four checked and two not checked, so two rows
// fall in neither group; the unnamed one is the first of them.
TEST(CheckedItems, CatalogRowsAndKnownPrescribedNutrients) {
    const std::vector<PrescriptionItemForCheck> items{
        catalogItem("CURCUMINA"),
        freeItem("Vitamina  D (elementar, manipulado)"),
        freeItem("Hierro (elemental, magistral)"),
        freeItem("Ômega 3 EPA (elementar, manipulado)"),
        freeItem("Cálcio (elementar, manipulado)"),  // no rule name for it
        freeItem("Probiótico manipulado"),
        freeItem(""),                                // unnamed: not counted
        {"Texto livre", false, true, std::nullopt, ""},
    };
    const auto result = checkedItems(items);
    std::vector<std::string> ruleNames;
    for (const auto& item : result.checked) ruleNames.push_back(item.ruleName);
    EXPECT_EQ(ruleNames, (std::vector<std::string>{"CURCUMINA", "VITAMINA D3", "FERRO", "EPA"}));
    EXPECT_EQ(result.notChecked, 2);
}

// Alerts come out by severity, not by rule order: r5 "contraindicado", r1 "evitar", r3 "atencao".
// Their names use the rule's spelling, not that of the item.
TEST(PrescriptionAlerts, ReasonsByTarget) {
    PatientSafetyContext patient{"cao", {"renal"}, {"anticoagulante"}};
    std::vector<AlertRule> rules{
        rule("r1", "Curcumina", "farmaco", {"anticoagulante", "aines"}, "evitar"),
        rule("r2", "Curcumina", "condicao", {"hepatopatia"}, "contraindicado"),  // condition absent
        rule("r3", "Ômega 3", "sempre", {}, "atencao"),
        rule("r4", "Zinco", "sempre", {}, "contraindicado"),                      // not prescribed
        rule("r5", "Curcumina", "condicao", {"renal"}, "contraindicado"),
    };
    // r6 and r7 would both fire for the prescribed omega 3 at the highest severity, so a broken
    // species or review filter shows up at once. Each override must directly follow its push_back,
    // because back() is the rule just added.
    rules.push_back(rule("r6", "Ômega 3", "sempre", {}, "contraindicado"));
    rules.back().species = "gato";
    rules.push_back(rule("r7", "Ômega 3", "sempre", {}, "contraindicado"));
    rules.back().reviewStatus = "recusado";

    const std::vector<PrescriptionItemForCheck> items{catalogItem("CURCUMINA"), catalogItem("OMEGA 3")};
    const auto alerts = prescriptionAlerts(patient, items, rules);
    EXPECT_EQ(namesOf(alerts), (std::vector<std::string>{"Curcumina:r5", "Curcumina:r1", "Ômega 3:r3"}));
    // The rule also lists "aines", but only the drug the patient takes is reported.
    EXPECT_EQ(alerts[1].matched, (std::vector<std::string>{"anticoagulante"}));
}

// Rules a and b describe the same pair from both sides, and only the first yields an alert. Rule c
// targets its own nutrient, which is no interaction when that nutrient is prescribed once.
TEST(PrescriptionAlerts, InteractionsAreReportedOnce) {
    const std::vector<AlertRule> rules{
        rule("a", "Ômega 3", "nutraceutico", {"Vitamina E"}, "atencao", "Somam efeito"),
        rule("b", "Vitamina E", "nutraceutico", {"omega 3"}, "atencao", "Somam efeito"),
        rule("c", "Vitamina E", "nutraceutico", {"VITAMINA E"}, "atencao", "Consigo mesmo"),
    };
    const std::vector<PrescriptionItemForCheck> items{catalogItem("OMEGA 3"), catalogItem("VITAMINA E")};
    const auto alerts = prescriptionAlerts({"cao", {}, {}}, items, rules);
    EXPECT_EQ(namesOf(alerts), (std::vector<std::string>{"Ômega 3:a"}));
    EXPECT_EQ(alerts[0].matched, (std::vector<std::string>{"Vitamina E"}));
}

// The two spellings of omega 3 count as one nutrient and give a single alert, named after the
// first item. No rules are passed, so the alert has no rule id.
TEST(PrescriptionAlerts, RepeatedItem) {
    const std::vector<PrescriptionItemForCheck> items{catalogItem("Ômega 3"), catalogItem("omega  3"),
                                                      catalogItem("Zinco")};
    const auto alerts = prescriptionAlerts({"cao", {}, {}}, items, {});
    // ASSERT stops the test here on a wrong size, before alerts[0] would read past the end.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].name, "Ômega 3");
    EXPECT_EQ(alerts[0].severity, "atencao");
    EXPECT_EQ(alerts[0].message, "Este nutracêutico aparece mais de uma vez na receita.");
    EXPECT_EQ(alerts[0].conduct, "Confira se a dose total está correta.");
    EXPECT_EQ(alerts[0].ruleId, std::nullopt);
}

DoseCapRule cap(std::string id, std::vector<std::string> names, double max, std::string unit, std::string basis,
                std::string severity = "evitar") {
    DoseCapRule c;
    c.id = std::move(id);
    c.nutraNames = std::move(names);
    c.species = "ambos";
    c.maxAmount = max;
    c.unit = std::move(unit);
    c.basis = std::move(basis);
    c.severity = std::move(severity);
    c.reviewStatus = "publicado";
    return c;
}

// 500 mg + 1 g = 1500 mg, above the 1000 mg cap. Capsules cannot be converted to mg, so the third
// item is missing from both the sum and the heading.
TEST(DoseCaps, SumsConvertibleUnits) {
    const std::vector<PrescriptionItemForCheck> items{catalogItem("Curcumina", 500, "mg"),
                                                      catalogItem("CURCUMINA", 1, "g"),
                                                      catalogItem("curcumina", 2, "cápsula")};
    const std::vector<DoseCapRule> caps{cap("c1", {"Curcumina"}, 1000, "mg", "absoluto")};
    const auto results = doseCaps("cao", std::nullopt, items, caps);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].amount, 1500);
    EXPECT_EQ(results[0].head, "Curcumina + CURCUMINA");
    EXPECT_EQ(results[0].line, "dose do dia 1500 mg · limite 1000 mg");
}

// The items add up to 700 mg. At 10 kg that is 70 mg/kg, and with 10^0.75 ≈ 5.62 it is about 124
// mg/kg^0,75, so both weight-based caps are exceeded. They cover the same names in another order,
// and the more severe one is kept.
TEST(DoseCaps, PerWeightBasesAndDuplicates) {
    const std::vector<PrescriptionItemForCheck> items{catalogItem("EPA", 400, "mg"), catalogItem("DHA", 300, "mg")};
    const std::vector<DoseCapRule> caps{
        cap("kg", {"EPA", "DHA"}, 50, "mg", "por_kg", "atencao"),
        cap("kg75", {"DHA", "EPA"}, 100, "mg", "por_kg075", "contraindicado"),  // same names, more severe
        cap("low", {"EPA"}, 500, "mg", "absoluto"),                            // not exceeded
    };
    const auto withWeight = doseCaps("cao", 10, items, caps);
    ASSERT_EQ(withWeight.size(), 1u);
    EXPECT_EQ(withWeight[0].capId, "kg75");
    EXPECT_EQ(withWeight[0].line, "dose do dia 124 mg/kg^0,75 · limite 100 mg/kg^0,75");
    // Without a weight the two weight-based caps cannot be worked out and are skipped; the
    // absolute cap is still not reached with 400 mg of EPA.
    EXPECT_TRUE(doseCaps("cao", std::nullopt, items, caps).empty());

    const std::vector<DoseCapRule> perKg{cap("kg", {"EPA", "DHA"}, 50, "mg", "por_kg", "atencao")};
    EXPECT_EQ(doseCaps("cao", 10, items, perKg).at(0).line, "dose do dia 70 mg/kg · limite 50 mg/kg");
}

// Rows hold the diet's daily amount, then the maximum. Zinc gives 40 + 15 = 55 against 50;
// counting the catalogue item too would give 155. Selenium reaches 180 of 200. Vitamin D has no
// diet value, so its total is the prescribed 500 and is marked partial.
TEST(TotalIntake, DietPlusPrescriptionAgainstTheMaximum) {
    const std::vector<SnapshotRow> rows{
        {"zinco", "Zinco", "mg", 40, 50},
        {"vit_d", "Vitamina D", "UI", std::nullopt, 1000},
        {"selenio", "Selênio", "mcg", 80, 200},
        {"ferro", "Ferro", "mg", 10, std::nullopt},
    };
    const std::vector<PrescriptionItemForCheck> items{
        freeItem("Zinco (elementar, manipulado)", 15, "mg"),
        freeItem("Vitamina D (elementar, manipulado)", 500, ""),     // the row's unit
        freeItem("Selênio (elemental, magistral)", 0.1, "mg"),        // 100 mcg
        freeItem("Ferro (elementar, manipulado)", 0, "mg"),           // nothing prescribed
        catalogItem("ZINCO", 100, "mg"),                              // not a prescribed nutrient
    };
    const auto intake = totalIntake(rows, items);
    ASSERT_EQ(intake.rows.size(), 3u);
    EXPECT_EQ(intake.rows[0].code, "zinco");
    EXPECT_TRUE(intake.rows[0].over);
    EXPECT_EQ(intake.rows[0].total, 55);
    EXPECT_EQ(intake.rows[1].code, "selenio");
    EXPECT_DOUBLE_EQ(intake.rows[1].total, 180);
    // The result does not follow the input order, where vitamin D precedes selenium; it agrees
    // with a falling share of the maximum: 110 %, 90 %, 50 %.
    EXPECT_EQ(intake.rows[2].code, "vit_d");
    EXPECT_TRUE(intake.rows[2].partial);
    EXPECT_EQ(intake.rows[2].total, 500);
    EXPECT_EQ(intake.overCount, 1);
    EXPECT_EQ(intake.summary, "1 nutriente passa do máximo por dia somando a dieta e a receita.");

    // 50 + 0.004 = 50.004 mg stays below 50.005, the maximum plus its margin.
    const std::vector<SnapshotRow> atLimit{{"zinco", "Zinco", "mg", 50, 50}};
    const std::vector<PrescriptionItemForCheck> tiny{freeItem("Zinco (elementar, manipulado)", 0.004, "mg")};
    EXPECT_FALSE(totalIntake(atLimit, tiny).rows.at(0).over);  // within the 0.01 % margin
}

}  // namespace
