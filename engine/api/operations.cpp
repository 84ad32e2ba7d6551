#include "operations.hpp"

#include <algorithm>
#include <array>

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
    addVerificationOperations(table);
    return table;
}

Json errorOutput(std::string_view type, std::string_view message) {
    return Json{{"error", {{"type", type}, {"message", message}}}};
}

// What a keyed call reads from the open menu when its input lacks it, and what it keeps.
struct KeyedUse {
    std::string_view operation;
    bool composition = false;
    bool profile = false;
    bool evaluation = false;
    bool menu = false;
};

constexpr std::array<KeyedUse, 7> keyedUses{{
    {"compose"},
    {"applyDiseases"},
    {"evaluate", true, true},
    {"dailyNutrientTable", true, false, true},
    {"protocolEvaluation", true, false, true},
    {"partialDataCodes", true, false, false, true},
    {"ratios", true},
}};

const KeyedUse* keyedUse(std::string_view operation) {
    for (const auto& use : keyedUses) {
        if (use.operation == operation) return &use;
    }
    return nullptr;
}

void fillFromOpenMenu(Json& input, std::string_view name, const Json& stored, const std::string& key) {
    if (input.contains(name)) return;
    if (stored.is_null()) {
        throw std::runtime_error("O cardápio aberto \"" + key + "\" ainda não tem " + std::string(name) + ".");
    }
    input[std::string(name)] = stored;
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
        if (found->name == "closeMenu") {
            return {{"closed", openMenus_.erase(input.value("sessionKey", std::string())) > 0}};
        }
        const auto key = input.find("sessionKey");
        if (key != input.end() && keyedUse(operation)) {
            if (!key->is_string() || key->get_ref<const std::string&>().empty()) {
                throw CalculationInputError("sessionKey deve ser um texto não vazio.");
            }
            return callKeyed(*found, key->get<std::string>(), input);
        }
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

// compose opens (or refreshes) the menu under the key; the other keyed calls read from it what
// their input lacks and answer exactly what the stateless call would with the same records.
Json Session::callKeyed(const Operation& operation, const std::string& key, const Json& input) {
    const KeyedUse& use = *keyedUse(operation.name);
    const auto run = [&](const Json& in) { return operation.runInSession ? operation.runInSession(*this, in) : operation.run(in); };
    // A failed call leaves nothing stale behind: compose closes the menu first, applyDiseases and
    // evaluate clear what they replace (and what depends on it) before running.
    if (use.operation == "compose") {
        openMenus_.erase(key);
        Json output = run(input);
        openMenus_[key] = {input.at("menu"), output, nullptr, nullptr};
        return output;
    }
    const auto found = openMenus_.find(key);
    if (found == openMenus_.end()) throw std::runtime_error("Nenhum cardápio aberto com a chave \"" + key + "\".");
    OpenMenu& open = found->second;
    if (use.operation == "applyDiseases") {
        open.profile = nullptr;
        open.evaluation = nullptr;
        Json output = run(input);
        open.profile = output.at("profile");
        return output;
    }
    Json filled = input;
    if (use.composition) fillFromOpenMenu(filled, "composition", open.composition, key);
    if (use.profile) fillFromOpenMenu(filled, "profile", open.profile, key);
    if (use.evaluation) fillFromOpenMenu(filled, "evaluation", open.evaluation, key);
    if (use.menu) fillFromOpenMenu(filled, "menu", open.menu, key);
    if (use.operation == "evaluate") open.evaluation = nullptr;
    Json output = run(filled);
    if (use.operation == "evaluate") open.evaluation = output;
    return output;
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
