// The dictation grammar, word by word after folding (accents removed, lower case):
//   text      := items [ "Orientações:" instructions ]
//   items     := segment { ("," | ";" | "+" | "." | line break | lower-case "e") segment }
//   segment   := [name] [quantity unit] [vehicle] [frequency] [duration] [rest → obs]
//   quantity  := digits ("2000", "2.000", "1,5") | number words ("dois mil e quinhentos")
//   vehicle   := ["em"] cápsulas | pasta | sachê | biscoito | suspensão
//   frequency := n ("vez" | "vezes" | "x") ("ao" | "por") "dia" | "a cada" n "horas" | "de" n "em" n "horas"
//   duration  := ("por" | "durante") n ("dias" | "semanas" | "meses")
// Names are the longest match among the catalog names first; an "e" inside a matched name or
// between number words does not split. A vehicle closes one formula with the items since the
// previous formula; frequency and duration go to that formula, or to the ready products.
#include "functions/receita_texto.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

#include "auth/rate_limiter.hpp"
#include "http/api_error.hpp"

namespace pradelo::server::functions {

namespace {

using Json = nlohmann::json;

// Lower-case ASCII letters and digits of a word; accented Latin letters become their base letter.
std::string foldWord(std::string_view word) {
    // UTF-8 writes the letters from À to ÿ as 0xC3 plus a second byte, the lower-case half 0x20
    // above the upper-case half, so the remainder by 0x20 puts both cases on one entry: ã is 0xC3
    // 0xA3, 0x23 % 0x20 = 3, an "a". The slash holds the place of × and ÷, which are dropped, as
    // are the two positions past the end of the table.
    static constexpr std::string_view upper = "aaaaaaaceeeeiiiidnooooo/ouuuuy";  // 0x80–0x9D after 0xC3
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        if (c < 0x80) {
            // Hyphens vanish here, so "ômega-3" folds to "omega3" and a lone "-" to nothing.
            if (std::isalnum(c)) out.push_back(static_cast<char>(std::tolower(c)));
        } else if (c == 0xC3 && i + 1 < word.size()) {
            const auto next = static_cast<unsigned char>(word[++i]);
            const unsigned index = (next & 0x3F) % 0x20;
            if (index < upper.size() && upper[index] != '/') out.push_back(upper[index]);
        }
    }
    return out;
}

// One word or separator of the text. raw keeps the spelling that is shown again in names and obs;
// folded is what the grammar compares. consumed marks a word some rule has already used, so
// joinRaw passes over it, and what remains at the end becomes obs.
struct Token {
    std::string raw;
    std::string folded;
    bool separator = false;
    bool consumed = false;
    int span = -1;  // index of the catalog name matched over this token
};

// Must start with a digit, so "B12" is not a number. Whether the dots and commas make sense is
// left to digitValue.
bool isDigitText(std::string_view text) {
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text.front())) &&
           text.find_first_not_of("0123456789.,") == std::string_view::npos;
}

std::optional<double> digitValue(std::string text) {
    if (!isDigitText(text)) return std::nullopt;
    if (text.find(',') != std::string::npos) {
        // With a comma present, dots are thousands marks and the comma is the decimal point:
        // "1.234,5" gives 1234.5.
        std::erase(text, '.');
        std::replace(text.begin(), text.end(), ',', '.');
    } else {
        const auto dot = text.find('.');
        // Without a comma, a single dot is a thousands mark when exactly three digits follow: in
        // "2.000" the size 5 minus the dot's position 1 is 4, which gives 2000, while "2.5" stays
        // 2.5.
        if (dot != std::string::npos && text.size() - dot == 4 && text.find('.', dot + 1) == std::string::npos) std::erase(text, '.');
    }
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        // stod stops at the first character it cannot use, so "1,2,3", by now "1.2.3", is refused
        // here instead of passing as 1.2.
        if (used != text.size() || !std::isfinite(value)) return std::nullopt;
        return value;
    } catch (const std::exception&) {
        // stod throws when the number is too large for a double.
        return std::nullopt;
    }
}

