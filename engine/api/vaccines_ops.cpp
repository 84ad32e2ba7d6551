// JSON edge of the vaccines unit: parsing and nothing else.
#include "input.hpp"
#include "operation_table.hpp"

namespace pradelo::engine::api {

void addVaccinesOperations(std::vector<Operation>& table) { (void)table; }

}  // namespace pradelo::engine::api
