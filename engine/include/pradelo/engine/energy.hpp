#pragma once
// Energy requirement of dogs and cats.

namespace pradelo::engine {

// Resting energy requirement in kcal per day: 70 × weight^0.75.
double restingEnergy(double weightKg);

}  // namespace pradelo::engine
