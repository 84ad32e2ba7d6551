// JSON edge of the safety unit: parsing and nothing else.
#include "input.hpp"
#include "operation_table.hpp"

namespace pradelo::engine::api {

void addSafetyOperations(std::vector<Operation>& table) { (void)table; }

}  // namespace pradelo::engine::api
