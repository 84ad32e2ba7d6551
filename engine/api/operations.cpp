/*
 * Finds an operation by name, runs it on JSON input and turns a failure into an error object. Text
 * enters through callText and trees through call; both search one table built on first use.
 * Operations with a write function produce text in writeAnswer, while the others return a tree
 * from run or runInSession. With a sessionKey, the keyed operations share an open menu held by the
 * session, and a compose under that key must have succeeded before the others can use it.
 */
#include "operations.hpp"

#include <algorithm>
#include <array>

#include "input.hpp"
#include "json_writer.hpp"
#include "operation_table.hpp"
#include "session.hpp"
#include "pradelo/engine/errors.hpp"

namespace pradelo::engine::api {

namespace {

// The order of these calls is the order operations() shows to callers, so moving a line changes
// the published order.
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

// The "error" member is what isError looks for, so each failure answer has to be built in this
// shape.
Json errorOutput(std::string_view type, std::string_view message) {
    return Json{{"error", {{"type", type}, {"message", message}}}};
}

// The menu editor's per-keystroke calls, the ones a sessionKey opens or reads a menu for.
constexpr std::array<std::string_view, 7> keyedOperations{
    "compose", "applyDiseases", "evaluate", "dailyNutrientTable", "protocolEvaluation", "partialDataCodes", "ratios"};

bool isKeyed(std::string_view operation) {
    return std::find(keyedOperations.begin(), keyedOperations.end(), operation) != keyedOperations.end();
}

// The error object a failure answers.
Json errorFor(const std::exception_ptr& failure) {
    // Handlers are tried from top to bottom. Json::exception derives from std::exception, so
    // moving the last handler up would take away the "Entrada inválida" prefix.
    try {
        std::rethrow_exception(failure);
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

// Writes compact text and replaces invalid UTF-8. The library's default would throw on such bytes,
// and callers use this for error messages too, outside any try block.
std::string dumpText(const Json& answer) { return answer.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The pointer leads into the static table, which is const once built, so it stays valid for the
// rest of the program.
const Operation* findOperation(std::string_view name) {
    const auto& table = operations();
    const auto found = std::find_if(table.begin(), table.end(), [&](const Operation& op) { return op.name == name; });
    return found == table.end() ? nullptr : &*found;
}

}  // namespace

const std::vector<Operation>& operations() {
    // Built on the first call; C++ guarantees that a local static is initialised once even when
    // several threads arrive together.
    static const std::vector<Operation> table = buildTable();
    return table;
}

// Judges by the member name alone, so a successful answer must not have a top-level member called
// "error".
bool isError(const Json& output) { return output.is_object() && output.contains("error"); }

Json Session::call(std::string_view operation, const Json& input) {
    const Operation* found = findOperation(operation);
    if (!found) return errorOutput("Error", "Operação desconhecida: " + std::string(operation) + ".");
    if (!input.is_object()) return errorOutput("Error", "A entrada da operação deve ser um objeto JSON.");
    // One writer for both faces: a tree caller gets the text's tree.
    if (found->write) return Json::parse(writeAnswer(*found, input).json);
    // The write path above needs no try of its own because writeAnswer already turns failures into
    // text.
    try {
        // Handled here by name, so the table entry's own function is not called. Closing a key
        // with no menu is no failure: erase returns 0 and the answer is {"closed": false}. A
        // sessionKey that is not text makes value() throw, which the catch below answers.
        if (found->name == "closeMenu") {
            return {{"closed", openMenus_.erase(input.value("sessionKey", std::string())) > 0}};
        }
        return found->runInSession ? found->runInSession(*this, input) : found->run(input);
    } catch (...) {
        return errorFor(std::current_exception());
    }
}

TextOutput Session::writeAnswer(const Operation& operation, const Json& input) {
    try {
        // The writer is local to the try block, so when an operation throws halfway its unfinished
        // text is dropped and only the error object is returned.
        JsonWriter out;
        const auto key = input.find("sessionKey");
        // A sessionKey sent to an operation outside the keyed list is ignored, and the operation
        // runs without a menu. For a keyed one, a key that is present but null is refused, not
        // taken as missing.
        if (key != input.end() && isKeyed(operation.name)) {
            if (!key->is_string() || key->get_ref<const std::string&>().empty()) {
                throw CalculationInputError("sessionKey deve ser um texto não vazio.");
            }
            writeKeyed(operation, key->get<std::string>(), input, out);
        } else {
            operation.write(*this, input, nullptr, out);
        }
        return {out.text(), false};
    } catch (...) {
        return {dumpText(errorFor(std::current_exception())), true};
    }
}

// compose opens (or refreshes) the menu under the key; the other keyed calls read from it what
// their input lacks and answer exactly what the stateless call would with the same records.
// A failed call leaves nothing stale behind: compose closes the menu first, applyDiseases and
// evaluate clear what they replace (and what depends on it) before running.
void Session::writeKeyed(const Operation& operation, const std::string& key, const Json& input, JsonWriter& out) {
    if (operation.name == "compose") {
        openMenus_.erase(key);
        // The operation fills this local record, which enters the map only after the write
        // succeeds. It is moved afterwards, so the operation must not keep its address.
        OpenMenu opened{key, field(input, "menu"), {}, {}, {}};
        operation.write(*this, input, &opened, out);
        openMenus_.insert_or_assign(key, std::move(opened));
        return;
    }
    const auto found = openMenus_.find(key);
    if (found == openMenus_.end()) throw std::runtime_error("Nenhum cardápio aberto com a chave \"" + key + "\".");
    OpenMenu& open = found->second;
    if (operation.name == "applyDiseases") {
        // The evaluation goes along with the profile it depends on. If the operation then throws,
        // a later dailyNutrientTable that sends no evaluation is refused instead of using the old
        // one.
        open.profile.reset();
        open.evaluation.reset();
    }
    operation.write(*this, input, &open, out);
}

// The session ends with this call, and so does any menu that compose opens in it. Keyed sequences
// need a Session that the caller keeps.
Json call(std::string_view operation, const Json& input) {
    Session session;
    return session.call(operation, input);
}

TextOutput callText(std::string_view operation, std::string_view inputJson) {
    Session session;
    return session.callText(operation, inputJson);
}

TextOutput Session::callText(std::string_view operation, std::string_view inputJson) {
    // With exceptions turned off, bad text gives a discarded value, which the next line checks.
    const Json input = Json::parse(inputJson.begin(), inputJson.end(), nullptr, false);
    if (input.is_discarded()) return {dumpText(errorOutput("Error", "Entrada inválida: o texto não é JSON.")), true};
    const Operation* found = findOperation(operation);
    // Takes the written text as it is, without parsing and dumping it again. Unknown names and
    // inputs that are not objects go on to call, which has the messages for them.
    if (found && found->write && input.is_object()) return writeAnswer(*found, input);
    const Json output = call(operation, input);
    // Invalid UTF-8 inside a value must not stop the answer from being written.
    return {dumpText(output), isError(output)};
}

}  // namespace pradelo::engine::api