// Walks the bytes once, gathering a word until a blank, mark or separator ends it. parseDictation
// sends both the dictation and the catalog names through here, so the two are cut and folded alike
// and can be compared token by token.
std::vector<Token> tokenize(std::string_view text) {
    std::vector<Token> tokens;
    std::string word;
    const auto flush = [&] {
        if (word.empty()) return;
        // "2000mg", "2x": digits glued to a word are two tokens.
        std::size_t digits = 0;
        while (digits < word.size() && (std::isdigit(static_cast<unsigned char>(word[digits])) || word[digits] == ',' || word[digits] == '.')) ++digits;
        if (digits > 0 && digits < word.size() && std::isdigit(static_cast<unsigned char>(word[0]))) {
            tokens.push_back({word.substr(0, digits), word.substr(0, digits)});
            const std::string rest = word.substr(digits);
            tokens.push_back({rest, foldWord(rest)});
        } else {
            // Digit texts go into folded unchanged, because foldWord would strip the comma and
            // turn "1,5" into "15".
            tokens.push_back({word, isDigitText(word) ? word : foldWord(word)});
        }
        word.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool betweenDigits = i > 0 && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
                                   std::isdigit(static_cast<unsigned char>(text[i + 1]));
        // Between two digits a comma or dot belongs to the number; elsewhere it ends the item, as
        // in "500 mg, taurina".
        if ((c == ',' || c == '.') && betweenDigits) {
            word.push_back(c);
        } else if (c == ',' || c == ';' || c == '+' || c == '.' || c == '\n' || c == '\r') {
            flush();
            // A run of marks, such as a dot followed by a line break, leaves one separator.
            if (tokens.empty() || !tokens.back().separator) tokens.push_back({"", "", true});
        } else if (static_cast<unsigned char>(c) >= 0x80 || std::isalnum(static_cast<unsigned char>(c)) || c == '-') {
            // The bytes of an accented letter stay together in raw; half a character would be
            // invalid UTF-8, which json.dump() rejects with an exception.
            word.push_back(c);
        } else {
            flush();
        }
    }
    flush();
    for (auto& token : tokens) {
        // A word that folds to nothing, such as a lone dash, counts as used from the start and so
        // stays out of names and obs.
        if (!token.separator && token.folded.empty()) token.consumed = true;
    }
    return tokens;
}

// Expects folded text, hence "tres" without its accent. "meio" and "meia" are listed with 0 so
// that they count as number words; wordsValue adds their half itself, and the frequency rules
// refuse the 0 that numberAt reads from them.
std::optional<int> numberWord(std::string_view w) {
    static const std::vector<std::pair<std::string_view, int>> words{
        {"um", 1}, {"uma", 1}, {"dois", 2}, {"duas", 2}, {"tres", 3}, {"quatro", 4}, {"cinco", 5}, {"seis", 6},
        {"sete", 7}, {"oito", 8}, {"nove", 9}, {"dez", 10}, {"onze", 11}, {"doze", 12}, {"treze", 13},
        {"quatorze", 14}, {"catorze", 14}, {"quinze", 15}, {"dezesseis", 16}, {"dezessete", 17}, {"dezoito", 18},
        {"dezenove", 19}, {"vinte", 20}, {"trinta", 30}, {"quarenta", 40}, {"cinquenta", 50}, {"sessenta", 60},
        {"setenta", 70}, {"oitenta", 80}, {"noventa", 90}, {"cem", 100}, {"cento", 100}, {"duzentos", 200},
        {"duzentas", 200}, {"trezentos", 300}, {"trezentas", 300}, {"quatrocentos", 400}, {"quinhentos", 500},
        {"quinhentas", 500}, {"seiscentos", 600}, {"setecentos", 700}, {"oitocentos", 800}, {"novecentos", 900},
        {"mil", 1000}, {"meio", 0}, {"meia", 0}, {"zero", 0},
    };
    for (const auto& [word, value] : words) {
        if (word == w) return value;
    }
    return std::nullopt;
}

