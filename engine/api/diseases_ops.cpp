// JSON edge of the diseases unit: parsing and nothing else.
#include "input.hpp"
#include "operation_table.hpp"

namespace pradelo::engine::api {

void addDiseasesOperations(std::vector<Operation>& table) { (void)table; }

}  // namespace pradelo::engine::api
