// The names a food shows beyond its catalog name: the owner's plain wording and the Spanish
// rendering of the Portuguese name.
#include <algorithm>
#include <array>
#include <unordered_map>

#include "pradelo/engine/food_search.hpp"
#include "pradelo/engine/text.hpp"

namespace pradelo::engine {

namespace {

// Letters of the Latin-1 block (À–Þ ↔ à–þ, without × and ÷) change case by 0x20 in their
// second UTF-8 byte; that covers Portuguese and Spanish.
bool isLatinUpperSecond(unsigned char second) { return second >= 0x80 && second <= 0x9E && second != 0x97; }
// The bytes 0x9F (ß) and 0xBF (ÿ) are 0x20 apart but are no case pair, so both ranges stop one
// short of them.
bool isLatinLowerSecond(unsigned char second) { return second >= 0xA0 && second <= 0xBE && second != 0xB7; }

// The characters of a UTF-8 text, one string each.
std::vector<std::string> characters(std::string_view text) {
    // Each string holds at least one byte, so callers may read c[0], and joining the strings gives
    // the text back unchanged, even where a byte is malformed.
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        out.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

bool isUpperCharacter(const std::string& c) {
    if (c.size() == 1) return c[0] >= 'A' && c[0] <= 'Z';
    return c.size() == 2 && static_cast<unsigned char>(c[0]) == 0xC3 && isLatinUpperSecond(static_cast<unsigned char>(c[1]));
}

bool isLowerCharacter(const std::string& c) {
    if (c.size() == 1) return c[0] >= 'a' && c[0] <= 'z';
    return c.size() == 2 && static_cast<unsigned char>(c[0]) == 0xC3 && isLatinLowerSecond(static_cast<unsigned char>(c[1]));
}

// Any character outside ASCII counts as a letter, even one whose case is unknown here. This keeps
// accented words in one piece, but a long dash also joins the words around it.
bool isLetterCharacter(const std::string& c) {
    return isUpperCharacter(c) || isLowerCharacter(c) || static_cast<unsigned char>(c[0]) >= 0x80;
}

// An accented letter changes only its second byte: "ã" is C3 A3 and becomes C3 83, "Ã". Characters
// without a known case pass through, so the byte length never changes.
std::string upperCharacter(std::string c) {
    if (c.size() == 1 && c[0] >= 'a' && c[0] <= 'z') c[0] = static_cast<char>(c[0] - 32);
    if (isLowerCharacter(c) && c.size() == 2) c[1] = static_cast<char>(static_cast<unsigned char>(c[1]) - 0x20);
    return c;
}

std::string lowerCharacter(std::string c) {
    if (c.size() == 1 && c[0] >= 'A' && c[0] <= 'Z') c[0] = static_cast<char>(c[0] + 32);
    if (isUpperCharacter(c) && c.size() == 2) c[1] = static_cast<char>(static_cast<unsigned char>(c[1]) + 0x20);
    return c;
}

std::string upperText(std::string_view text) {
    std::string out;
    for (const auto& c : characters(text)) out += upperCharacter(c);
    return out;
}

std::string lowerText(std::string_view text) {
    std::string out;
    for (const auto& c : characters(text)) out += lowerCharacter(c);
    return out;
}

// The first letter in capitals, the rest as it is.
std::string capitaliseFirst(std::string_view text) {
    std::string out;
    bool done = false;
    for (const auto& c : characters(text)) {
        // Leading digits and punctuation are copied and do not use up the capital: "(crua)"
        // becomes "(Crua)".
        if (!done && isLetterCharacter(c)) {
            out += upperCharacter(c);
            done = true;
        } else {
            out += c;
        }
    }
    return out;
}

bool mostlyCapitals(std::string_view text) {
    std::size_t letters = 0;
    std::size_t capitals = 0;
    for (const auto& c : characters(text)) {
        if (isUpperCharacter(c)) ++capitals;
        if (isUpperCharacter(c) || isLowerCharacter(c)) ++letters;
    }
    // More than four fifths of the cased letters must be capitals, in integers to avoid division:
    // 4 of 5 fails (20 > 20), 5 of 6 passes (25 > 24). A text without cased letters fails.
    return letters > 0 && capitals * 5 > letters * 4;
}

std::string trimmedText(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// ---- Owner-facing names ----------------------------------------------------------------

struct AnimalWord {
    std::string_view word;  // upper case
    std::string_view masculine;
    std::string_view feminine;  // empty: the masculine serves both
};

// The first part of a name must equal a word here exactly, accents included, which is why "SUINO"
// has its own row. An empty masculine, as for "PEIXE", drops the animal from the name and lets the
// second part stand alone.
constexpr std::array<AnimalWord, 21> animalWords{{
    {"SUÍNO", "suíno", "suína"},     {"SUINO", "suíno", "suína"},     {"BOVINO", "bovino", "bovina"},
    {"BOVINA", "bovino", "bovina"},  {"OVINO", "ovino", "ovina"},     {"CAPRINO", "caprino", "caprina"},
    {"FRANGO", "de frango", ""},     {"GALINHA", "de galinha", ""},   {"PERU", "de peru", ""},
    {"CORDEIRO", "de cordeiro", ""}, {"CORDEIRO AUSTRALIANO", "de cordeiro australiano", ""},
    {"PATO", "de pato", ""},         {"CODORNA", "de codorna", ""},   {"AVESTRUZ", "de avestruz", ""},
    {"VEADO", "de veado", ""},       {"COELHO", "de coelho", ""},     {"JAVALI", "de javali", ""},
    {"BÚFALO", "de búfalo", ""},     {"PEIXE", "", ""},               {"CRUSTÁCEO", "", ""},
    {"MOLUSCO", "", ""},
}};

std::vector<std::string> commaParts(std::string_view name) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        // Without a further comma the part runs to the end, and start then passes the size and
        // ends the loop. Empty parts are dropped: "BOVINO,, CRUA," gives two.
        const std::size_t comma = std::min(name.find(',', start), name.size());
        std::string part = trimmedText(name.substr(start, comma - start));
        if (!part.empty()) parts.push_back(std::move(part));
        start = comma + 1;
    }
    return parts;
}

// The original decides the case, not the rebuilt text. A name in capitals comes out in sentence
// case; any other keeps its own capitals and gains at most the first.
std::string recased(std::string_view original, std::string_view text) {
    if (mostlyCapitals(original)) return capitaliseFirst(lowerText(text));
    return capitaliseFirst(text);
}

std::string lastWord(std::string_view text) {
    const std::size_t blank = text.find_last_of(' ');
    return std::string(blank == std::string_view::npos ? text : text.substr(blank + 1));
}

// ---- Spanish names ---------------------------------------------------------------------

struct WordPair {
    std::string_view portuguese;
    std::string_view spanish;
};

constexpr WordPair spanishWordRows[] = {
#include "../data/spanish_food_words.inc"
};

const std::unordered_map<std::string, std::string_view>& spanishWords() {
    static const auto table = [] {
        std::unordered_map<std::string, std::string_view> map;
        // Keys are folded to capitals without accents, so lookups must fold the same way. When two
        // rows fold to one key, the first wins.
        for (const auto& row : spanishWordRows) map.try_emplace(toUpperAscii(removeAccents(row.portuguese)), row.spanish);
        return map;
    }();
    return table;
}

struct PhraseRule {
    std::vector<std::string_view> words;  // folded, upper case
    std::string_view spanish;
};

// The first rule that matches is taken, so a longer phrase must stand before a shorter one that
// begins it.
const std::vector<PhraseRule>& phraseRules() {
    static const std::vector<PhraseRule> rules{
        {{"BATATA", "DOCE"}, "CAMOTE"},          {{"GRAO", "DE", "BICO"}, "GARBANZO"},
        {{"BATATA", "INGLESA"}, "PAPA"},         {{"FEIJAO", "VERDE"}, "JUDÍA VERDE"},
        {{"LEITE", "DE", "COCO"}, "LECHE DE COCO"}, {{"OLEO", "DE", "PEIXE"}, "ACEITE DE PESCADO"},
    };
    return rules;
}

// A text split into runs of letters and what lies between them.
struct Piece {
    std::string text;
    bool word = false;
};

// Word and gap pieces alternate and together give the text back: "BATATA-DOCE" becomes "BATATA",
// "-", "DOCE".
std::vector<Piece> pieces(std::string_view text) {
    std::vector<Piece> out;
    for (const auto& c : characters(text)) {
        const bool letter = isLetterCharacter(c);
        if (out.empty() || out.back().word != letter) out.push_back({"", letter});
        out.back().text += c;
    }
    return out;
}

enum class CasePattern { capitals, capitalised, lower };

CasePattern casePattern(std::string_view text) {
    bool anyLower = false;
    bool anyUpper = false;
    bool firstUpper = false;
    bool laterUpper = false;
    bool first = true;
    for (const auto& c : characters(text)) {
        if (!isUpperCharacter(c) && !isLowerCharacter(c)) continue;
        const bool upper = isUpperCharacter(c);
        anyUpper = anyUpper || upper;
        anyLower = anyLower || !upper;
        if (first) firstUpper = upper;
        else if (upper) laterUpper = true;
        first = false;
    }
    // A single capital letter fits both this test and the next, and counts as capitals because
    // this one runs first. Mixed case, or a text without cased letters, ends as lower.
    if (anyUpper && !anyLower) return CasePattern::capitals;
    if (firstUpper && !laterUpper) return CasePattern::capitalised;
    return CasePattern::lower;
}

std::string inPattern(std::string_view replacement, CasePattern pattern) {
    switch (pattern) {
        case CasePattern::capitals: return upperText(replacement);
        case CasePattern::capitalised: return capitaliseFirst(lowerText(replacement));
        case CasePattern::lower: break;
    }
    return lowerText(replacement);
}

bool onlyBlanksOrHyphens(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '-' || c == '\t'; });
}