bool isNumberWord(const Token& token) { return !token.separator && numberWord(token.folded).has_value(); }

// The value of number words ("dois mil e quinhentos" = 2500); "meio" after a whole adds 0.5.
std::optional<double> wordsValue(const std::vector<const Token*>& run) {
    // current gathers the part below a thousand, total the thousands already closed: in "dois mil
    // e quinhentos", "dois" makes current 2, "mil" moves 2000 into total, and 500 is added for
    // 2500.
    double total = 0, current = 0;
    bool any = false;
    for (const auto* token : run) {
        if (token->folded == "e") continue;
        const auto value = numberWord(token->folded);
        if (!value) return std::nullopt;
        any = true;
        if (token->folded == "mil") {
            // "mil" with nothing before it means one thousand.
            total += (current == 0 ? 1 : current) * 1000;
            current = 0;
        } else if (token->folded == "meio" || token->folded == "meia") {
            current += 0.5;
        } else {
            current += *value;
        }
    }
    if (!any) return std::nullopt;
    return total + current;
}

// Brings the spellings of a unit to one written form: "miligramas" and "mgs" both give "mg".
std::optional<std::string> unitOf(std::string_view w) {
    static const std::vector<std::pair<std::string_view, std::string_view>> units{
        {"mg", "mg"}, {"miligrama", "mg"}, {"miligramas", "mg"}, {"mcg", "mcg"}, {"ug", "mcg"},
        {"micrograma", "mcg"}, {"microgramas", "mcg"}, {"g", "g"}, {"grama", "g"}, {"gramas", "g"},
        {"ui", "UI"}, {"gota", "gotas"}, {"gotas", "gotas"}, {"capsula", "cápsulas"}, {"capsulas", "cápsulas"},
        {"comprimido", "comprimidos"}, {"comprimidos", "comprimidos"}, {"ml", "ml"}, {"mililitro", "ml"},
        {"mililitros", "ml"}, {"ufc", "UFC"}, {"sache", "sachês"}, {"saches", "sachês"}, {"mgs", "mg"},
    };
    for (const auto& [word, unit] : units) {
        if (word == w) return std::string(unit);
    }
    return std::nullopt;
}

// The words for capsule and sachê are units as well; readModifiers tells the two senses apart by
// the word before them.
std::optional<std::string> vehicleOf(std::string_view w) {
    static const std::vector<std::pair<std::string_view, std::string_view>> vehicles{
        {"capsula", "Cápsulas"}, {"capsulas", "Cápsulas"}, {"pasta", "Pasta"}, {"sache", "Sachê"}, {"saches", "Sachê"},
        {"biscoito", "Biscoito"}, {"biscoitos", "Biscoito"}, {"suspensao", "Suspensão oral"}, {"xarope", "Suspensão oral"},
    };
    for (const auto& [word, vehicle] : vehicles) {
        if (word == w) return std::string(vehicle);
    }
    return std::nullopt;
}

// A single number at tokens[i]: digits or one number word.
std::optional<double> numberAt(const std::vector<Token*>& tokens, std::size_t i) {
    // An index past the end gives no value, so the rules can look ahead without checking bounds.
    // Unlike runAt, this also reads tokens already consumed.
    if (i >= tokens.size()) return std::nullopt;
    if (const auto digits = digitValue(tokens[i]->folded)) return digits;
    if (const auto word = numberWord(tokens[i]->folded)) return static_cast<double>(*word);
    return std::nullopt;
}

