#include "pradelo/engine/energy.hpp"

#include <cmath>

#include "pradelo/engine/numbers.hpp"

namespace pradelo::engine {

double restingEnergy(double weightKg) {
    requirePositive(weightKg, "Peso");
    return 70.0 * std::pow(weightKg, 0.75);
}

}  // namespace pradelo::engine
