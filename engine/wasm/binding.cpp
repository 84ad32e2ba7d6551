// WebAssembly face of the engine: the same operation table, text in and text out,
// so the client sees exactly what the command-line tool prints.
#include <emscripten/bind.h>

#include <string>

#include "operations.hpp"
#include "session.hpp"

namespace {

// One session per module instance: the client loads the module once, so the foods it
// stores stay resident between calls.
pradelo::engine::api::Session& session() {
    static pradelo::engine::api::Session instance;
    return instance;
}

std::string callOperation(const std::string& operation, const std::string& inputJson) {
    return session().callText(operation, inputJson).json;
}

std::string listOperations() {
    pradelo::engine::api::Json list = pradelo::engine::api::Json::array();
    for (const auto& operation : pradelo::engine::api::operations()) {
        list.push_back({{"name", operation.name}, {"inputKeys", operation.inputKeys}});
    }
    return list.dump();
}

}  // namespace

EMSCRIPTEN_BINDINGS(pradelo_engine) {
    emscripten::function("call", &callOperation);
    emscripten::function("operations", &listOperations);
}