// A number run starting at tokens[i] (digits alone, or words joined by "e"); answers its length.
std::optional<std::pair<double, std::size_t>> runAt(const std::vector<Token*>& tokens, std::size_t i) {
    if (i >= tokens.size() || tokens[i]->consumed) return std::nullopt;
    if (const auto digits = digitValue(tokens[i]->folded)) return std::pair{*digits, std::size_t{1}};
    std::vector<const Token*> run;
    std::size_t j = i;
    // An "e" is taken only once the run has begun and when a number word follows it.
    while (j < tokens.size() && !tokens[j]->consumed &&
           (isNumberWord(*tokens[j]) || (tokens[j]->folded == "e" && !run.empty() && j + 1 < tokens.size() && isNumberWord(*tokens[j + 1])))) {
        run.push_back(tokens[j]);
        ++j;
    }
    if (run.empty()) return std::nullopt;
    const auto value = wordsValue(run);
    if (!value) return std::nullopt;
    // The length counts the "e" words too, so start plus length is the first token after the
    // number, where callers look for the unit.
    return std::pair{*value, run.size()};
}

// What readModifiers found in one segment. An empty field means the fact was not said or its value
// was out of range.
struct SegmentFacts {
    std::optional<std::string> vehicle;
    std::optional<int> perDay;
    std::optional<int> days;
};

bool is(const std::vector<Token*>& t, std::size_t i, std::initializer_list<std::string_view> words) {
    // A position past the end or a word already used is no match, which lets readModifiers test
    // several tokens ahead in one condition.
    if (i >= t.size() || t[i]->consumed) return false;
    for (const auto word : words) {
        if (t[i]->folded == word) return true;
    }
    return false;
}

void consume(const std::vector<Token*>& t, std::size_t from, std::size_t count) {
    for (std::size_t k = from; k < from + count && k < t.size(); ++k) t[k]->consumed = true;
}

std::optional<int> perDayFromHours(double hours) {
    // Accepts intervals that divide the day into 1 to 6 whole doses: 8 hours gives 3. An interval
    // of 5 hours gives 4.8, 3 hours gives 8 doses and 48 hours half a dose, so these return
    // nothing. The test for zero comes first to keep the division defined.
    if (hours <= 0 || 24 / hours != std::floor(24 / hours)) return std::nullopt;
    const int perDay = static_cast<int>(24 / hours);
    return perDay >= 1 && perDay <= 6 ? std::optional<int>(perDay) : std::nullopt;
}

