/*
 * Checks how free text about food is read: a name is sorted into a food group, and a typed list of
 * restrictions is cleaned and then matched against names. Groups come from the stored value when
 * it is a known one and from the name otherwise. Matching ignores case and works on whole words,
 * so small changes to the word rules can move many foods at once.
 */
#include <gtest/gtest.h>

#include "pradelo/engine/food_text.hpp"

using namespace pradelo::engine;

TEST(FoodGroups, ByName) {
    struct Case { const char* name; const char* group; };
    // The table pins which word wins when several fit. Coconut alone decides nothing: its oil is a
    // fat, its milk goes with seeds and its water with the rest. Egg beats chicken in "Frango, com
    // ovo", and a snack stays out of the meats despite its chicken.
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
    EXPECT_EQ(groupByName("Frango", "racao"), std::nullopt);
}

TEST(FoodGroups, OfAFoodPrefersAKnownStoredGroup) {
    // The stored group wins even against a name that clearly says otherwise. A food that is not of
    // kind "alimento" gets no group, whatever is stored.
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
    // Entries split at semicolons, commas and line breaks, and empty ones are dropped. Duplicates
    // are found with case, hyphens and punctuation set aside, so "Pão-de-queijo" repeats "pão de
    // queijo".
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
    // The limit falls after 30 + 3 + 27 characters. The accented part takes 5 bytes in UTF-8, so a
    // cut at 60 bytes would keep only 25 of the last letters.
    const auto accented = cleanRestrictions(std::string(30, 'a') + std::string("ção") + std::string(40, 'b'));
    EXPECT_EQ(accented.at(0), std::string(30, 'a') + "ção" + std::string(27, 'b'));  // 60 characters, not bytes
}

TEST(Restrictions, HitWholeWordsAndPlurals) {
    struct Case { const char* food; const char* restriction; bool hit; };
    // Only plurals in -s or -es are matched, as in "Ovos" and "Flores"; "Pães" and "Limões" change
    // their stem and do not hit. A restriction with no letters must hit nothing.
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
