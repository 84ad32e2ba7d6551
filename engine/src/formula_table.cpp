// The built-in nutraceutical formulas of the protocols: doses per kg of body weight per
// day in the item's unit unless the formula is fixed or the item has weight bands.
#include <vector>

#include "pradelo/engine/protocols.hpp"

namespace pradelo::engine {

namespace {

constexpr std::string_view oneDose = "Administrar 1 dose ao dia";
constexpr std::string_view thirtyDoses = "30 doses";

// A dose range per kg. The unit defaults to mg, so an item measured otherwise has to name its
// unit; the empty last field means that no weight bands apply.
FormulaItem perKg(std::string_view name, double min, double max, std::string_view unit = "mg") {
    return {name, min, max, unit, {}};
}
// A single dose is stored as a range with equal ends, so readers of the table need no separate
// case. The second argument after the name selects the overload: a number makes it a maximum, a
// text makes it the unit.
FormulaItem perKg(std::string_view name, double dose, std::string_view unit = "mg") { return {name, dose, dose, unit, {}}; }
// Leaves both ends unset, which is different from a dose of 0: the item belongs to the formula,
// but the table gives no amount.
FormulaItem withoutDose(std::string_view name, std::string_view unit = "mg") {
    return {name, std::nullopt, std::nullopt, unit, {}};
}

// The cancer and leishmaniasis formulas share their items.
std::vector<FormulaItem> immuneItems() {
    // Each call returns a new vector, so the two formulas hold separate copies, yet an edit here
    // changes both.
    return {
        perKg("Beta-glucana 1,3 e 1,6", 8, 10),
        perKg("Ganoderma lucidum", 10, 20),
        perKg("Agaricus blazei", 20),
        perKg("Imuno TF", 0.1),
        perKg("Luteolina", 2, 4),
        perKg("Apigenina", 1, 2),
        perKg("Curcumina", 10),
        perKg("Quercetina", 5, 10),
        perKg("Pectina cítrica modificada", 30, 50),
    };
}

// The order of the push_back calls is the order in which allFormulas presents the list. Titles act
// as keys for findFormula, which returns the first match, so a repeated title would hide the later
// formula.
std::vector<Formula> buildFormulas() {
    std::vector<Formula> list;
    // For a patient of 10 kg, the first item comes to 400 to 600 mg a day and Astaxantina to 2000
    // mcg, which is 2 mg.
    list.push_back({"Hepatopatias", "oral", {}, thirtyDoses, oneDose, false,
                    {
                        perKg("Extrato de cardo mariano", 40, 60),
                        perKg("Desmopet", 10),
                        withoutDose("Extrato de dente-de-leão"),
                        perKg("Astaxantina", 200, "mcg"),
                        perKg("N-acetilcisteína", 10),
                        perKg("Pectina cítrica modificada", 30),
                        perKg("Espermidina", 0.5, 1),
                        perKg("Extrato de alcachofra", 3),
                        perKg("Sulforafano", 0.5, 2),
                    }});
    // Has its own capsule form and asks for an empty stomach, which the shared daily directions do
    // not mention. At 18 mg per kg, a 10 kg patient gets 180 mg.
    list.push_back({"SAMe", "oral", "Cápsulas gastrorresistentes", thirtyDoses,
                    "Administrar 1 dose ao dia, preferencialmente em jejum", false, {perKg("SAMe", 18)}});
    list.push_back({"Hepatopatias metabólicas", "oral", {}, thirtyDoses, oneDose, false,
                    {
                        perKg("Berberina", 5, 7),
                        perKg("Bitter melon", 5, 10),
                        perKg("Beta-glucana 1,4 e 1,6", 20, 30),
                        perKg("Ácido elágico", 2),
                        perKg("Espirulina", 40, 100),
                        perKg("Extrato de alcachofra", 3, 5),
                        perKg("Extrato de berinjela", 10),
                        perKg("Licopeno", 1),
                        perKg("Mioinositol", 7, 15),
                        perKg("Silimarina", 20, 50),
                        perKg("Niacina", 5),
                        perKg("Taurina", 20, 40),
                    }});
    // Single doses throughout, so the amounts keep their proportion at any weight: at 5 kg, Valina
    // is 25 mg, Leucina 100 mg and Isoleucina 75 mg.
    list.push_back({"Encefalopatia hepática", "oral", {}, thirtyDoses, oneDose, false,
                    {
                        perKg("Valina", 5),
                        perKg("Leucina", 20),
                        perKg("Isoleucina", 15),
                        perKg("Ornitina", 20),
                        perKg("Arginina", 40),
                        perKg("Citrulina", 8),
                    }});
    list.push_back({"Prebióticos", "oral", {}, thirtyDoses, oneDose, false, {perKg("FOS", 20), perKg("GOS", 15)}});
    list.push_back({"Lama biliar", "oral", {}, thirtyDoses, oneDose, false,
                    {
                        perKg("Ursacol", 10, 15),
                        perKg("N-acetilcisteína", 10, 20),
                        perKg("Desmopet", 10),
                        perKg("Espirulina", 40),
                        perKg("Taurina", 20, 40),
                        perKg("Niacina", 5),
                        perKg("Coenzima Q10", 10),
                    }});
    // This formula mixes units: Vitamina E is in UI and PQQ in mcg, while the remaining items use
    // the default mg. Amounts must not be added up across items without looking at the unit.
    list.push_back({"Cardiopatias", "oral", {}, thirtyDoses, oneDose, false,
                    {
                        perKg("L-carnitina", 50),
                        perKg("Taurina", 40),
                        perKg("Arginina", 40),
                        perKg("Ubiquinol", 5, 13),
                        perKg("Magnésio", 4, 8),
                        perKg("Pectina cítrica modificada", 13, 30),
                        perKg("Vitamina E", 10, 20, "UI"),
                        perKg("PQQ", 200, 400, "mcg"),
                        perKg("Ácido elágico", 2),
                        perKg("Espermidina", 0.05, 0.2),
                    }});
    list.push_back({"Câncer", "oral", {}, thirtyDoses, oneDose, false, immuneItems()});
    list.push_back({"Leishmaniose", "oral", {}, thirtyDoses, oneDose, false, immuneItems()});
    list.push_back({"Dermatite atópica", "oral", "Cápsulas", thirtyDoses, "Tomar 1 dose ao dia", false,
                    {
                        perKg("PEA", 15),
                        perKg("Luteolina", 1, 3),
                        perKg("Quercetina", 5, 10),
                        perKg("Biotina", 0.1, 0.3),
                        perKg("Astaxantina", 1, 3),
                        perKg("Zinco", 1, 2),
                    }});
    // The dose depends on weight bands and is not multiplied by the weight, which is why both ends
    // of the range are unset. The bands give 1 g up to 10 kg, 1.5 g up to 25 kg and 2 g above
    // that, the last one having no upper limit; an 18 kg patient gets 1.5 g.
    list.push_back({"Óleo de borragem", "oral", {}, {}, "1 vez ao dia", false,
                    {{"Óleo de borragem (18 a 23% de GLA)", std::nullopt, std::nullopt, "g",
                      {{10.0, 1}, {25.0, 1.5}, {std::nullopt, 2}}}}});
    // The unit carries the factor of a million, so 40 per kg means 400 million UFC for a patient
    // of 10 kg. Unlike most of the list, the directions here describe a schedule that changes over
    // time.
    list.push_back({"Probióticos", "oral", {}, {},
                    "Por 15 dias seguidos, depois a cada 2 dias por 30 dias; manutenção 2 vezes por semana", false,
                    {
                        perKg("Lactobacillus paracasei", 40, "milhões de UFC"),
                        perKg("Bifidobacterium longum", 35, "milhões de UFC"),
                        perKg("Lactobacillus rhamnosus", 45, "milhões de UFC"),
                        perKg("Enterococcus faecium", 35, "milhões de UFC"),
                        perKg("Limosilactobacillus reuteri", 40, "milhões de UFC"),
                    }});
    // The true marks the formula as fixed: its figures are percentages of the shampoo and must not
    // be scaled by body weight. perKg is used here just to fill in the fields.
    list.push_back({"Formulação tópica — dermatopatias alérgicas", "topico",
                    "Shampoo base de alta tolerância (sem sulfatos)", {}, "Conforme orientação", true,
                    {
                        perKg("Aloe vera", 4, "%"),
                        perKg("Óleo de borragem", 3, "%"),
                        perKg("Licorice (glicirrizinato de potássio)", 2.5, "%"),
                        perKg("Ceramidas ou fitoesfingosina", 0.2, "%"),
                        perKg("Aveia coloidal", 2, "%"),
                        perKg("Transcutol", 1, "%"),
                        perKg("Hidrocortisona", 0.1, "%"),
                    }});
    return list;
}

}  // namespace

// The table is built on the first call, and C++ guarantees that this happens once even with
// several threads. It is const and lives until the program ends, so spans and the pointers from
// findFormula stay valid.
std::span<const Formula> allFormulas() {
    static const std::vector<Formula> formulas = buildFormulas();
    return formulas;
}

// Titles are compared byte by byte, so accents, case and punctuation must agree: "Cancer" does not
// find "Câncer". An unknown title gives a null pointer, which callers have to check.
const Formula* findFormula(std::string_view title) noexcept {
    for (const auto& formula : allFormulas()) {
        if (formula.title == title) return &formula;
    }
    return nullptr;
}

}  // namespace pradelo::engine