// Scans one segment from left to right, tries the phrases at each unused token and consumes the
// words of a phrase it recognises. parseDictation calls it before looking for name and quantity,
// so the "30" of "por 30 dias" cannot be taken for an amount or end up in obs.
SegmentFacts readModifiers(const std::vector<Token*>& t) {
    SegmentFacts facts;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i]->consumed) continue;
        // n vez(es)|x ao|por dia
        if (const auto n = numberAt(t, i); n && is(t, i + 1, {"vez", "vezes", "x"}) && is(t, i + 2, {"ao", "por", "a"}) && is(t, i + 3, {"dia"})) {
            // Doses per day must be whole and from 1 to 6, the same bounds perDayFromHours keeps.
            if (*n >= 1 && *n <= 6 && *n == std::floor(*n)) facts.perDay = static_cast<int>(*n);
            consume(t, i, 4);
            continue;
        }
        // The tokenizer splits "3x" into two tokens, but a word like "-3x" starts with a hyphen,
        // stays whole and folds to "3x"; this rule reads that form.
        if (t[i]->folded.size() >= 2 && t[i]->folded.back() == 'x' && isDigitText(t[i]->folded.substr(0, t[i]->folded.size() - 1)) &&
            is(t, i + 1, {"ao", "por"}) && is(t, i + 2, {"dia"})) {
            const auto n = digitValue(t[i]->folded.substr(0, t[i]->folded.size() - 1));
            if (n && *n >= 1 && *n <= 6) facts.perDay = static_cast<int>(*n);
            consume(t, i, 3);
            continue;
        }
        // a cada n horas
        if (is(t, i, {"a"}) && is(t, i + 1, {"cada"})) {
            if (const auto n = numberAt(t, i + 2); n && is(t, i + 3, {"horas", "hora", "h"})) {
                facts.perDay = perDayFromHours(*n);
                consume(t, i, 4);
                continue;
            }
        }
        // de n em n horas
        if (is(t, i, {"de"})) {
            if (const auto n = numberAt(t, i + 1); n && is(t, i + 2, {"em"}) && numberAt(t, i + 3) && is(t, i + 4, {"horas", "h"})) {
                // The first number is the interval: "de 8 em 8 horas" gives 24 / 8 = 3 doses a
                // day.
                facts.perDay = perDayFromHours(*n);
                consume(t, i, 5);
                continue;
            }
        }
        // por|durante n dias|semanas|meses
        if (is(t, i, {"por", "durante"})) {
            if (const auto run = runAt(t, i + 1)) {
                const std::size_t unit = i + 1 + run->second;
                // A week counts as 7 days and a month as 30, so "por dois meses" gives 60. Zero
                // means that no unit of time follows, and the words are then left for the later
                // steps.
                const int factor = is(t, unit, {"dia", "dias"}) ? 1 : is(t, unit, {"semana", "semanas"}) ? 7 : is(t, unit, {"mes", "meses"}) ? 30 : 0;
                if (factor > 0) {
                    const double days = run->first * factor;
                    if (days >= 1 && days <= 365) facts.days = static_cast<int>(std::lround(days));
                    // The 2 covers the preposition before the number and the unit of time after
                    // it.
                    consume(t, i, run->second + 2);
                    continue;
                }
            }
        }
        // em cápsulas | pasta | sachê… (a unit when it follows a number)
        const bool afterNumber = i > 0 && (numberAt(t, i - 1).has_value());
        if (is(t, i, {"em"}) && i + 1 < t.size() && vehicleOf(t[i + 1]->folded) && !t[i + 1]->consumed) {
            facts.vehicle = vehicleOf(t[i + 1]->folded);
            consume(t, i, 2);
            continue;
        }
        // Without "em", a vehicle word counts when no number stands before it and it is not part
        // of a catalog name: "30 cápsulas" is an amount, "taurina cápsulas" names the vehicle.
        if (!afterNumber && t[i]->span < 0 && vehicleOf(t[i]->folded)) {
            facts.vehicle = vehicleOf(t[i]->folded);
            consume(t, i, 1);
        }
    }
    return facts;
}

// Gives back the words no rule has used, in their dictated spelling. They are joined by single
// spaces, which fillerOnly relies on when it splits the text again.
std::string joinRaw(const std::vector<Token*>& tokens, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t k = from; k < to && k < tokens.size(); ++k) {
        if (tokens[k]->consumed || tokens[k]->separator) continue;
        if (!out.empty()) out.push_back(' ');
        out += tokens[k]->raw;
    }
    return out;
}

// True for an empty text as well, since the loop then does not run.
bool fillerOnly(const std::string& text) {
    static const std::array<std::string_view, 8> fillers{"de", "do", "da", "com", "e", "a", "o", "em"};
    std::size_t start = 0;
    while (start < text.size()) {
        // After the last word find gives npos; min turns that into the end of the text.
        const auto end = std::min(text.find(' ', start), text.size());
        const std::string word = foldWord(text.substr(start, end - start));
        if (std::find(fillers.begin(), fillers.end(), word) == fillers.end()) return false;
        start = end + 1;
    }
    return true;
}

std::string trimmedText(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

// The "Orientações:" sentence and what follows it.
std::pair<std::string_view, std::string> splitInstructions(std::string_view text) {
    // Tries one colon after another, walks back to the start of the word before it and compares
    // that word folded, so "ORIENTAÇÕES:" counts and a colon after some other word is passed over.
    // The first part returned is a view into text and is valid only as long as the caller's text;
    // the instructions are a copy.
    for (std::size_t colon = text.find(':'); colon != std::string_view::npos; colon = text.find(':', colon + 1)) {
        std::size_t start = colon;
        while (start > 0 && text[start - 1] != ' ' && text[start - 1] != '\n' && text[start - 1] != ',' && text[start - 1] != '.') --start;
        const std::string word = foldWord(text.substr(start, colon - start));
        if (word == "orientacoes" || word == "orientacao") return {text.substr(0, start), trimmedText(text.substr(colon + 1))};
    }
    return {text, ""};
}

}  // namespace

