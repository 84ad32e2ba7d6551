// JSON edge of the supplementation unit: parsing and nothing else.
#include "input.hpp"
#include "operation_table.hpp"

namespace pradelo::engine::api {

void addSupplementationOperations(std::vector<Operation>& table) { (void)table; }

}  // namespace pradelo::engine::api