// Number of pieces a phrase rule covers from a word piece at `at`, or 0.
std::size_t phraseLength(const std::vector<Piece>& list, std::size_t at, const PhraseRule& rule) {
    // Words are compared folded, and the gap between two of them may hold only blanks or hyphens:
    // "BATATA, DOCE" does not match. The gaps count in the result, so "GRÃO DE BICO" covers 5
    // pieces.
    std::size_t index = at;
    for (std::size_t w = 0; w < rule.words.size(); ++w) {
        if (w > 0) {
            if (index >= list.size() || list[index].word || !onlyBlanksOrHyphens(list[index].text)) return 0;
            ++index;
        }
        if (index >= list.size() || !list[index].word) return 0;
        if (toUpperAscii(removeAccents(list[index].text)) != rule.words[w]) return 0;
        ++index;
    }
    return index - at;
}

}  // namespace

std::string ownerFoodName(std::string_view name, std::optional<std::string_view> tutorName) {
    if (tutorName) {
        std::string own = trimmedText(*tutorName);
        // The tutor's own name is shown as typed, without recasing; a blank one falls back to the
        // catalog name.
        if (!own.empty()) return own;
    }
    const std::string whole = trimmedText(name);
    std::vector<std::string> parts = commaParts(whole);
    if (parts.size() < 2) return recased(whole, whole);
    const std::string first = upperText(parts[0]);
    const auto animal = std::find_if(animalWords.begin(), animalWords.end(), [&](const AnimalWord& a) { return a.word == first; });
    // A first part that is no known animal leaves the order of the name alone and changes only its
    // case.
    if (animal == animalWords.end()) return recased(whole, whole);

    // From here the cut leads and the animal follows it. "BOVINO, CARNE MOÍDA, CRUA" splits into
    // "CARNE" and the tail "MOÍDA", takes the feminine, and ends as "Carne bovina, moída, crua".
    std::string second = parts[1];
    std::vector<std::string> rest(parts.begin() + 2, parts.end());
    // "carne moída" (or "apenas carne moída") reads "carne bovina, moída": carne stays
    // feminine, its adjective follows it.
    const std::string secondLower = lowerText(second);
    // The lengths are those of "carne" and "apenas carne" in bytes. They hold for the original
    // spelling because lowering keeps the byte count, and the blank in the prefix keeps "carneiro"
    // from matching.
    std::size_t carneLength = 0;
    if (secondLower == "carne" || secondLower.starts_with("carne ")) carneLength = 5;
    else if (secondLower == "apenas carne" || secondLower.starts_with("apenas carne ")) carneLength = 12;
    bool feminine = false;
    if (carneLength > 0) {
        const std::string tail = trimmedText(std::string_view(second).substr(carneLength));
        // Keeps the five bytes of "carne" in their own case, which drops a leading "apenas".
        second = std::string(std::string_view(second).substr(carneLength - 5, 5));
        if (!tail.empty()) rest.insert(rest.begin(), tail);
        feminine = true;
    } else {
        const std::string last = lowerText(lastWord(second));
        // Gender is read from the last word's ending: "SUÍNO, COSTELA" gives "Costela suína",
        // "SUÍNO, LOMBO" gives "Lombo suíno".
        feminine = last.ends_with('a') && last != "dia" && last != "mignon";
    }
    // Rows with an empty feminine use the "de ..." form for both genders: "FRANGO, COXA" gives
    // "Coxa de frango".
    const std::string_view adjective = feminine && !animal->feminine.empty() ? animal->feminine : animal->masculine;
    std::string text = second;
    if (!adjective.empty()) {
        // The adjective follows the case of the name it joins.
        text += " ";
        text += mostlyCapitals(whole) ? upperText(adjective) : std::string(adjective);
    }
    for (const auto& part : rest) text += ", " + part;
    return recased(whole, text);
}