// Works in passes over one token list: mark the catalog names, cut segments, then take modifiers,
// name and quantity from each segment in that order, with the leftover words going to obs.
// "Taurina 500 mg, magnésio 100 mg em cápsulas, 2 vezes ao dia por 30 dias" gives two items, both
// in formula 1, and that formula gets perDay 2 and days 30 from the last segment.
Json parseDictation(std::string_view text, const std::vector<std::string>& catalogNames) {
    const auto [body, instructions] = splitInstructions(text);
    std::vector<Token> tokens = tokenize(body);

    // Catalog names as folded word lists, matched longest first at every position.
    std::vector<std::vector<std::string>> names;
    for (const auto& name : catalogNames) {
        std::vector<std::string> words;
        for (const auto& token : tokenize(name)) {
            if (!token.separator && !token.folded.empty()) words.push_back(token.folded);
        }
        // Added even when empty, so that a position in names stays the same position in
        // catalogNames, which span later stores.
        names.push_back(std::move(words));
    }
    for (std::size_t i = 0; i < tokens.size();) {
        std::size_t best = 0;
        int bestName = -1;
        for (std::size_t n = 0; n < names.size(); ++n) {
            const auto& words = names[n];
            // A later name must have more words than the best so far, so among names of equal
            // length the first in the catalog wins.
            if (words.empty() || words.size() <= best || i + words.size() > tokens.size()) continue;
            bool match = true;
            // A separator never matches, so a name cannot reach across a comma or line break.
            for (std::size_t k = 0; k < words.size() && match; ++k) match = !tokens[i + k].separator && tokens[i + k].folded == words[k];
            // A lone number word or "e" is never a name of its own.
            if (match && words.size() == 1 && (numberWord(words[0]) || words[0] == "e")) match = false;
            if (match) {
                best = words.size();
                bestName = static_cast<int>(n);
            }
        }
        if (bestName < 0) {
            ++i;
            continue;
        }
        for (std::size_t k = i; k < i + best; ++k) tokens[k].span = bestName;
        // Continues after the matched words, so two names never overlap.
        i += best;
    }

    // Segments: split at separators and at an "e" that is neither inside a name nor between number words.
    std::vector<std::vector<Token*>> segments(1);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        auto& token = tokens[i];
        const bool joinsNumbers = token.folded == "e" && i > 0 && i + 1 < tokens.size() && isNumberWord(tokens[i - 1]) && isNumberWord(tokens[i + 1]);
        // A capital "E" is a letter of a name ("vitamina E"), not the conjunction.
        if (token.separator || (token.raw == "e" && token.span < 0 && !joinsNumbers)) {
            // The "e" after a comma opens no second empty segment. One can still remain at the
            // end, after a closing dot, and the loop over segments skips it.
            if (!segments.back().empty()) segments.emplace_back();
            continue;
        }
        // Segments point into tokens, so tokens must not grow or be reordered from here on.
        // Consuming a word through a segment marks the token itself.
        segments.back().push_back(&token);
    }

    Json items = Json::array();
    Json formulas = Json::array();
    std::size_t pendingStart = 0;  // the first item not yet in a formula
    // Writes what was said and leaves the other fields alone, so a frequency and a duration spoken
    // in separate segments can both reach the same formula.
    const auto setSupply = [](Json& target, const SegmentFacts& facts) {
        if (facts.perDay) {
            target["perDay"] = *facts.perDay;
            target["dosage"] = std::to_string(*facts.perDay) + (*facts.perDay == 1 ? " dose ao dia" : " doses ao dia");
        }
        if (facts.days) target["days"] = *facts.days;
    };

    for (const auto& segment : segments) {
        if (segment.empty()) continue;
        const SegmentFacts facts = readModifiers(segment);

        // The name: a catalog match, else the words before the quantity.
        std::optional<std::string> name;
        for (std::size_t k = 0; k < segment.size(); ++k) {
            if (segment[k]->span < 0) continue;
            const int span = segment[k]->span;
            // The catalog's spelling replaces the dictated one. The first match gives the name; a
            // different catalog name in the same segment is not consumed here and can end in obs.
            name = catalogNames[static_cast<std::size_t>(span)];
            std::size_t end = k;
            while (end < segment.size() && segment[end]->span == span) segment[end++]->consumed = true;
            break;
        }
        std::optional<double> quantity;
        std::string unit;
        std::size_t quantityStart = segment.size();
        for (std::size_t u = 0; u < segment.size() && !quantity; ++u) {
            if (segment[u]->consumed || !unitOf(segment[u]->folded) || u == 0) continue;
            // The longest number run that ends right before the unit.
            for (std::size_t start = 0; start < u; ++start) {
                // Trying starts from the left finds the whole number: in "dois mil e quinhentos
                // mg" a start at "mil" would also end right before the unit, but give 1500.
                const auto run = runAt(segment, start);
                if (run && start + run->second == u) {
                    quantity = run->first;
                    unit = *unitOf(segment[u]->folded);
                    quantityStart = start;
                    consume(segment, start, run->second + 1);
                    break;
                }
            }
        }
        if (!name && !quantity) {
            // Without a unit the name stops at a number followed by more words ("10 bilhões ufc").
            for (std::size_t k = 1; k + 1 < segment.size(); ++k) {
                // The search begins at the second token, so that something is left for the name,
                // and stops before the last, so "Coenzima 10" keeps its number. With
                // "Lactobacillus 10 bilhões ufc" the name ends before "10", the quantity stays
                // null and the rest goes to obs.
                if (!segment[k]->consumed && runAt(segment, k)) {
                    quantityStart = k;
                    break;
                }
            }
        }
        if (!name) {
            // If no number was found, quantityStart is still the segment's size and the unused
            // words together form the name. A segment made of modifiers alone joins to nothing and
            // gives no item.
            const std::string words = joinRaw(segment, 0, quantityStart);
            if (!words.empty() && !fillerOnly(words)) name = words;
            // Uses up the name's words, which would otherwise appear again in obs.
            consume(segment, 0, quantityStart);
        }
        std::string rest = joinRaw(segment, 0, segment.size());
        if (fillerOnly(rest)) rest.clear();

        if (name) {
            // A missing quantity is null, not 0, and its unit is empty. formula stays null unless
            // a vehicle closes the group this item is in.
            items.push_back({{"name", *name}, {"quantity", quantity ? Json(*quantity) : Json(nullptr)}, {"unit", unit},
                             {"formula", nullptr}, {"administration", ""}, {"obs", rest}});
        } else if (!rest.empty() && !items.empty()) {
            // An unparsed fragment belongs with the item before it.
            auto& obs = items.back()["obs"];
            // An obs of "manipulado" followed by the fragment "em jejum" becomes "manipulado; em
            // jejum".
            obs = obs.get<std::string>().empty() ? rest : obs.get<std::string>() + "; " + rest;
        }

        if (facts.vehicle && items.size() > pendingStart) {
            Json formula{{"vehicle", *facts.vehicle}, {"dosage", ""}, {"days", nullptr}, {"perDay", nullptr}};
            setSupply(formula, facts);
            formulas.push_back(formula);
            // Items refer to formulas counting from 1: the new formula is already in the list, so
            // its size is the new formula's number.
            for (std::size_t k = pendingStart; k < items.size(); ++k) items[k]["formula"] = formulas.size();
            pendingStart = items.size();
        } else if (facts.perDay || facts.days) {
            // With no item waiting, the frequency or duration belongs to the formula closed last.
            // Otherwise it becomes administration text, such as "2x ao dia, por 30 dias".
            if (!formulas.empty() && pendingStart == items.size()) {
                setSupply(formulas.back(), facts);
            } else {
                std::string way;
                if (facts.perDay) way = std::to_string(*facts.perDay) + "x ao dia";
                if (facts.days) way += (way.empty() ? "" : ", ") + std::string("por ") + std::to_string(*facts.days) + " dias";
                // Said with an item, the way of giving is that item's; said alone, the ready products' before it.
                for (std::size_t k = name ? items.size() - 1 : pendingStart; k < items.size(); ++k) {
                    // An item that already has its own way of giving keeps it; a general one fills
                    // the gaps.
                    if (items[k]["administration"].get<std::string>().empty()) items[k]["administration"] = way;
                }
            }
        }
    }
    return Json{{"items", items}, {"formulas", formulas}, {"instructions", instructions}};
}

