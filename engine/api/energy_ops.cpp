// JSON edge of the energy unit: parsing and nothing else.
#include "input.hpp"
#include "operation_table.hpp"
#include "pradelo/engine/energy.hpp"

namespace pradelo::engine::api {

void addEnergyOperations(std::vector<Operation>& table) {
    table.push_back({"restingEnergy", {"weightKg"}, [](const Json& in) -> Json {
                         return restingEnergy(positiveNumber(in, "weightKg", "Peso"));
                     }});
}

}  // namespace pradelo::engine::api
