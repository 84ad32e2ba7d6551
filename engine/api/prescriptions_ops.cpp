// JSON edge of the prescriptions unit: parsing and nothing else.
#include "input.hpp"
#include "operation_table.hpp"

namespace pradelo::engine::api {

void addPrescriptionsOperations(std::vector<Operation>& table) { (void)table; }

}  // namespace pradelo::engine::api
