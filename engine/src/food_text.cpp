// Food groups by name and the patient's food restrictions.
#include "pradelo/engine/food_text.hpp"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "pradelo/engine/text.hpp"

namespace pradelo::engine {

namespace {

// The order here is the order in which groups are listed and preparation guides come out. The
// table is built on first use and then kept, so references into it stay valid.
const std::vector<FoodGroup>& groupTable() {
    static const std::vector<FoodGroup> groups{
        {"carnes", "Carnes, aves e vísceras"},
        {"peixes", "Peixes e frutos do mar"},
        {"ovos_laticinios", "Ovos e laticínios"},
        {"gorduras", "Gorduras e óleos"},
        {"vegetais", "Vegetais"},
        {"frutas", "Frutas"},
        {"carboidratos", "Carboidratos (grãos, tubérculos, massas)"},
        {"leguminosas", "Leguminosas"},
        {"sementes", "Sementes e oleaginosas"},
        {"temperos", "Ervas e temperos"},
        {"outros", "Outros"},
    };
    return groups;
}

// The views point at string literals, so the lookup built from them can keep them without copying.
struct KeywordGroup {
    std::string_view code;
    std::vector<std::string_view> keywords;  // a trailing '*' marks a prefix
};

// Checked in this order: the first group with a matching word wins.
const std::vector<KeywordGroup>& keywordTable() {
    // Keywords are upper case without accents because names are folded that way before the lookup;
    // an accented entry would never match. The order decides mixed names: "OLEO DE COCO" holds
    // words of two groups and lands in "gorduras", which comes before "sementes".
    static const std::vector<KeywordGroup> table{
        {"gorduras", {"OLEO", "AZEITE", "BANHA", "MANTEIGA", "GORDURA", "TCM", "TCMS", "TOUCINHO", "BACON", "SEBO", "GHEE"}},
        {"ovos_laticinios", {"OVO", "OVOS", "GEMA", "CLARA", "ALBUMINA", "QUEIJO", "RICOTA", "IOGURTE", "LEITE", "KEFIR",
                             "REQUEIJAO", "COTTAGE", "COALHADA", "SORO"}},
        {"peixes", {"PEIXE",     "PEIXES",   "TILAPIA",    "SALMAO",   "SARDINHA", "ATUM",      "MERLUZA",
                    "PESCADA",   "BACALHAU", "TRUTA",      "CACAO",    "CORVINA",  "PESCADINHA", "ANCHOVA",
                    "CAVALINHA", "CRUSTACEO", "CAMARAO",   "CARANGUEJO", "SIRI",   "LAGOSTA",   "MOLUSCO",
                    "MEXILHAO",  "MARISCO",  "LULA",       "POLVO",    "OSTRA",    "VIEIRA"}},
        {"carnes", {"CARNE",    "CARNES",   "BOVINO",   "BOVINA",  "BOI",      "VACA",      "VITELA",   "BUFALO",
                    "BUFALA",   "FRANGO",   "GALINHA",  "PERU",    "PATO",     "GANSO",     "CODORNA",  "AVESTRUZ",
                    "EMA",      "SUINO",    "SUINA",    "PORCO",   "JAVALI",   "CORDEIRO",  "CARNEIRO", "OVELHA",
                    "CABRA",    "CABRITO",  "COELHO",   "VEADO",   "CAVALO",   "RA",        "JACARE",   "LARVA",
                    "INSETO",   "INSETOS",  "GRILO",    "FIGADO",  "CORACAO",  "MOELA",     "RIM",      "RINS",
                    "BUCHO",    "LINGUA",   "MIOLO",    "BACO",    "PULMAO",   "TRAQUEIA",  "VISCERA*", "MIUDO*",
                    "PATINHO",  "ALCATRA",  "ACEM",     "MUSCULO", "COXAO",    "MAMINHA",   "PICANHA",  "FRALDINHA",
                    "CUPIM",    "PALETA",   "LAGARTO",  "COSTELA", "LOMBO",    "PERNIL",    "SOBRECOXA", "COXA",
                    "PEITO",    "ASA",      "PESCOCO",  "PE",      "PATA",     "CALDO"}},
        {"sementes", {"SEMENTE", "SEMENTES", "CHIA", "LINHACA", "GERGELIM", "GIRASSOL", "CASTANHA", "CASTANHAS", "AMENDOA",
                      "AMENDOAS", "AVELA", "NOZ", "NOZES", "AMENDOIM", "PINHAO", "PISTACHE", "MACADAMIA", "COCO", "COPRA"}},
        {"leguminosas", {"FEIJAO", "LENTILHA", "ERVILHA", "GRAO-DE-BICO", "GRAO", "SOJA", "TOFU", "MISSO", "NATTO*",
                         "TREMOCO", "FAVA", "EDAMAME"}},
        {"carboidratos", {"ARROZ",    "BATATA",   "BATATA-DOCE", "MANDIOCA", "MACAXEIRA", "AIPIM",   "MANDIOQUINHA",
                          "BAROA",    "INHAME",   "CARA",        "ARARUTA",  "TAPIOCA",   "AVEIA",   "QUINOA",
                          "AMARANTO", "MILHO",    "TRIGO",       "CEVADA",   "CENTEIO",   "PAINCO",  "SORGO",
                          "MACARRAO", "MASSA",    "PAO",         "BISCOITO", "PIPOCA",    "AMIDO",   "FECULA",
                          "FARINHA",  "FAARINHA", "FARELO",      "FLOCOS",   "MALTO*",    "MALTODEXTRINA",
                          "POLVILHO", "CUSCUZ"}},
        {"frutas", {"ABACATE",  "AVOCADO",  "ABACAXI",  "ACEROLA", "ACAI",     "AMEIXA",  "AMORA",    "ATEMOIA",
                    "BANANA",   "CAQUI",    "CRANBERRY", "DAMASCO", "GOIABA",  "JACA",    "JATOBA",   "KIWI",
                    "LARANJA",  "LICHIA",   "LIMAO",    "MACA",    "MAMAO",    "MANGA",   "MARACUJA", "MELANCIA",
                    "MELAO",    "MIRTILO",  "MORANGO",  "PERA",    "PESSEGO",  "PITANGA", "ROMA",     "TANGERINA",
                    "UVA",      "ABIU",     "FRAMBOESA", "CEREJA", "FIGO",     "MEXERICA", "CAJU",    "GRAVIOLA",
                    "CUPUACU",  "ALFARROBA"}},
        {"vegetais", {"ABOBORA",   "ABOBRINHA",  "ACELGA",   "AGRIAO",     "AIPO",        "AIPO-RABANO",
                      "ALCACHOFRA", "ALFACE",    "ALGA",     "ALGA-MARINHA", "ALGAS",     "ALMEIRAO",
                      "ASPARGO",   "BERINJELA",  "BETERRABA", "BROCOLIS",  "BROTO",       "CENOURA",
                      "CHUCHU",    "COGUMELO",   "COGUMELOS", "COUVE",     "COUVE-FLOR",  "COUVE-MANTEIGA",
                      "COUVE-DE-BRUXELAS", "ESCAROLA", "ESPINAFRE", "JILO",  "MAXIXE",      "NABO",
                      "NORI",      "ORA-PRO-NOBIS", "PEPINO", "PIMENTAO",  "QUIABO",      "RABANETE",
                      "REPOLHO",   "REPOLHO-BRANCO", "REPOLHO-ROXO", "RUCULA", "TOMATE",  "VAGEM",
                      "BARDANA",   "RAIZ",       "CHICORIA", "RADITE",     "MOSTARDA",    "KALE",
                      "SALSAO"}},
        {"temperos", {"ALECRIM",  "ALFAVACA", "ALHO",     "ALHO-PORO", "CANELA",  "COENTRO", "CRAVO",
                      "CRAVO-DA-INDIA", "CURCUMA", "ACAFRAO", "ENDRO", "GENGIBRE", "HORTELA", "LOURO",
                      "MANJERICAO", "OREGANO", "PAPRICA", "PIMENTA", "SALSA",   "SALSINHA", "SALVIA",
                      "TOMILHO",  "CEBOLINHA", "CEBOLA",  "SAL",       "VINAGRE", "BAUNILHA", "EXTRATO",
                      "ERVA",     "ERVAS"}},
    };
    return table;
}

// Words of commercial products, snacks and ready foods.
constexpr std::array<std::string_view, 31> productWords{
    "ADIMAX", "PREMIER", "FARMINA", "NUTRIPHARME", "NUTRASAFFE", "BOOSTER", "LECKER", "FRISKIES",
    "PURINA", "CAOLAGENO", "PETISCO", "PETISCOS", "SNACK", "SNACKS", "COOKIE", "GOURMET",
    "CREMINHO", "SABOR", "UMIDO", "RACAS", "PORTE", "DENTAL", "BALANCE", "KETOCAL",
    "KETOKCAL", "NUTRIPEA", "NUTRIRICE", "ALFAFLY", "SCOOP", "SACHE", "NATTU",
};

// The prefix is compared with the start of the folded name, so it must be upper case without
// accents.
struct SpecialBeginning {
    std::string_view prefix;
    std::string_view group;
};

// These beginnings contain a keyword that would lead to another group: LEITE to "ovos_laticinios",
// MANTEIGA to "gorduras", COCO to "sementes". They are therefore tested before any single word. As
// prefixes they also cover longer forms, such as "MANTEIGA DE AMENDOAS".
constexpr std::array<SpecialBeginning, 5> specialBeginnings{{
    {"LEITE DE COCO", "sementes"},
    {"AGUA DE COCO", "outros"},
    {"MANTEIGA DE AMENDOIM", "sementes"},
    {"MANTEIGA DE AMENDOA", "sementes"},
    {"MANTEIGA DE CASTANHA", "sementes"},
}};

// Lower-case letters are not accepted, so the name must be folded to upper case first.
bool isTokenCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'; }

// Runs of A–Z, digits and hyphens; a hyphenated run also gives each of its parts.
std::vector<std::string> nameTokens(std::string_view folded) {
    std::vector<std::string> tokens;
    std::size_t at = 0;
    while (at < folded.size()) {
        if (!isTokenCharacter(folded[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < folded.size() && isTokenCharacter(folded[end])) ++end;
        const std::string token(folded.substr(at, end - at));
        // The whole run is kept as well as its parts, since keywords such as "COUVE-FLOR" are
        // listed with their hyphen.
        tokens.push_back(token);
        // "GRAO-DE-BICO" gives itself and then "GRAO", "DE" and "BICO".
        if (token.find('-') != std::string::npos) {
            std::size_t partStart = 0;
            while (partStart <= token.size()) {
                // When no hyphen is left, find returns npos and min turns it into the token's
                // length. The last part is then taken, and partStart moves past the end and stops
                // the loop.
                const std::size_t dash = std::min(token.find('-', partStart), token.size());
                // A leading, trailing or doubled hyphen would give an empty part, which is
                // skipped.
                if (dash > partStart) tokens.push_back(token.substr(partStart, dash - partStart));
                partStart = dash + 1;
            }
        }
        at = end;
    }
    return tokens;
}

// Keyword → position of the first group that lists it, and the prefix keywords apart: a name's
// group is the earliest group any of its words belongs to.
struct KeywordLookup {
    std::unordered_map<std::string_view, std::size_t> exact;
    std::vector<std::pair<std::string_view, std::size_t>> prefixes;
};

const KeywordLookup& keywordLookup() {
    // Built once, on the first call. The positions stored are indexes into keywordTable, so a
    // lower number means a group with higher priority.
    static const KeywordLookup lookup = [] {
        KeywordLookup built;
        const auto& table = keywordTable();
        for (std::size_t g = 0; g < table.size(); ++g) {
            // A keyword ending in '*' is stored without it as a prefix, so "VISCERA*" also matches
            // "VISCERAS". For the rest, try_emplace leaves an existing entry alone, so a word
            // listed in two groups keeps the earlier one.
            for (const auto keyword : table[g].keywords) {
                if (keyword.ends_with('*')) built.prefixes.emplace_back(keyword.substr(0, keyword.size() - 1), g);
                else built.exact.try_emplace(keyword, g);
            }
        }
        return built;
    }();
    return lookup;
}

bool containsToken(const std::vector<std::string>& tokens, std::string_view word) {
    return std::find(tokens.begin(), tokens.end(), word) != tokens.end();
}

// Returns a view into the caller's text, which must stay alive while the result is used.
std::string_view trimmed(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The first count characters (code points) of a UTF-8 text.
std::string firstCharacters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    std::size_t characters = 0;
    // A lead byte is counted and its continuation bytes (10xxxxxx) are taken with it, so the cut
    // never splits a character of valid UTF-8. "maçã" cut to 3 characters gives the four bytes of
    // "maç".
    while (at < text.size() && characters < count) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
        ++characters;
    }
    return std::string(text.substr(0, at));
}

}  // namespace

std::span<const FoodGroup> foodGroups() { return groupTable(); }

namespace {

// An empty field means there is no advice for that step. Groups without a row, such as "temperos"
// and "gorduras", get no guide at all.
struct GroupAdvice {
    std::string_view group;
    std::string_view soaking;
    std::string_view cooking;
    std::string_view storage;
};

// Household advice, conservative on purpose: food fully cooked, short keeping times.
constexpr GroupAdvice groupAdvice[] = {
    {"carnes", "",
     "Cozinhe bem, até não restar parte rosada; carne moída, aves e vísceras sempre com cozimento completo. Cerca de 20 a 40 minutos, conforme o corte.",
     "Na geladeira (0 a 4 °C) por até 3 dias ou no congelador (−18 °C) por até 3 meses, em porções. Descongele na geladeira."},
    {"peixes", "", "Cozinhe até a carne ficar opaca e soltar em lascas, cerca de 10 a 20 minutos. Retire todas as espinhas.",
     "Na geladeira por até 2 dias ou no congelador por até 3 meses. Descongele na geladeira."},
    {"ovos_laticinios", "", "Ovos sempre cozidos, com clara e gema firmes: cerca de 10 a 12 minutos em água fervente.",
     "Ovos cozidos e laticínios abertos: na geladeira por até 3 dias."},
    {"vegetais", "", "No vapor ou em pouca água, até ficarem macios: cerca de 5 a 15 minutos.",
     "Na geladeira por até 3 dias ou no congelador por até 2 meses."},
    {"frutas", "", "", "Ofereça lavada, sem casca dura, caroço nem sementes; prepare na hora ou guarde na geladeira por até 2 dias."},
    {"carboidratos", "",
     "Arroz e massas: cerca de 15 a 25 minutos (arroz integral, até 40 minutos). Batatas e outros tubérculos: até ficarem macios, cerca de 20 a 30 minutos.",
     "Na geladeira por até 3 dias ou no congelador por até 2 meses."},
    {"leguminosas", "Deixe de molho em água por 8 a 12 horas e descarte a água do molho antes de cozinhar.",
     "Até ficarem bem macias: cerca de 40 a 60 minutos na panela comum ou 25 a 30 minutos na de pressão.",
     "Na geladeira por até 3 dias ou no congelador por até 3 meses."},
    {"sementes", "Quando a receita pedir, deixe de molho por 6 a 8 horas e descarte a água.", "",
     "Em pote fechado, longe do calor e da umidade."},
};

// Turns the table's empty texts into absent values, so callers can tell missing advice without
// comparing strings.
std::optional<std::string> given(std::string_view text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

// Walks the group table rather than the request, so guides come in table order, a group requested
// twice gives one guide and unknown codes are ignored.
std::vector<PreparationGuide> preparationGuide(std::span<const std::string> groups) {
    std::vector<PreparationGuide> guides;
    for (const auto& group : groupTable()) {
        if (std::find(groups.begin(), groups.end(), group.code) == groups.end()) continue;
        for (const auto& advice : groupAdvice) {
            if (advice.group != group.code) continue;
            guides.push_back({group.code, group.label, given(advice.soaking), given(advice.cooking), given(advice.storage)});
        }
    }
    return guides;
}

bool isFoodGroup(std::string_view code) {
    return std::any_of(groupTable().begin(), groupTable().end(), [&](const FoodGroup& g) { return g.code == code; });
}

// Tries the rules from the most specific to the most general: special beginnings, product words,
// then keywords. A food that none of them recognizes is "outros"; only a kind other than
// "alimento" gives no group.
std::optional<std::string> groupByName(std::string_view name, std::string_view kind) {
    if (kind != "alimento") return std::nullopt;
    const std::string wholeName = toUpperAscii(removeAccents(name));
    // Only the text before the first comma decides, since what follows usually describes the cut
    // or the preparation. Without a comma find returns npos and substr keeps the whole name.
    const std::string firstPart = wholeName.substr(0, wholeName.find(','));
    const std::string_view beginning = trimmed(firstPart);
    for (const auto& special : specialBeginnings) {
        if (beginning.starts_with(special.prefix)) return std::string(special.group);
    }
    const auto tokens = nameTokens(firstPart);
    // One product word settles the matter, whatever ingredients are named: "PETISCO DE FRANGO" is
    // "outros" and not "carnes".
    for (const auto& word : productWords) {
        if (containsToken(tokens, word)) return "outros";
    }
    const auto& lookup = keywordLookup();
    // The table size is one past the last position and stands for "no keyword found yet".
    std::size_t first = keywordTable().size();
    for (const auto& token : tokens) {
        // The lowest position wins, not the first word of the name. In "ARROZ COM FRANGO", ARROZ
        // gives position 6 and FRANGO gives 3, so the group is "carnes".
        if (const auto found = lookup.exact.find(token); found != lookup.exact.end()) first = std::min(first, found->second);
        for (const auto& [prefix, g] : lookup.prefixes) {
            if (token.starts_with(prefix)) first = std::min(first, g);
        }
    }
    if (first == keywordTable().size()) return "outros";
    const auto& group = keywordTable()[first];
    // An egg named after the bird has its egg word past the comma, as in "Galinha, ovo", where the
    // first part alone says "carnes". An egg word before the comma needs no such care, as its
    // group already comes earlier in the table.
    if (group.code == "carnes") {
        const auto allTokens = nameTokens(wholeName);
        if (containsToken(allTokens, "OVO") || containsToken(allTokens, "OVOS")) return "ovos_laticinios";
    }
    return std::string(group.code);
}

// A stored group wins when its code is known; a missing or unknown one falls back to the name.
std::optional<std::string> groupOfFood(const FoodForGroup& food) {
    if (food.kind != "alimento") return std::nullopt;
    if (food.foodGroup && isFoodGroup(*food.foodGroup)) return food.foodGroup;
    return groupByName(food.name, food.kind);
}

// Reduces text to lower-case letters and digits with single spaces between words, so spelling
// differences in accents, case and punctuation vanish: "Couve-flor" becomes "couve flor". Text
// with no letter or digit gives an empty string.
std::string normalizeRestriction(std::string_view text) {
    const std::string folded = toLowerAscii(removeAccents(text));
    std::string out;
    bool pendingSpace = false;
    for (const char c : folded) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            // The space is held back until another word starts, so the result has none at either
            // end; restrictionsHit adds its own.
            if (pendingSpace && !out.empty()) out += ' ';
            pendingSpace = false;
            out += c;
        } else {
            pendingSpace = true;
        }
    }
    return out;
}

// Splits free text at commas, semicolons and line breaks into the entries to keep, in the order
// typed. Duplicates are recognized by their normalized form, but the first spelling is the one
// returned.
std::vector<std::string> cleanRestrictions(std::string_view text) {
    std::vector<std::string> entries;
    std::vector<std::string> seen;
    std::size_t start = 0;
    // The test includes the end position so that the last piece is handled like the others; start
    // then becomes size + 1 and the loop stops. Empty text makes one pass and yields nothing.
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != ',' && text[end] != ';' && text[end] != '\n' && text[end] != '\r') ++end;
        const std::string_view piece = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (piece.empty()) continue;
        std::string collapsed;
        for (const char c : piece) {
            const bool blank = c == ' ' || c == '\t';
            // Runs of spaces and tabs shrink to one space, so the length limit below is not spent
            // on blanks.
            if (blank && !collapsed.empty() && collapsed.back() == ' ') continue;
            collapsed += blank ? ' ' : c;
        }
        const std::string key = normalizeRestriction(collapsed);
        // "Camarão" and "camarao" share the key "camarao", so the second is dropped.
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(key);
        // The limit counts characters, not bytes, so an accented letter at the cut stays whole.
        entries.push_back(firstCharacters(collapsed, 60));
    }
    return entries;
}

std::vector<std::string> restrictionsHit(std::string_view foodName, std::span<const std::string> entries) {
    // The spaces at both ends let the first and last words match the same way as those in the
    // middle.
    const std::string padded = " " + normalizeRestriction(foodName) + " ";
    std::vector<std::string> hits;
    for (const auto& entry : entries) {
        const std::string word = normalizeRestriction(entry);
        // An entry with only punctuation normalizes to nothing; it would otherwise search for a
        // lone "s" or "es".
        if (word.empty()) continue;
        // Only whole words count, with the plain plural endings allowed on the food's side: "ovo"
        // hits "Ovos cozidos" but not "polvo". An entry of several words must appear as one
        // unbroken sequence, with the ending applied to its last word.
        const bool hit = padded.find(" " + word + " ") != std::string::npos ||
                         padded.find(" " + word + "s ") != std::string::npos ||
                         padded.find(" " + word + "es ") != std::string::npos;
        // The entry goes back as it was written, not normalized, so it can be shown to the user.
        if (hit) hits.push_back(entry);
    }
    return hits;
}

}  // namespace pradelo::engine
