/*
 * Checks the number helpers behind values and messages: text form, rounding and the test for
 * positive input. The text form must equal what JavaScript prints, and the refusal messages
 * contain it, so a change in formatting also shows up in the error texts.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/numbers.hpp"
#include "support.hpp"

using namespace pradelo::engine;
using namespace pradelo::engine::test;

TEST(NumberToText, MatchesJavaScriptStringForm) {
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case { double value; const char* text; };
    // The shortest digits that read back to the same double are used, hence 17 digits for 0.1 +
    // 0.2. Exponents start at 1e21 and below 0.000001, with a plus sign for large values. Negative
    // zero loses its sign.
    const Case cases[] = {
        {393.6389276332444, "393.6389276332444"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"},
        {100, "100"},
        {-5, "-5"},
        {-0.0, "0"},
        {123456789012345680000.0, "123456789012345680000"},
        {1e21, "1e+21"},
        {1.5e300, "1.5e+300"},
        {0.000001, "0.000001"},
        {1e-7, "1e-7"},
        {-2.5e-8, "-2.5e-8"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::nan(""), "NaN"},
        {infinity, "Infinity"},
        {-infinity, "-Infinity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numberToText(c.value), c.text);
    }
}

TEST(NumberToText, BrazilianFormUsesDecimalComma) {
    EXPECT_EQ(numberToBrazilianText(0.75), "0,75");
    EXPECT_EQ(numberToBrazilianText(3.25), "3,25");
    EXPECT_EQ(numberToBrazilianText(2), "2");
    EXPECT_EQ(numberToBrazilianText(-1.6), "-1,6");
}

TEST(RoundTo, RoundsHalvesUpwardLikeTheClient) {
    struct Case { double value; int decimals; double expected; };
    // Halves go toward positive infinity, so −2.5 becomes −2 and not −3. Negative decimals round
    // left of the point: 1234.5 at −1 gives 1230.
    const Case cases[] = {
        {393.6389276332444, 1, 393.6}, {2.5, 0, 3}, {-2.5, 0, -2}, {-2.6, 0, -3},
        {1.005, 2, 1.0},  // 1.005 is stored below the half, as JavaScript sees it too
        {123.456, 2, 123.46}, {0.0123456, 5, 0.01235}, {1234.5, -1, 1230},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(numberToText(c.value));
        EXPECT_EQ(roundTo(c.value, c.decimals), c.expected);
    }
    // NaN never equals itself, so it cannot sit in the table above.
    EXPECT_TRUE(std::isnan(roundTo(std::nan(""), 2)));
}

TEST(RequirePositive, RefusesAnythingButFinitePositiveNumbers) {
    EXPECT_EQ(requirePositive(0.2, "Peso"), 0.2);
    struct Case { double value; const char* message; };
    // NaN needs its own case because every ordered comparison with it is false; a plain check for
    // value <= 0 would let it through.
    const Case cases[] = {
        {-5, "Peso deve ser um número maior que zero (recebido: -5)."},
        {0, "Peso deve ser um número maior que zero (recebido: 0)."},
        {std::nan(""), "Peso deve ser um número maior que zero (recebido: NaN)."},
        {std::numeric_limits<double>::infinity(), "Peso deve ser um número maior que zero (recebido: Infinity)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(errorOf([&] { requirePositive(c.value, "Peso"); }), c.message);
    }
}

TEST(PatientMismatchError, NamesBothPatients) {
    // The first argument is the menu's patient and the second the patient being calculated;
    // swapping them would reverse the message.
    const PatientMismatchError error("p-1", "p-2");
    EXPECT_STREQ(error.what(), "Cardápio do paciente p-1 usado no cálculo do paciente p-2");
}
