#include <gtest/gtest.h>

#include "pradelo/engine/energy.hpp"
#include "pradelo/engine/errors.hpp"

using namespace pradelo::engine;

TEST(RestingEnergy, IsSeventyTimesMetabolicWeight) {
    EXPECT_DOUBLE_EQ(restingEnergy(10), 393.6389276332444);
    EXPECT_DOUBLE_EQ(restingEnergy(1), 70);
    EXPECT_NEAR(restingEnergy(4.3), 209.03, 0.005);
}

TEST(RestingEnergy, RefusesAWeightThatIsNotPositive) {
    EXPECT_THROW(restingEnergy(0), CalculationInputError);
    EXPECT_THROW(restingEnergy(-5), CalculationInputError);
}
