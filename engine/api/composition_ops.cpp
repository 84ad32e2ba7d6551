// JSON edge of the composition unit: parsing and nothing else.
#include "input.hpp"
#include "operation_table.hpp"

namespace pradelo::engine::api {

void addCompositionOperations(std::vector<Operation>& table) { (void)table; }

}  // namespace pradelo::engine::api
