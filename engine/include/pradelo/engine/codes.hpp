#pragma once
// The patient codes the screens send as text ("cao", "castrado", "grande"). The JSON edge
// reads them once into these enums and refuses any other text, so no rule has to guess
// what an unknown code means.
#include <optional>
#include <string_view>

namespace pradelo::engine {

enum class Species { Cao, Gato };

// The conditions with rules of their own; "padrao" stands for none of them.
enum class Condition { Castrado, Obeso, Gestante, Lactante, Exotico };

enum class BreedSize { Pequena, Media, Grande, Gigante };

// The enum of a code; nothing for any other text.
std::optional<Species> speciesFromCode(std::string_view code);
std::optional<Condition> conditionFromCode(std::string_view code);
std::optional<BreedSize> breedSizeFromCode(std::string_view code);

std::string_view speciesCode(Species species);

// The species a rule cannot do without: CalculationInputError
// "Espécie não informada para este paciente." when none was given.
Species requireSpecies(const std::optional<Species>& species);

}  // namespace pradelo::engine
