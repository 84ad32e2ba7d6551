// What a supplement carries (its components, for labels) and the animal-origin words that
// bring the ruminant warning to a label.
#include <array>

#include "pradelo/engine/supplementation.hpp"

namespace pradelo::engine {

namespace {

struct Component {
    std::string_view code;
    std::string_view name;
};

// The order here is the order of the names on the label. Each code is looked up as a nutrient
// whenever a supplement is described, so a new entry needs a code that lookupNutrient knows.
constexpr Component components[] = {
    {"vit_a", "vitamina A"},        {"vit_d", "vitamina D"},    {"vit_e", "vitamina E"},
    {"vit_k", "vitamina K"},        {"vit_b1", "vitamina B1"},  {"vit_b2", "vitamina B2"},
    {"niacina", "niacina"},         {"pantotenico", "ácido pantotênico"},
    {"vit_b6", "vitamina B6"},      {"biotina", "biotina"},     {"folato", "ácido fólico"},
    {"vit_b12", "vitamina B12"},    {"vit_c", "vitamina C"},    {"colina", "colina"},
    {"calcio", "cálcio"},           {"fosforo", "fósforo"},     {"magnesio", "magnésio"},
    {"sodio", "sódio"},             {"potassio", "potássio"},   {"cloro", "cloro"},
    {"ferro", "ferro"},             {"cobre", "cobre"},         {"zinco", "zinco"},
    {"manganes", "manganês"},       {"selenio", "selênio"},     {"iodo", "iodo"},
    {"omega3_epa", "EPA"},          {"omega3_dha", "DHA"},      {"omega3_total", "ômega 3"},
    {"omega6_total", "ômega 6"},    {"taurina", "taurina"},     {"carnitina", "L-carnitina"},
};

// Written in lower case, composed form; accented and plain spellings are listed apart.
constexpr std::string_view animalOriginWords[] = {
    "frango", "galinha", "galo", "peru", "pato", "codorna", "bovino", "bovina", "boi", "vaca", "vitela", "carne",
    "carneiro", "cordeiro", "ovino", "ovina", "caprino", "caprina", "cabrito", "suíno", "suino", "suína", "suina",
    "porco", "lombo", "pernil", "bacon", "presunto", "linguiça", "linguica", "salsicha", "coelho", "avestruz", "jacaré",
    "jacare", "fígado", "figado", "coração", "coracao", "moela", "rim", "língua", "lingua", "bucho", "tripa", "miúdo",
    "miudo", "víscera", "viscera", "osso", "cartilagem", "colágeno", "gelatina", "peixe", "sardinha", "tilápia",
    "tilapia", "atum", "salmão", "salmao", "merluza", "pescada", "bacalhau", "anchova", "camarão", "camarao", "lula",
    "polvo", "marisco", "ovo", "clara", "gema", "leite", "queijo", "iogurte", "kefir", "coalhada", "requeijão",
    "requeijao", "manteiga", "creme de leite", "soro de leite", "whey", "caseína", "caseina", "banha", "sebo",
    "toucinho", "torresmo", "farinha de carne", "farinha de osso", "farinha de peixe", "farinha de vísceras",
    "farinha de visceras", "farinha de penas", "plasma", "hemoglobina", "óleo de peixe", "oleo de peixe",
    "óleo de fígado", "oleo de figado", "óleo de figado", "oleo de fígado", "óleo de salmão", "oleo de salmao",
    "óleo de salmao", "oleo de salmão", "óleo de krill", "oleo de krill", "krill",
};

// One pair of plain letter and combining mark, with the single letter that replaces both.
struct Composed {
    char base;
    unsigned mark;
    unsigned char latin1;  // the composed lower-case letter (U+00xx)
};

// Bases are lower case because the text is lowered before the search. 'c' with U+0327 gives
// U+00E7, "ç". A pair that is not listed keeps its letter and its mark as they came.
constexpr Composed compositions[] = {
    {'a', 0x300, 0xE0}, {'a', 0x301, 0xE1}, {'a', 0x302, 0xE2}, {'a', 0x303, 0xE3}, {'a', 0x308, 0xE4},
    {'e', 0x300, 0xE8}, {'e', 0x301, 0xE9}, {'e', 0x302, 0xEA}, {'e', 0x308, 0xEB}, {'i', 0x300, 0xEC},
    {'i', 0x301, 0xED}, {'i', 0x302, 0xEE}, {'i', 0x308, 0xEF}, {'o', 0x300, 0xF2}, {'o', 0x301, 0xF3},
    {'o', 0x302, 0xF4}, {'o', 0x303, 0xF5}, {'o', 0x308, 0xF6}, {'u', 0x300, 0xF9}, {'u', 0x301, 0xFA},
    {'u', 0x302, 0xFB}, {'u', 0x308, 0xFC}, {'n', 0x303, 0xF1}, {'c', 0x327, 0xE7},
};

// Writes the letter as two UTF-8 bytes: the top two bits go into the first and the low six into
// the second, so 0xE3 ("ã") becomes C3 A3. Only right for letters from 0x80 up.
void appendLatin1(std::string& text, unsigned char letter) {
    text += static_cast<char>(0xC0 | (letter >> 6));
    text += static_cast<char>(0x80 | (letter & 0x3F));
}

// Lower case in composed form for Latin letters: a letter followed by a combining accent
// becomes the accented letter, and upper-case accented letters become lower case.
std::string composedLowerCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            const char lower = (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte + 32) : static_cast<char>(byte);
            // A combining mark U+0300–U+036F is encoded CC 80 … CD AF.
            if (i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xCC) {
                // The second byte of the mark holds its low bits: CC 83 gives 0x300 + 3 = 0x303,
                // the tilde. The marks in the table all start with CC, so no other first byte is
                // tried.
                const unsigned mark = 0x300 + (static_cast<unsigned char>(text[i + 2]) - 0x80);
                bool composed = false;
                for (const auto& c : compositions) {
                    if (c.base != lower || c.mark != mark) continue;
                    appendLatin1(out, c.latin1);
                    composed = true;
                    break;
                }
                if (composed) {
                    // Skips the two bytes of the mark; the loop's own step passes the base letter.
                    // When nothing was composed, the mark is copied byte by byte in the next
                    // rounds.
                    i += 2;
                    continue;
                }
            }
            out += lower;
            continue;
        }
        if (byte == 0xC3 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            // After C3, the bytes 80 to 9E are the upper-case letters, each 0x20 below its
            // lower-case form: "É" (C3 89) becomes "é" (C3 A9). 97 is the multiplication sign,
            // which has no lower case.
            const bool upper = next >= 0x80 && next <= 0x9E && next != 0x97;
            out += static_cast<char>(byte);
            out += static_cast<char>(upper ? next + 0x20 : next);
            ++i;
            continue;
        }
        // Other multi-byte characters pass through unchanged, one byte at a time.
        out += static_cast<char>(byte);
    }
    return out;
}

