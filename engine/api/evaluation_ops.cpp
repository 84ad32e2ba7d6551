// JSON edge of the evaluation unit: parsing and nothing else.
#include "input.hpp"
#include "operation_table.hpp"

namespace pradelo::engine::api {

void addEvaluationOperations(std::vector<Operation>& table) { (void)table; }

}  // namespace pradelo::engine::api
