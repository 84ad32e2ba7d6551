// Purine classes of foods by keywords of their names, and the foods a purine restriction flags.
#include <algorithm>
#include <array>

#include "pradelo/engine/protocols.hpp"
#include "pradelo/engine/text.hpp"

namespace pradelo::engine {

namespace {

// Assigns a food to a purine class by searching its normalized name for whole keywords, then flags
// the foods a restriction reaches. A class is handled as its position here, from highest to lowest
// purine content, and keywords and lowestFlaggedClass rely on that same order. Reordering or
// inserting a class therefore means changing all three together.
constexpr std::array<PurineClass, 5> classes = {{
    {"muito_alta", "Purinas muito altas"},
    {"alta", "Purinas altas"},
    {"moderada", "Purinas moderadas"},
    {"baixa_moderada", "Purinas baixas a moderadas"},
    {"muito_baixa", "Purinas muito baixas"},
}};

// Keywords of each class, in the order of the classes; written normalized.
const std::array<std::vector<std::string_view>, 5> keywords = {{
    {"figado", "figados", "rim", "rins", "baco", "bacos", "pulmao", "pulmoes", "coracao", "coracoes", "moela", "moelas",
     "sardinha", "sardinhas", "anchova", "anchovas", "manjuba", "farinha de peixe", "farinha de visceras",
     "extrato de carne", "levedura", "levedo", "miudo", "miudos", "visceras"},
    {"cordeiro", "carneiro", "atum", "cavala", "arenque"},
    {"lombo", "suino", "suina", "porco", "pernil", "boi", "bovina", "bovino", "vaca", "vitela", "patinho", "acem",
     "alcatra", "musculo", "coxao", "fraldinha", "contrafile", "file mignon", "maminha", "picanha", "lagarto", "paleta",
     "cupim", "peito bovino", "carne moida", "carne de panela", "tilapia", "merluza", "salmao"},
    {"frango", "galinha", "peru"},
    {"ovo", "ovos", "clara", "cottage", "ricota", "iogurte", "queijo", "batata", "mandioca", "aipim", "macaxeira", "inhame",
     "arroz", "aveia", "abobora", "chuchu", "abobrinha", "cenoura", "maca", "pera"},
}};

// Fats and milk are never classified, whatever follows their first word.
constexpr std::array<std::string_view, 7> unclassifiedFirstWords = {"oleo", "azeite", "banha", "manteiga",
                                                                     "gordura", "leite", "toucinho"};

// Accents removed, lower case, every run of other characters than a–z and 0–9 one space,
// trimmed, then padded with one space on each side.
std::string paddedWords(std::string_view name) {
    // Accents go first because the lowering step handles ASCII only: "É" becomes "E" and then "e".
    const std::string folded = toLowerAscii(removeAccents(name));
    // The leading space also makes text.back() valid from the start; an empty name ends as one
    // single space.
    std::string text = " ";
    for (const char c : folded) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (word) {
            text += c;
        } else if (text.back() != ' ') {
            text += ' ';
        }
    }
    if (text.back() != ' ') text += ' ';
    return text;
}

// Gives the last class position that is flagged, inclusive: "moderada" reaches only position 0,
// "muito_alta" positions 0 to 2. These are restriction levels, not the class codes of the same
// spelling. Other text gives nullopt.
std::optional<std::size_t> lowestFlaggedClass(std::string_view restriction) {
    if (restriction == "moderada") return 0;
    if (restriction == "moderada_alta" || restriction == "alta") return 1;
    if (restriction == "muito_alta") return 2;
    return std::nullopt;
}

std::optional<std::size_t> classPosition(std::string_view foodName) {
    const std::string text = paddedWords(foodName);
    for (const auto word : unclassifiedFirstWords) {
        // Position 1 skips the padding, and the space after the word prevents a match on a mere
        // prefix. "Óleo de sardinha" stops here and never reaches the keyword "sardinha".
        if (text.compare(1, word.size(), word) == 0 && text.size() > word.size() + 1 && text[word.size() + 1] == ' ') {
            return std::nullopt;
        }
    }
    // Higher classes are searched first, so "coração de frango" is found through "coracao" at
    // position 0 and not through "frango" at position 3.
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        for (const auto keyword : keywords[i]) {
            // The spaces on both sides restrict the match to whole words: "maca" is not found in
            // "macarrao".
            if (text.find(" " + std::string(keyword) + " ") != std::string::npos) return i;
        }
    }
    return std::nullopt;
}

}  // namespace

std::span<const PurineClass> purineClasses() { return classes; }

const PurineClass* purineClass(std::string_view foodName) {
    const auto position = classPosition(foodName);
    return position ? &classes[*position] : nullptr;
}

std::vector<PurineFlag> purineFlags(std::string_view restriction, std::span<const std::string> foodNames) {
    std::vector<PurineFlag> flags;
    const auto lowest = lowestFlaggedClass(restriction);
    if (!lowest) return flags;
    std::vector<std::string_view> seen;
    for (const auto& name : foodNames) {
        // Repeated names are flagged once, at their first appearance. The comparison uses the raw
        // text, so two spellings of one food count as two.
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        const auto position = classPosition(name);
        // A smaller position means more purines, hence the <= comparison; unclassified foods are
        // not flagged.
        if (position && *position <= *lowest) flags.push_back({name, classes[*position].code});
    }
    return flags;
}

}  // namespace pradelo::engine