// Letters (accented ones included) and digits make words.
bool isWordByte(unsigned char byte) {
    // Bytes from 0x80 up belong to accented letters, so an accent does not end a word: "lula" is
    // not found in "célula", because the byte before it is part of "é".
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte >= 0x80;
}

bool containsWord(std::string_view text, std::string_view word) {
    // A rejected match does not end the search: in "novo ovo" the word "ovo" is first found at 1,
    // after an "n", and then at 5, where it stands alone.
    for (auto at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const bool startsWord = at == 0 || !isWordByte(static_cast<unsigned char>(text[at - 1]));
        const std::size_t end = at + word.size();
        const bool endsWord = end == text.size() || !isWordByte(static_cast<unsigned char>(text[end]));
        if (startsWord && endsWord) return true;
    }
    return false;
}

// A listed word also matches in the plural ("ovos", "sardinhas", "camarões"), never inside
// another word ("novo" is not "ovo").
bool containsWordOrPlural(std::string_view text, std::string_view word) {
    if (containsWord(text, word)) return true;
    const std::string plain(word);
    // The ending goes after the last word of a phrase only, so "farinha de osso" also matches
    // "farinha de ossos".
    if (containsWord(text, plain + "s") || containsWord(text, plain + "es")) return true;
    constexpr std::string_view nasal = "\xC3\xA3o";  // "ão"
    if (word.ends_with(nasal)) {
        const std::string stem(word.substr(0, word.size() - nasal.size()));
        // Words in "ão" change their ending: "camarão" gives the stem "camar" and is tried as
        // "camarões" and "camarães". The literals are split because "e" is a hex digit and would
        // be read as part of the escape before it.
        return containsWord(text, stem + "\xC3\xB5" "es") || containsWord(text, stem + "\xC3\xA3" "es");
    }
    return false;
}

}  // namespace

std::vector<std::string_view> supplementComponents(const NutrientAmounts& amounts) {
    const auto positive = [&](std::string_view code) {
        // A missing amount and a zero are treated alike: the component is not named.
        const auto& amount = amounts[lookupNutrient(code).index];
        return amount && *amount > 0;
    };
    const bool hasEpaOrDha = positive("omega3_epa") || positive("omega3_dha");
    std::vector<std::string_view> names;
    for (const auto& component : components) {
        // EPA and DHA are part of the omega 3 total, so the total is named only when neither of
        // them is.
        if (component.code == "omega3_total" && hasEpaOrDha) continue;
        if (positive(component.code)) names.push_back(component.name);
    }
    return names;
}

// Counts the names after the omega 3 rule: a supplement with only EPA, DHA and the omega 3 total
// has two names and returns false.
bool listedByComponents(const NutrientAmounts& amounts) { return supplementComponents(amounts).size() >= 3; }

bool isAnimalOrigin(std::span<const std::string> ingredientNames) {
    for (const auto& name : ingredientNames) {
        // Only the name is converted, since the word list is already in this form; "FÍGADO"
        // becomes "fígado" before the search. One matching name is enough, and an empty list gives
        // false.
        const std::string text = composedLowerCase(name);
        for (const auto word : animalOriginWords) {
            if (containsWordOrPlural(text, word)) return true;
        }
    }
    return false;
}

}  // namespace pradelo::engine
