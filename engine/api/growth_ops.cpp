// JSON edge of the growth unit: parsing and nothing else.
#include "input.hpp"
#include "operation_table.hpp"

namespace pradelo::engine::api {

void addGrowthOperations(std::vector<Operation>& table) { (void)table; }

}  // namespace pradelo::engine::api
