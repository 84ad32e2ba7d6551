/*
 * Checks that parseDictation turns a spoken prescription in Portuguese into items and formulas,
 * and that odd text does not make it throw.
 */
#include "functions/receita_texto.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace pradelo::server::functions {
namespace {

TEST(Dictation, TheExampleIsTwoItemsInOneFormula) {
    // The known names are given in another order than spoken: items must follow the speech but
    // take the list's spelling, so "ômega 3" returns as "Ômega 3". Number words become values:
    // "dois mil" 2000, "uma vez ao dia" 1, "sessenta dias" 60.
    const auto answer = parseDictation(
        "ômega 3 dois mil miligramas e curcumina trezentos miligramas em cápsulas, uma vez ao dia por sessenta dias",
        {"Curcumina", "Ômega 3"});
    ASSERT_EQ(answer["items"].size(), 2u);
    EXPECT_EQ(answer["items"][0]["name"], "Ômega 3");
    EXPECT_EQ(answer["items"][0]["quantity"], 2000);
    EXPECT_EQ(answer["items"][1]["name"], "Curcumina");
    EXPECT_EQ(answer["items"][1]["formula"], 1);
    ASSERT_EQ(answer["formulas"].size(), 1u);
    EXPECT_EQ(answer["formulas"][0]["vehicle"], "Cápsulas");
    EXPECT_EQ(answer["formulas"][0]["perDay"], 1);
    EXPECT_EQ(answer["formulas"][0]["days"], 60);
}

// Odd input never breaks the parser: broken UTF-8, only separators, only joiners, random bytes.
TEST(Dictation, SurvivesOddInput) {
    const std::string odd[] = {"", ",,;;++\n\n", "e e e e", "mil mil mil mil e e", "\xC3", "a cada zero horas por 0 dias",
                               "por 999999999999999999999 dias", "1,2,3.4.5 mg", "em em em cápsulas", "Orientações:", ":::"};
    // The known names are odd too: a joiner, an empty name and a number word.
    for (const auto& text : odd) EXPECT_NO_THROW(parseDictation(text, {"e", "", "mil"})) << text;
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string text(300, ' ');
        for (auto& c : text) c = static_cast<char>(random() % 256);
        EXPECT_NO_THROW(parseDictation(text, {"Ômega 3"}));
    }
}

}  // namespace
}  // namespace pradelo::server::functions
