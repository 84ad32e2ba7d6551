// JSON edge of the catalog unit: parsing and nothing else.
#include "input.hpp"
#include "operation_table.hpp"

namespace pradelo::engine::api {

void addCatalogOperations(std::vector<Operation>& table) { (void)table; }

}  // namespace pradelo::engine::api
