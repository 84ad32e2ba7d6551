// The foods index and its search: stems, points per word and the half-match fallback.
#include <algorithm>
#include <cmath>

#include "pradelo/engine/food_search.hpp"
#include "pradelo/engine/food_text.hpp"
#include "pradelo/engine/text.hpp"

namespace pradelo::engine {

namespace {

// Slashes, parentheses and hyphens split the query too, so "aipo-rabano" is searched as "aipo" and
// "rabano". Other punctuation, such as a full stop or a percent sign, stays inside the word.
bool isQuerySeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == ',' || c == ';' ||
           c == '/' || c == '(' || c == ')' || c == '-';
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Expects folded text: an upper-case letter or a byte of an accented one would end the token.
bool isKeyTokenCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

std::vector<std::string> queryWords(std::string_view folded) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : folded) {
        if (isQuerySeparator(c)) {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has unspecified content, so it is cleared before the next word
            // is collected.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// The plural "s" goes first so that the vowel before it can go too: "batatas" becomes "batata" and
// then "batat", the same stem as "batata". Each cut needs more than three characters, so "ovos"
// stops at "ovo".
std::string stemOf(std::string word) {
    if (word.size() > 3 && word.back() == 's') word.pop_back();
    if (word.size() > 3 && (word.back() == 'a' || word.back() == 'o' || word.back() == 'e')) word.pop_back();
    return word;
}

// Trims the ends and reduces runs of blanks to one space, but keeps punctuation and whole words,
// unlike the stems. A blank is written only once another character follows, so none is left at the
// end.
std::string phraseOf(std::string_view folded) {
    std::string phrase;
    bool pendingBlank = false;
    for (const char c : folded) {
        if (isBlank(c)) {
            pendingBlank = !phrase.empty();
            continue;
        }
        if (pendingBlank) phrase += ' ';
        pendingBlank = false;
        phrase += c;
    }
    return phrase;
}

std::vector<std::string> keyTokens(std::string_view key) {
    std::vector<std::string> tokens;
    std::string token;
    for (const char c : key) {
        if (isKeyTokenCharacter(c)) {
            token += c;
        } else if (!token.empty()) {
            tokens.push_back(std::move(token));
            token.clear();
        }
    }
    if (!token.empty()) tokens.push_back(std::move(token));
    return tokens;
}

// Close to a locale comparison of folded keys: blanks and punctuation before digits, digits
// before letters.
int collationWeight(unsigned char c) {
    // The offsets keep the three ranges apart: other bytes stay below 256, digits start at 304 and
    // letters at 609. The caller's cast to unsigned char keeps bytes above 127 from turning
    // negative.
    if (c >= 'a' && c <= 'z') return 512 + c;
    if (c >= '0' && c <= '9') return 256 + c;
    return c;
}

bool keyBefore(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return collationWeight(static_cast<unsigned char>(x)) < collationWeight(static_cast<unsigned char>(y));
    });
}

bool passesFilters(const IndexedFood& food, const FoodSearchFilters& filters) {
    if (food.inactive) return false;
    if (filters.kind && food.kind != *filters.kind) return false;
    if (filters.group && food.group != filters.group) return false;
    if (filters.productOnly && !food.product) return false;
    // A food with no species set suits any species and passes.
    if (filters.species && food.species && *food.species != *filters.species) return false;
    // The table restricts only shared foods of kind "alimento"; clinic foods and other kinds pass
    // whatever table is chosen, and "todas" turns the test off.
    if (filters.table && *filters.table != "todas" && !food.clinicId && food.kind == "alimento" &&
        food.table != *filters.table) {
        return false;
    }
    if (filters.clinicOnly && !food.clinicId) return false;
    // Keeps shared foods that are either pending review or named in a correction.
    if (filters.toValidate) {
        if (food.clinicId) return false;
        const bool flagged = std::find(filters.correctionFoodIds.begin(), filters.correctionFoodIds.end(), food.id) !=
                             filters.correctionFoodIds.end();
        if (food.reviewStatus != "pendente" && !flagged) return false;
    }
    return true;
}

struct Scored {
    const IndexedFood* food;
    int score;
};

// Equal keys keep the index order (the backend's order by name).
bool scoredBefore(const Scored& a, const Scored& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.food->key != b.food->key) return keyBefore(a.food->key, b.food->key);
    // Both pointers lead into the same contiguous index, so the lower address is the earlier food.
    // partial_sort is not stable, so without this line equal entries could come out in any order.
    return a.food < b.food;
}

// Reorders the caller's list. A limit of 0 returns everything, and matched counts the hits before
// the cut. foods and scores run in parallel, and the foods come from pointers into the index,
// which must outlive their use.
FoodSearchResult take(std::vector<Scored>& list, std::size_t limit, bool approximate) {
    const std::size_t count = limit == 0 ? list.size() : std::min(limit, list.size());
    // Only the first `limit` need ordering: a short query matches most of a large index.
    std::partial_sort(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count), list.end(), scoredBefore);
    FoodSearchResult result;
    result.approximate = approximate;
    result.matched = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        result.foods.push_back(list[i].food);
        result.scores.push_back(list[i].score);
    }
    return result;
}

}  // namespace

// Index keys and queries both pass through here; folding only one side would break the matching.
std::string foldFoodKey(std::string_view text) { return toLowerAscii(removeAccents(text)); }