Function dictationFunction() {
    // Created once and held by shared_ptr, so copies of the handler use the same limiter from one
    // request to the next.
    auto limiter = std::make_shared<auth::RateLimiter>(20, std::chrono::seconds(60));
    return [limiter](const http::Request& request, const auth::Caller& caller, db::Database& database) {
        const auto refuse = [&](http::Status status, const char* code, const std::string& message) {
            return http::errorResponse(request, http::ApiError(status, code, message));
        };
        if (!caller.signedIn()) return refuse(http::Status::unauthorized, "unauthorized", "Entre na sua conta primeiro.");
        if (request.method() != http::beast_http::verb::post) return refuse(http::Status::method_not_allowed, "method_not_allowed", "Use POST.");
        if (database.records("SELECT 1 AS member FROM clinic_members WHERE user_id = ?", {caller.userId}).empty()) {
            return refuse(http::Status::forbidden, "forbidden", "Você não faz parte de nenhuma clínica.");
        }
        // Comes after the checks of sign-in, method and membership, so calls refused there never
        // reach the limiter, while a malformed body still passes through it.
        if (!limiter->allow(caller.userId)) {
            return refuse(http::Status::too_many_requests, "rate_limited", "Muitos pedidos seguidos. Espere um minuto e tente de novo.");
        }
        // The false makes a broken body come back as a discarded value instead of an exception.
        // That is not an object, so it is refused like a body without "text".
        const Json body = Json::parse(request.body(), nullptr, false);
        const auto found = body.is_object() ? body.find("text") : body.end();
        if (found == body.end() || !found->is_string()) return refuse(http::Status::bad_request, "invalid", "Envie o texto da receita.");
        const auto& text = found->get_ref<const std::string&>();
        std::size_t characters = 0;
        // Counts characters, not bytes, by leaving out UTF-8 continuation bytes: "ação" has 6
        // bytes and counts as 4.
        for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        const auto answer = [&](const Json& json) {
            return http::makeResponse(request, http::Status::ok, "application/json; charset=utf-8", json.dump());
        };
        // Length problems are answered with status 200 and an "error" field, unlike the refusals
        // above, which carry an error status.
        if (characters > dictationMaxCharacters) return answer(Json{{"error", "O texto passa de 3.000 caracteres. Divida em partes."}});
        if (characters < 3) return answer(Json{{"error", "Fale ou cole a receita primeiro."}});
        std::vector<std::string> names;
        // Rows without a clinic serve everyone; the others are limited to the clinics the caller
        // belongs to.
        for (const auto& row : database.records(
                 "SELECT name FROM nutraceuticals WHERE clinic_id IS NULL"
                 " OR clinic_id IN (SELECT clinic_id FROM clinic_members WHERE user_id = ?)",
                 {caller.userId})) {
            names.push_back(row.text("name"));
        }
        return answer(parseDictation(text, names));
    };
}

}  // namespace pradelo::server::functions
