// The built-in protocols: percentage target sets, cardiac stages, leishmaniasis forms and
// the protocol list in display order.
#include <algorithm>
#include <array>

#include "pradelo/engine/protocols.hpp"

namespace pradelo::engine {

namespace {

// Stamped on each protocol by base(), so one edit here changes the source shown for the whole
// list.
constexpr std::string_view sourceText = "Aula 105 — Prof. Velmo";

// These helpers keep an open side apart from a zero limit: atMost(50) has no lower end, range(0,
// 15) starts at 0, and exactly(20) stores 20 at both ends.
Bounds range(double min, double max) { return {min, max}; }
Bounds exactly(double value) { return {value, value}; }
Bounds atMost(double max) { return {std::nullopt, max}; }
Bounds atLeast(double min) { return {min, std::nullopt}; }

// The last field starts as false for each target made here; the copper-storage protocol sets it to
// true by building its row directly.
ProtocolTarget target(std::string_view code, Bounds bounds, std::string_view note = {}) { return {code, bounds, note, false}; }

// Values are percentages relative to a minimum, as the notes spell out: range(35, 70) stands for
// 35 to 70 % above it, not for an amount in mg. All hepatic protocols start from this set, so a
// change here reaches each of them.
std::vector<ProtocolTarget> hepaticTargets() {
    return {
        target("calcio", range(35, 70)),
        target("fosforo", atMost(50), "Máximo 20 a 50% acima do mínimo"),
        target("magnesio", range(10, 70)),
        target("sodio", range(261, 350)),
        target("potassio", range(20, 40)),
        target("cloro", range(6, 135)),
        target("ferro", exactly(20)),
        target("cobre", range(0, 15), "0 a 15% (restrição nas hepatopatias cúpricas)"),
        target("zinco", range(65, 180)),
        target("manganes", exactly(45), "45% (até 100 a 320% em otimização)"),
        target("selenio", exactly(275)),
        target("iodo", exactly(100)),
        target("vit_a", range(500, 1700)),
        target("vit_d", range(371, 407)),
        target("vit_e", exactly(1000)),
        target("vit_k", range(50, 100)),
        target("vit_b1", range(630, 1335)),
        target("vit_b2", range(100, 234)),
        target("niacina", range(628, 1360)),
        target("pantotenico", range(40, 100)),
        target("vit_b6", range(168, 955)),
        target("folato", range(790, 1233)),
        target("vit_b12", range(825, 1725)),
        target("colina", range(200, 250)),
    };
}

// Sodium is absent because it depends on the stage; cardiac() appends it where the stage gives
// one. The negative lower end for phosphorus allows 20 % below the minimum, up to 25 % above it.
std::vector<ProtocolTarget> cardiacTargets() {
    return {
        target("calcio", range(35, 60)),
        target("fosforo", range(-20, 25), "Individualizar conforme a função renal"),
        target("magnesio", exactly(22)),
        target("potassio", range(20, 40)),
        target("cloro", range(6, 135), "Ajustar conforme o estágio da doença"),
        target("ferro", range(20, 40)),
        target("cobre", range(10, 25)),
        target("zinco", range(25, 180), "25% (otimizado: 65 a 180%)"),
        target("manganes", range(45, 320), "45% (otimizado: 100 a 320%)"),
        target("selenio", range(150, 275)),
        target("iodo", exactly(100)),
        target("vit_a", range(500, 1700)),
        target("vit_d", range(371, 407)),
        target("vit_e", exactly(1000)),
        target("vit_k", range(50, 100)),
        target("vit_b1", range(630, 1335), "Especialmente importante com diuréticos"),
        target("vit_b2", range(100, 234)),
        target("niacina", range(628, 1360)),
        target("pantotenico", range(40, 100)),
        target("vit_b6", range(168, 955)),
        target("folato", range(790, 1233)),
        target("vit_b12", range(825, 1725)),
        target("colina", range(10, 100)),
    };
}

// Shared by the low-carb and the ketogenic cancer protocols, which differ in energy split and
// fibre but not in these targets.
std::vector<ProtocolTarget> cancerTargets() {
    return {
        target("calcio", range(35, 70)),
        target("fosforo", range(10, 25)),
        target("magnesio", range(10, 30)),
        target("sodio", range(100, 150)),
        target("potassio", exactly(40)),
        target("cloro", range(6, 135)),
        target("ferro", range(40, 50)),
        target("cobre", atMost(30), "Até 30% acima do mínimo"),
        target("zinco", range(30, 40)),
        target("manganes", exactly(45)),
        target("selenio", range(150, 275)),
        target("iodo", exactly(50)),
        target("vit_a", range(500, 1000)),
        target("vit_d", range(400, 450)),
        target("vit_e", exactly(500)),
        target("vit_k", exactly(300), "300% acima do mínimo ou 10 mcg/kg"),
        target("vit_b1", range(0, 10), "Próximo ao mínimo"),
        target("vit_b2", exactly(30)),
        target("niacina", exactly(500)),
        target("pantotenico", exactly(40)),
        target("vit_b6", exactly(25)),
        target("folato", exactly(25)),
        target("vit_b12", exactly(25)),
        target("colina", exactly(25)),
    };
}

// Has no rows for calcium, phosphorus, magnesium, sodium, potassium or chloride, and is the one
// set with a linoleic acid target, which is open upwards.
std::vector<ProtocolTarget> dermatologyTargets() {
    return {
        target("ferro", range(20, 40)),
        target("cobre", range(15, 30)),
        target("zinco", range(100, 180)),
        target("manganes", range(100, 320)),
        target("selenio", range(150, 275)),
        target("iodo", exactly(100)),
        target("vit_a", range(500, 1700)),
        target("vit_d", range(371, 407)),
        target("vit_e", exactly(1000)),
        target("vit_k", range(50, 100)),
        target("vit_b1", range(630, 1335)),
        target("vit_b2", range(100, 234)),
        target("niacina", range(628, 1360)),
        target("pantotenico", range(100, 250)),
        target("vit_b6", range(168, 955)),
        target("folato", range(200, 500)),
        target("vit_b12", range(825, 1725)),
        target("colina", range(100, 167)),
        target("omega6_la", atLeast(25), "Linoleico pelo menos 25 a 35% acima do mínimo"),
    };
}

// Neurological support and epilepsy differ only in zinc and manganese.
std::vector<ProtocolTarget> neuroTargets(Bounds zinc, Bounds manganese) {
    // Support passes zinc 0 to 10 and manganese 0 to 20; epilepsy and the ketogenic diet pass 0 to
    // 25 and 0 to 40. Nutrients such as sodium, iron and copper have no row, so these protocols
    // state no target for them.
    return {
        target("calcio", range(25, 35)),
        target("fosforo", range(0, 15)),
        target("magnesio", range(30, 40)),
        target("zinco", zinc),
        target("manganes", manganese),
        target("selenio", range(275, 300)),
        target("iodo", exactly(100)),
        target("vit_b1", range(800, 900)),
        target("vit_b2", exactly(180)),
        target("niacina", exactly(1300)),
        target("vit_b6", exactly(500)),
        target("folato", range(800, 900)),
        target("vit_b12", range(1000, 1500)),
        target("colina", exactly(100)),
    };
}

// All three arguments have the same type, so the compiler cannot catch a swap: the order is
// protein, fat, carbohydrate.
ProtocolDistribution distribution(Bounds protein, Bounds fat, Bounds carbohydrate) { return {protein, fat, carbohydrate}; }

constexpr std::string_view hepaticBiotin = "Biotina: 10 a 25 mcg/kg.";
constexpr std::string_view hepaticOmega = "Ômega 6:3 de 3:1 a 4:1.";

// Adjacent literals join into one note and only the commas separate notes. Dropping a comma would
// merge two notes and leave the third entry empty, still without a compile error.
constexpr std::array<std::string_view, 3> neuroNotes = {
    "DHA:EPA por condição: manutenção cerebral 1:1; envelhecimento 1,5:1; disfunção cognitiva 1,5:1 a 2:1; "
    "epilepsia 1,5:1; neuroinflamação crônica 1:1 a 1,5:1; artrose 1:2 a 1:3 (predomínio de EPA).",
    "Nutracêuticos neurológicos (dose prática em cães): curcumina fitossomada 5–10 mg/kg/dia; boswellia 5–10 "
    "mg/kg/dia; EPA+DHA 50–100 mg/kg/dia; EGCG 10–20 mg/kg/dia; resveratrol 2–5 mg/kg/dia; ubiquinol 5–15 "
    "mg/kg/dia; PQQ 0,1–0,3 mg/kg/dia; ALCAR 10–40 mg/kg/dia; ácido R-lipoico 1–3 mg/kg/dia; tiamina 2–10 "
    "mg/kg/dia; taurina 50–100 mg/kg/dia; magnésio treonato 5–10 mg/kg/dia.",
    "Outros: P5P 2–4 mg/kg/dia; MCT 0,5–1,5 mL/kg/dia; NAC 10–30 mg/kg 2x/dia; triptofano 20–40 mg/kg/dia; "
    "melatonina 0,1–0,3 mg/kg; inulina/FOS 0,5–1 g/dia; fosfatidilserina 10–20 mg/kg/dia; fosfatidilcolina "
    "10–50 mg/kg/dia; butirato 10–20 mg/kg/dia; vitamina E natural 10–20 UI/kg/dia; vitamina C 10–30 "
    "mg/kg/dia; astaxantina 1–2 mg/kg/dia; selênio (selenometionina) 2–5 µg/kg/dia; L-tirosina 20–50 mg/kg/dia.",
};

// What varies between cardiac protocols. Split, fibre, zeolite and the other targets are common
// and live in cardiac().
struct CardiacStage {
    std::string_view code;
    std::string_view name;  // "Cardiopatia — ACVIM {stage} ({description})"
    // Sodium relative to energy, in mg per 1000 kcal. Empty for stage A, which has only the
    // percentage target.
    std::optional<Bounds> sodiumPer1000kcal;
    // Sodium on the same percentage scale as the other targets. Empty for stage D, ascites and
    // oedema, which are limited per 1000 kcal alone.
    std::optional<Bounds> sodiumTarget;
    std::string_view note;
};

// The row order becomes the order of the cardiac protocols in the list. The table is filled during
// start-up and read on the first allProtocols() call, so that call must come after this file's
// static objects are initialised.
const std::array<CardiacStage, 8> cardiacStages = {{
    {"cardio_a", "Cardiopatia — ACVIM A (raças predispostas sem doença cardíaca)", std::nullopt, range(200, 300),
     "Não restringir sódio: evitar apenas petiscos e alimentos excessivamente salgados."},
    {"cardio_b1", "Cardiopatia — ACVIM B1 (doença estrutural sem remodelamento)", atLeast(1000), range(200, 300),
     "Sódio acima de 1.000 mg/1.000 kcal: não fazer restrição significativa."},
    {"cardio_b2", "Cardiopatia — ACVIM B2 (remodelamento sem insuficiência)", range(500, 800), range(200, 300),
     "Restrição leve de sódio."},
    {"cardio_c", "Cardiopatia — ACVIM C (insuficiência cardíaca congestiva controlada)", atMost(500), exactly(100),
     "Restrição moderada de sódio."},
    {"cardio_c_diureticos", "Cardiopatia — ACVIM C com diuréticos (uso contínuo de furosemida/torasemida)", range(300, 500),
     exactly(100), "Monitorar potássio e magnésio."},
    {"cardio_d", "Cardiopatia — ACVIM D (insuficiência cardíaca refratária)", range(200, 400), std::nullopt,
     "Sódio próximo ao mínimo: restrição mais intensa e individualizada."},
    {"cardio_ascite", "Cardiopatia — ACVIM Ascite importante (insuficiência cardíaca direita)", range(200, 300), std::nullopt,
     "Mínimo recomendado de sódio: restrição rigorosa."},
    {"cardio_edema", "Cardiopatia — ACVIM Edema pulmonar (congestão pulmonar ativa)", range(200, 300), std::nullopt,
     "Mínimo recomendado de sódio: restrição rigorosa."},
}};

// Describes one leishmaniasis protocol by its energy split, omega ratio and purine restriction;
// these protocols carry no nutrient percentage targets.
struct LeishmaniasisForm {
    std::string_view code;
    std::string_view name;
    ProtocolDistribution distribution;
    // Omega 6 to omega 3 as a ratio to one: range(4, 6) means 4:1 to 6:1.
    Bounds omega63;
    // A level code, not display text; the rows use "moderada", "moderada_alta", "alta" and
    // "muito_alta".
    std::string_view purines;
    std::string_view renalNote;  // empty when none
};

std::vector<LeishmaniasisForm> leishmaniasisForms() {
    // The last row gives single points instead of ranges, so its split must add up to 100: 25 + 35
    // + 40.
    return {
        {"leish_estavel", "Leishmaniose estável (sem DRC)", distribution(range(25, 30), range(30, 40), range(30, 45)),
         range(4, 6), "moderada", {}},
        {"leish_perda_muscular", "Leishmaniose com perda muscular", distribution(range(30, 35), range(35, 40), range(25, 35)),
         range(3, 5), "moderada", {}},
        {"leish_proteinuria", "Leishmaniose + proteinúria / DRC IRIS 1–2",
         distribution(range(22, 28), range(35, 45), range(30, 40)), range(2, 4), "moderada_alta",
         "Fósforo nos níveis da fase renal 1 e 2."},
        {"leish_drc34", "Leishmaniose + DRC IRIS 3–4", distribution(range(18, 25), range(40, 50), range(30, 40)), range(2, 3),
         "alta", "Fósforo nos níveis da fase renal 3 e 4."},
        {"leish_alopurinol", "Leishmaniose em uso crônico de alopurinol",
         distribution(range(22, 28), range(35, 40), range(35, 45)), range(2, 4), "alta", {}},
        {"leish_xantinuria", "Leishmaniose + alopurinol + histórico de xantinúria/urolitíase",
         distribution(range(20, 25), range(35, 40), range(40, 45)), range(2, 3), "muito_alta", {}},
        {"leish_segura", "Leishmaniose com alopurinol — formulação mais segura",
         distribution(exactly(25), exactly(35), exactly(40)), range(2, 4), "alta", {}},
    };
}

// Resolves titles in the order given and leaves out any that findFormula does not know, so a
// renamed formula drops out of the protocol without an error. The result holds pointers, not
// copies, so the formulas they point to must outlive the protocol list.
std::vector<const Formula*> formulas(std::initializer_list<std::string_view> titles) {
    std::vector<const Formula*> list;
    for (const auto title : titles) {
        if (const auto* formula = findFormula(title)) list.push_back(formula);
    }
    return list;
}

// Sets what all protocols have in common. Targets, omega ratio, formulas and notes keep their
// defaults until the calling builder fills them, so a field that a builder leaves alone stays
// unset in the finished protocol.
Protocol base(std::string_view code, std::string_view group, std::string_view name, ProtocolDistribution split,
              Bounds fiber, std::optional<Bounds> zeolite) {
    Protocol p;
    p.code = code;
    p.group = group;
    p.name = name;
    p.species = "cao";
    p.source = sourceText;
    p.distribution = split;
    p.fiberPctDM = fiber;
    // Empty for leishmaniasis and dermatology, which give no zeolite dose.
    p.zeoliteMgKg = zeolite;
    return p;
}

// Fibre is fixed at 4 to 5 % here; a protocol that needs another value is changed in
// buildProtocols after it is added. An empty title list simply gives a protocol without formulas.
Protocol hepatic(std::string_view code, std::string_view name, ProtocolDistribution split, Bounds zeolite,
                 std::initializer_list<std::string_view> formulaTitles) {
    Protocol p = base(code, "Hepatopatias", name, split, range(4, 5), zeolite);
    p.targets = hepaticTargets();
    p.omega63 = range(3, 4);
    p.formulas = formulas(formulaTitles);
    p.notes = {hepaticBiotin, hepaticOmega};
    return p;
}

Protocol neurology(std::string_view code, std::string_view name, ProtocolDistribution split, Bounds fiber, Bounds zeolite,
                   std::vector<ProtocolTarget> targets) {
    Protocol p = base(code, "Neurologia", name, split, fiber, zeolite);
    // The targets were received by value, so moving them avoids a second copy of the vector.
    p.targets = std::move(targets);
    p.notes.assign(neuroNotes.begin(), neuroNotes.end());
    return p;
}

// Combines the shared cardiac values with one stage row. The steps build on each other: the common
// targets come first, then the change for diuretics, then the sodium of the stage.
Protocol cardiac(const CardiacStage& stage) {
    Protocol p = base(stage.code, "Cardiopatias", stage.name, distribution(range(30, 35), range(35, 40), range(30, 35)),
                      range(4, 5), exactly(200));
    p.targets = cardiacTargets();
    // Matches the code text of the stage table, so renaming that code there without changing it
    // here would leave magnesium at the common 22 %.
    if (stage.code == "cardio_c_diureticos") {
        for (auto& t : p.targets) {
            // Overwrites the row in place, raising magnesium from 22 to 40–55 %. Appending instead
            // would leave two magnesium targets in the same protocol.
            if (t.code == "magnesio") t = target("magnesio", range(40, 55), "Com diuréticos: compensar perdas urinárias");
        }
    }
    // The two sodium forms are independent: B1 gets both, stage A only the percentage and stage D
    // only the value per 1000 kcal. As the common set has no sodium row, this cannot create a
    // duplicate.
    if (stage.sodiumTarget) p.targets.push_back(target("sodio", *stage.sodiumTarget));
    if (stage.sodiumPer1000kcal) p.per1000kcal.push_back({"sodio", *stage.sodiumPer1000kcal, "Sódio por estágio ACVIM"});
    p.formulas = formulas({"Cardiopatias"});
    p.notes = {stage.note, "Biotina: 10 a 25 mcg/kg MS."};
    return p;
}

// Both forms share targets, formulas and a fixed zeolite value of 300; only the split and the
// fibre come from the caller.
Protocol cancer(std::string_view code, std::string_view name, ProtocolDistribution split, Bounds fiber) {
    Protocol p = base(code, "Câncer", name, split, fiber, exactly(300));
    p.targets = cancerTargets();
    p.formulas = formulas({"Câncer"});
    p.notes = {"Biotina: 10 a 25 mcg/kg."};
    return p;
}

Protocol leishmaniasis(const LeishmaniasisForm& form) {
    Protocol p = base(form.code, "Leishmaniose", form.name, form.distribution, range(4, 5), std::nullopt);
    p.omega63 = form.omega63;
    p.purineRestriction = form.purines;
    p.formulas = formulas({"Leishmaniose"});
    // The first note is about phosphorus in each form: the renal note replaces the general one, so
    // the two never appear together.
    p.notes = {form.renalNote.empty() ? std::string_view("Fósforo em nível ideal.") : form.renalNote,
               "Artesunato: 25 mg/kg SID por 6 dias e manutenção 10 mg/kg SID, 5 dias sim e 2 não (uso contínuo)."};
    return p;
}

// The order of the push_back calls is the display order. Each edit through list.back() applies to
// the protocol added just before it, so a new protocol must not be inserted between an addition
// and its edits.
std::vector<Protocol> buildProtocols() {
    std::vector<Protocol> list;
    list.push_back(hepatic("hepato_inflamatoria", "Hepatopatia reativa inflamatória",
                           distribution(range(30, 33), range(33, 35), range(33, 35)), exactly(300), {"Hepatopatias", "SAMe"}));
    list.push_back(hepatic("hepato_metabolica", "Hepatopatia metabólica",
                           distribution(range(35, 38), range(28, 30), range(30, 33)), exactly(300), {"Hepatopatias metabólicas"}));
    // Replaces the 4 to 5 % that hepatic() sets.
    list.back().fiberPctDM = range(5, 10);
    list.push_back(hepatic("hepato_encefalopatia", "Encefalopatia hepática e shunt",
                           distribution(range(13, 15), range(30, 35), range(45, 55)), range(200, 300),
                           {"Encefalopatia hepática", "Prebióticos"}));
    // Appended after the biotin and omega notes, which all hepatic protocols keep.
    list.back().notes.push_back("Probióticos diariamente.");
    list.push_back(hepatic("hepato_grave", "Hepatopatia grave", distribution(range(15, 25), range(30, 35), range(45, 55)),
                           exactly(300), {}));
    list.push_back(hepatic("hepato_cobre", "Hepatopatia por acúmulo de cobre",
                           distribution(range(13, 25), range(30, 35), range(45, 55)), exactly(300), {}));
    // Only this protocol's own copy of the targets changes; the other hepatic protocols keep
    // copper at 0 to 15 %.
    for (auto& t : list.back().targets) {
        // Copper gets a ceiling of 0 % above the minimum and no lower end, and the note refers to
        // the patient's exams. This is the one row with its last field set to true.
        if (t.code == "cobre") t = {"cobre", atMost(0), "Restringir de acordo com os níveis (exames)", true};
    }
    list.push_back(hepatic("colestase", "Colestase e lama biliar", distribution(range(35, 38), range(25, 28), range(35, 38)),
                           exactly(300), {"Lama biliar", "SAMe"}));
    list.push_back(hepatic("colestase_alternativa", "Colestase e lama biliar (distribuição alternativa)",
                           distribution(range(33, 35), range(31, 33), range(31, 33)), exactly(300), {}));
    list.push_back(hepatic("colecistectomizado", "Colecistectomizados",
                           distribution(range(35, 40), range(22, 25), range(35, 40)), exactly(300), {}));
    // A share of the total fat, not of the diet: with 60 g of fat, 20 to 25 % is 12 to 15 g.
    list.back().tcmPctOfFat = range(20, 25);
    list.back().notes.push_back("TCM: 20 a 25% da gordura total. Manter EPA+DHA em suplementação adequada.");

    list.push_back(neurology("neuro_suporte", "Suporte neurológico (não cetogênico)",
                             distribution(range(30, 33), range(35, 40), range(25, 30)), range(4, 5), exactly(200),
                             neuroTargets(range(0, 10), range(0, 20))));
    list.push_back(neurology("epilepsia", "Epilepsias (não cetogênica)", distribution(range(30, 33), range(35, 40), range(25, 30)),
                             range(4, 5), exactly(300), neuroTargets(range(0, 25), range(0, 40))));
    // Agrees with the 1.5:1 that the shared neurological notes give for epilepsy. The other two
    // neurological protocols leave this ratio unset and rely on the notes.
    list.back().dhaEpa = exactly(1.5);
    // Takes the same zinc and manganese as epilepsy but moves the energy to fat, 65 to 69 %, with
    // carbohydrate at 5 % at most and slightly less fibre.
    list.push_back(neurology("neuro_cetogenica", "Dieta cetogênica — doenças neurodegenerativas e epilepsia",
                             distribution(range(25, 28), range(65, 69), range(0, 5)), range(3.5, 4.5), exactly(300),
                             neuroTargets(range(0, 25), range(0, 40))));

    // One protocol per row, so a new stage needs only a table entry, plus the array size of 8
    // raised to match.
    for (const auto& stage : cardiacStages) list.push_back(cardiac(stage));

    list.push_back(cancer("cancer_low_carb", "Câncer — dieta low carb", distribution(range(30, 35), range(40, 50), range(20, 25)),
                          range(4, 5)));
    list.push_back(cancer("cancer_cetogenica", "Câncer — dieta oncológica cetogênica",
                          distribution(range(25, 28), range(65, 70), range(0, 5)), range(3.5, 4.5)));

    for (const auto& form : leishmaniasisForms()) list.push_back(leishmaniasis(form));

    // Built straight from base(), since no other protocol shares its targets, omega ratio or
    // notes.
    Protocol dermatology = base("dermato_gastro", "Dermatopatias", "Dermatopatias e gastroenterologia (dermatite atópica)",
                                distribution(range(25, 33), range(26, 32), range(35, 47)), range(4.5, 5), std::nullopt);
    dermatology.targets = dermatologyTargets();
    dermatology.omega63 = range(3, 5);
    dermatology.formulas = formulas({"Dermatite atópica", "Óleo de borragem", "Probióticos",
                                     "Formulação tópica — dermatopatias alérgicas"});
    dermatology.notes = {"Biotina: 25 a 50 mcg/kg.",
                         "Óleo de borragem (purificação): 1 g para cada 10 kg; 1,5 g de 10 a 25 kg; 2 g acima de 25 kg.",
                         "Fontes novas de proteína, moduladores intestinais e nutracêuticos."};
    list.push_back(std::move(dermatology));
    return list;
}

}  // namespace

// The list is built on the first call and kept until the program ends; the language guarantees a
// single build even if several threads make that first call. The vector is const, so its elements
// never move and the returned span stays valid.
std::span<const Protocol> allProtocols() {
    static const std::vector<Protocol> protocols = buildProtocols();
    return protocols;
}

}  // namespace pradelo::engine
