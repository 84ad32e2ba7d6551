#include "operations.hpp"

#include <algorithm>

#include "operation_table.hpp"
#include "session.hpp"
#include "pradelo/engine/errors.hpp"

namespace pradelo::engine::api {

namespace {

std::vector<Operation> buildTable() {
    std::vector<Operation> table;
    addCatalogOperations(table);
    addEnergyOperations(table);
    addCompositionOperations(table);
    addEvaluationOperations(table);
    addDiseasesOperations(table);
    addSupplementationOperations(table);
    addProtocolsOperations(table);
    addGrowthOperations(table);
    addPlansOperations(table);
    addFoodTextOperations(table);
    addVaccinesOperations(table);
    addPrescriptionsOperations(table);
    addSafetyOperations(table);
    addCompanionOperations(table);
    addFollowupsOperations(table);
    addDocumentsOperations(table);
    addNutraceuticalsOperations(table);
    return table;
}

Json errorOutput(std::string_view type, std::string_view message) {
    return Json{{"error", {{"type", type}, {"message", message}}}};
}

}  // namespace

const std::vector<Operation>& operations() {
    static const std::vector<Operation> table = buildTable();
    return table;
}

bool isError(const Json& output) { return output.is_object() && output.contains("error"); }

Json Session::call(std::string_view operation, const Json& input) {
    const auto& table = operations();
    const auto found = std::find_if(table.begin(), table.end(), [&](const Operation& op) { return op.name == operation; });
    if (found == table.end()) return errorOutput("Error", "Operação desconhecida: " + std::string(operation) + ".");
    if (!input.is_object()) return errorOutput("Error", "A entrada da operação deve ser um objeto JSON.");
    try {
        return found->runInSession ? found->runInSession(*this, input) : found->run(input);
    } catch (const CalculationInputError& error) {
        return errorOutput("CalculationInputError", error.what());
    } catch (const PatientMismatchError& error) {
        return errorOutput("PatientMismatchError", error.what());
    } catch (const Json::exception& error) {
        return errorOutput("Error", std::string("Entrada inválida: ") + error.what());
    } catch (const std::exception& error) {
        return errorOutput("Error", error.what());
    }
}

Json call(std::string_view operation, const Json& input) {
    Session session;
    return session.call(operation, input);
}

TextOutput callText(std::string_view operation, std::string_view inputJson) {
    Session session;
    return session.callText(operation, inputJson);
}

TextOutput Session::callText(std::string_view operation, std::string_view inputJson) {
    const Json input = Json::parse(inputJson.begin(), inputJson.end(), nullptr, false);
    const Json output = input.is_discarded() ? errorOutput("Error", "Entrada inválida: o texto não é JSON.")
                                             : call(operation, input);
    // Invalid UTF-8 inside a value must not stop the answer from being written.
    return {output.dump(-1, ' ', false, Json::error_handler_t::replace), isError(output)};
}

}  // namespace pradelo::engine::api
