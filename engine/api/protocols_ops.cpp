// JSON edge of the protocols unit: parsing and nothing else.
#include "input.hpp"
#include "operation_table.hpp"

namespace pradelo::engine::api {

void addProtocolsOperations(std::vector<Operation>& table) { (void)table; }

}  // namespace pradelo::engine::api
