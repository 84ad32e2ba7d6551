/*
 * Maps text codes for species, conditions and breed sizes to enum values, and a species back to
 * its code. Matching is exact, so another case, an accent or a stray blank gives nothing, and the
 * caller decides what that means. requireSpecies turns a missing species into an input error for
 * calculations that cannot go on without one.
 */
#include "pradelo/engine/codes.hpp"

#include "pradelo/engine/errors.hpp"

namespace pradelo::engine {

std::optional<Species> speciesFromCode(std::string_view code) {
    if (code == "cao") return Species::Cao;
    if (code == "gato") return Species::Gato;
    return std::nullopt;
}

std::optional<Condition> conditionFromCode(std::string_view code) {
    if (code == "castrado") return Condition::Castrado;
    if (code == "obeso") return Condition::Obeso;
    if (code == "gestante") return Condition::Gestante;
    if (code == "lactante") return Condition::Lactante;
    if (code == "exotico") return Condition::Exotico;
    return std::nullopt;
}

std::optional<BreedSize> breedSizeFromCode(std::string_view code) {
    if (code == "pequena") return BreedSize::Pequena;
    if (code == "media") return BreedSize::Media;
    if (code == "grande") return BreedSize::Grande;
    if (code == "gigante") return BreedSize::Gigante;
    return std::nullopt;
}

std::string_view speciesCode(Species species) { return species == Species::Cao ? "cao" : "gato"; }

Species requireSpecies(const std::optional<Species>& species) {
    if (!species) throw CalculationInputError("Espécie não informada para este paciente.");
    return *species;
}

}  // namespace pradelo::engine