// Walks the pieces from left to right, copying gaps as they are and trying each word first as the
// start of a phrase, then alone. Every turn moves forward by at least one piece, so the walk ends.
std::string spanishFoodName(std::string_view name) {
    const std::vector<Piece> list = pieces(name);
    std::string out;
    std::size_t at = 0;
    while (at < list.size()) {
        const Piece& piece = list[at];
        if (!piece.word) {
            out += piece.text;
            ++at;
            continue;
        }
        std::size_t covered = 0;
        std::string_view phrase;
        // Phrases go before single words, since "BATATA" taken alone would use up the first half
        // of "BATATA DOCE" and the phrase could no longer match.
        for (const auto& rule : phraseRules()) {
            covered = phraseLength(list, at, rule);
            if (covered > 0) {
                phrase = rule.spanish;
                break;
            }
        }
        if (covered > 0) {
            std::string matched;
            for (std::size_t i = at; i < at + covered; ++i) matched += list[i].text;
            // The case is read from the whole matched stretch: "BATATA-DOCE" gives "CAMOTE" and
            // "Batata doce" gives "Camote". The gaps inside the phrase go with it.
            out += inPattern(phrase, casePattern(matched));
            at += covered;
            continue;
        }
        const auto found = spanishWords().find(toUpperAscii(removeAccents(piece.text)));
        // A word without an entry stays in Portuguese with its accents and case untouched; folding
        // serves only the lookup.
        out += found == spanishWords().end() ? piece.text : inPattern(found->second, casePattern(piece.text));
        ++at;
    }
    return out;
}

}  // namespace pradelo::engine
