// JSON edge of the food text unit: parsing and nothing else.
#include "input.hpp"
#include "operation_table.hpp"

namespace pradelo::engine::api {

void addFoodTextOperations(std::vector<Operation>& table) { (void)table; }

}  // namespace pradelo::engine::api