// Keeps rows without a clinic and those of the given clinic, in the order received, which later
// settles ties in the search.
std::vector<IndexedFood> buildFoodIndex(std::span<const FoodRow> rows, std::string_view clinicId,
                                        std::string_view language) {
    std::vector<IndexedFood> index;
    index.reserve(rows.size());
    const bool spanish = language == "es";
    for (const auto& row : rows) {
        if (row.clinicId && *row.clinicId != clinicId) continue;
        IndexedFood food;
        food.id = row.id;
        food.namePt = row.name;
        if (spanish) {
            // A Spanish name made only of blanks counts as missing and gives way to the derived
            // one.
            const bool hasOwn = row.nameEs && std::any_of(row.nameEs->begin(), row.nameEs->end(),
                                                          [](char c) { return !isBlank(c); });
            food.name = hasOwn ? *row.nameEs : spanishFoodName(row.name);
        } else {
            food.name = row.name;
        }
        food.kind = row.kind;
        food.species = row.species;
        food.clinicId = row.clinicId;
        food.source = row.source;
        food.reviewStatus = row.reviewStatus;
        food.product = row.product;
        food.table = row.foodTable.value_or("pradelo");
        // Grouping uses the Portuguese name even in a Spanish index, because the group keywords
        // are Portuguese.
        food.group = groupOfFood({row.name, row.kind, row.foodGroup});
        food.inactive = row.inactive;
        food.key = foldFoodKey(food.name);
        // With both names in the key, a food is found by either one; the shown name comes first,
        // so starts-with tests look at that one.
        if (food.name != row.name) food.key += " | " + foldFoodKey(row.name);
        food.tokens = keyTokens(food.key);
        // tokenStems[t] belongs to tokens[t]; the search relies on the two lists having equal
        // length.
        for (const auto& token : food.tokens) food.tokenStems.push_back(stemOf(token));
        index.push_back(std::move(food));
    }
    return index;
}

FoodSearchResult searchFoods(std::span<const IndexedFood> index, std::string_view query,
                             const FoodSearchFilters& filters, std::size_t limit) {
    const std::string folded = foldFoodKey(query);
    const std::vector<std::string> words = queryWords(folded);
    const std::string phrase = phraseOf(folded);
    std::vector<Scored> full;

    // These modes compare the whole phrase without stems. An empty phrase starts any key, so a
    // blank query lists all foods that pass the filters.
    if (filters.mode == "comeca" || filters.mode == "exata") {
        const bool startsOnly = filters.mode == "comeca";
        for (const auto& food : index) {
            if (!passesFilters(food, filters)) continue;
            const bool starts = food.key.starts_with(phrase);
            // "exata" accepts the phrase anywhere in the key: "arroz" finds "farinha de arroz"
            // with score 0, behind "arroz branco" with 1.
            if (startsOnly ? !starts : food.key.find(phrase) == std::string::npos) continue;
            full.push_back({&food, starts ? 1 : 0});
        }
        return take(full, limit, false);
    }

    // Without words there is nothing to rank, so foods are listed only when a group, the product
    // filter or listAll asks for it.
    if (words.empty()) {
        if (!filters.group && !filters.productOnly && !filters.listAll) return {};
        for (const auto& food : index) {
            if (passesFilters(food, filters)) full.push_back({&food, 0});
        }
        return take(full, limit, false);
    }

    std::vector<std::string> stems;
    for (const auto& word : words) stems.push_back(stemOf(word));
    struct Partial {
        Scored scored;
        std::size_t hits;
    };
    std::vector<Partial> partial;
    for (const auto& food : index) {
        if (!passesFilters(food, filters)) continue;
        const auto& tokens = food.tokens;
        const auto& tokenStems = food.tokenStems;
        std::size_t hits = 0;
        int points = 0;
        for (std::size_t i = 0; i < stems.size(); ++i) {
            const std::string& stem = stems[i];
            // The stem may sit anywhere in the key, even in the middle of a word; such a hit earns
            // the lowest points below.
            if (food.key.find(stem) == std::string::npos) continue;
            ++hits;
            bool whole = false;
            for (std::size_t t = 0; t < tokens.size() && !whole; ++t) whole = tokens[t] == words[i] || tokenStems[t] == stem;
            const bool prefix = !whole && std::any_of(tokens.begin(), tokens.end(),
                                                      [&](const std::string& token) { return token.starts_with(stem); });
            points += whole ? 3 : prefix ? 2 : 1;
        }
        if (hits == 0) continue;
        if (food.key.starts_with(stems.front())) points += 2;
        if (food.key.find(phrase) != std::string::npos) points += 2;
        // Ten per matched word outweighs the quality points of a single word. The query "arroz
        // integral" on the key "arroz integral" gives 3 + 3, 2 for the start, 2 for the phrase and
        // 20 for two hits: 30.
        const Scored scored{&food, points + 10 * static_cast<int>(hits)};
        if (hits == stems.size()) {
            full.push_back(scored);
        } else {
            partial.push_back({scored, hits});
        }
    }
    // Partial matches are used only when no food has all the words.
    if (!full.empty()) return take(full, limit, false);
    // Half the words, rounded up: two words need one hit, three need two.
    const std::size_t needed = std::max<std::size_t>(1, (words.size() + 1) / 2);
    std::vector<Scored> near;
    for (const auto& p : partial) {
        if (p.hits >= needed) near.push_back(p.scored);
    }
    if (near.empty()) return {};
    return take(near, limit, true);
}

}  // namespace pradelo::engine
