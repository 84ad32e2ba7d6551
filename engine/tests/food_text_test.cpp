/*
 * Pins three text rules of the engine with tables of Portuguese food names: which group a name
 * falls in, how a restriction text is split and matched against a name, and how a search scores
 * names. The table loops put the case in SCOPED_TRACE, so a failure tells which row broke. The
 * search tests go through indexOf, which turns bare names into the index that searchFoods reads.
 */
#include <gtest/gtest.h>

#include "pradelo/engine/food_search.hpp"
#include "pradelo/engine/food_text.hpp"

using namespace pradelo::engine;

TEST(FoodGroups, ByName) {
    struct Case { const char* name; const char* group; };
    // The first word does not settle the group: "Frango, com ovo" counts as egg, and "de coco"
    // gives fat, seed or "outros" depending on what comes before it. An empty or unknown name
    // still gets a group, "outros". Together the rows reach the eleven group codes, so a new group
    // needs a row here.
    const Case cases[] = {
        {"Frango, peito, sem pele, cozido", "carnes"},
        {"Peito de peru defumado", "carnes"},
        {"Ovo de galinha, inteiro", "ovos_laticinios"},
        {"Frango, com ovo", "ovos_laticinios"},
        {"Óleo de coco", "gorduras"},
        {"Leite de coco", "sementes"},
        {"Água de coco", "outros"},
        {"Manteiga de amendoim integral", "sementes"},
        {"Manteiga, com sal", "gorduras"},
        {"Batata-doce cozida", "carboidratos"},
        {"Petisco de frango", "outros"},
        {"Vísceras de frango", "carnes"},
        {"Miúdos", "carnes"},
        {"Grão-de-bico cozido", "leguminosas"},
        {"Maltodextrina", "carboidratos"},
        {"Tilápia, filé", "peixes"},
        {"Abóbora cabotiá", "vegetais"},
        {"Maçã fuji", "frutas"},
        {"Cúrcuma em pó", "temperos"},
        {"Chia", "sementes"},
        {"Produto sem nome conhecido", "outros"},
        {"", "outros"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(groupByName(c.name), c.group);
    }
    // A type of "racao" has no group at all, which differs from the "outros" that an unrecognised
    // name receives.
    EXPECT_EQ(groupByName("Frango", "racao"), std::nullopt);
}

TEST(FoodGroups, OfAFoodPrefersAKnownStoredGroup) {
    // The stored "frutas" wins although the name alone gives "carboidratos". A stored code outside
    // the known list, such as "cereais", is ignored and the name decides. A supplement gets no
    // group even when a valid one is stored.
    EXPECT_EQ(groupOfFood({"Arroz", "alimento", "frutas"}), "frutas");
    EXPECT_EQ(groupOfFood({"Arroz", "alimento", "cereais"}), "carboidratos");
    EXPECT_EQ(groupOfFood({"Arroz", "alimento", std::nullopt}), "carboidratos");
    EXPECT_EQ(groupOfFood({"Arroz", "suplemento", "frutas"}), std::nullopt);
    ASSERT_EQ(foodGroups().size(), 11u);
    EXPECT_EQ(foodGroups().front().code, "carnes");
    EXPECT_EQ(foodGroups().back().code, "outros");
}

TEST(Restrictions, CleanListKeepsTheFirstSpellingOnce) {
    struct Case { const char* text; std::vector<std::string> entries; };
    // Entries end at commas, semicolons and line breaks, and empty pieces vanish. Duplicates are
    // found without regard to case, accents, hyphens or punctuation, but the kept text is the
    // first spelling with its spaces collapsed.
    const Case cases[] = {
        {"frango; Frango , leite\nleite", {"frango", "leite"}},
        {"  pão   de  queijo ;; , Pão-de-queijo\r\n", {"pão de queijo"}},
        {"", {}},
        {"trigo;Trigo!;TRIGO", {"trigo"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cleanRestrictions(c.text), c.entries);
    }
    const std::string longEntry(70, 'a');
    EXPECT_EQ(cleanRestrictions(longEntry).at(0).size(), 60u);
    // The kept text is 30 + 3 + 27 = 60 characters but 62 bytes in UTF-8, since ç and ã take two
    // bytes each. A cut by bytes would lose two of the b's.
    const auto accented = cleanRestrictions(std::string(30, 'a') + std::string("ção") + std::string(40, 'b'));
    EXPECT_EQ(accented.at(0), std::string(30, 'a') + "ção" + std::string(27, 'b'));  // 60 characters, not bytes
}

TEST(Restrictions, HitWholeWordsAndPlurals) {
    struct Case { const char* food; const char* restriction; bool hit; };
    // Regular plurals match ("ovo" in "Ovos", "flor" in "Flores"), while changed endings such as
    // "pão" and "Pães" do not. A restriction with no letters left must hit nothing, or it would
    // flag foods at random.
    const Case cases[] = {
        {"Ovos mexidos", "ovo", true},       {"Ovo cozido", "ovo", true},       {"Ovomaltine", "ovo", false},
        {"Pão francês", "pão", true},        {"Pães de queijo", "pão", false},  {"Frango, peito", "Frango", true},
        {"Peito de frango", "peito de frango", true}, {"Feijões", "feijão", false}, {"Limões", "limão", false},
        {"Arroz", "", false},                {"Flores", "flor", true},          {"Carne", "!!", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.food) + " / " + c.restriction);
        const std::vector<std::string> entries{c.restriction};
        EXPECT_EQ(restrictionsHit(c.food, entries).size(), c.hit ? 1u : 0u);
    }
}

namespace {

// The id repeats the name so that expectations can be read directly. The rows die on return, so
// the index must own what it keeps from them.
std::vector<IndexedFood> indexOf(std::initializer_list<const char*> names) {
    std::vector<FoodRow> rows;
    for (const char* name : names) {
        FoodRow row;
        row.id = name;
        row.name = name;
        rows.push_back(row);
    }
    return buildFoodIndex(rows, "c1", "pt");
}

}  // namespace

TEST(FoodSearch, ScoresEachWordThenTheStartAndThePhrase) {
    // frango → stem "frang", cozido → "cozid". Points per word: 3 when a token is the word or
    // has its stem, 2 when a token starts with the stem, 1 when the key only contains it; +2
    // when the key starts with the first stem, +2 when it holds the whole phrase; 10 per hit.
    struct Case {
        const char* name;
        const char* query;
        int score;
    };
    // The second row earns 3 + 3 + 20 = 26: its key starts with "peito", and the comma keeps the
    // two words from counting as the phrase. The last row has the stem inside a longer token, so
    // it gets 1 + 10 = 11.
    const Case cases[] = {
        {"Frango cozido", "frango cozido", 3 + 3 + 2 + 2 + 20},
        {"Peito de frango, cozido", "frango cozido", 3 + 3 + 20},
        {"Frangos cozidos", "frango cozido", 3 + 3 + 2 + 20},
        {"Frangolino cozidinho", "frango cozido", 2 + 2 + 2 + 20},
        {"Sobrefrangolino", "frangos", 1 + 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto index = indexOf({c.name});
        const auto found = searchFoods(index, c.query, {});
        ASSERT_EQ(found.foods.size(), 1u);
        EXPECT_EQ(found.scores.front(), c.score);
    }
}

TEST(FoodSearch, HalfMatchesNeedHalfTheWordsRoundedUp) {
    // Neither name contains "batata", so no food matches in full and the search falls back to
    // partial matches. "Arroz, cozido" has one hit of the two needed and is dropped.
    const auto index = indexOf({"Arroz, cozido", "Arroz, feijão, cozido"});
    // Three words: two hits are needed.
    auto found = searchFoods(index, "arroz feijao batata", {});
    EXPECT_TRUE(found.approximate);
    ASSERT_EQ(found.foods.size(), 1u);
    EXPECT_EQ(found.foods.front()->id, "Arroz, feijão, cozido");
    // Half of two words is one, so "arroz" alone is now enough for both foods.
    found = searchFoods(index, "arroz batata", {});
    EXPECT_TRUE(found.approximate);
    EXPECT_EQ(found.foods.size(), 2u);
}
