// JSON edge of the plans unit: parsing and nothing else.
#include "input.hpp"
#include "operation_table.hpp"

namespace pradelo::engine::api {

void addPlansOperations(std::vector<Operation>& table) { (void)table; }

}  // namespace pradelo::engine::api
