// JSON edge of the companion unit: parsing and nothing else.
#include "input.hpp"
#include "operation_table.hpp"

namespace pradelo::engine::api {

void addCompanionOperations(std::vector<Operation>& table) { (void)table; }

}  // namespace pradelo::engine::api
