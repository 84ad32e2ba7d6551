// WebAssembly face of the engine: the same operation table, text in and text out,
// so the client sees exactly what the command-line tool prints.
#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstddef>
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

}  // namespace

// The answer's bytes become a JavaScript string in one TextDecoder pass: embind's own
// std::string return walks every byte in JavaScript first, which cost more than writing the
// menu editor's largest answers.
EM_JS(emscripten::EM_VAL, pradeloDecodeUtf8, (const char* data, std::size_t size), {
    const decoder = globalThis.pradeloUtf8Decoder || (globalThis.pradeloUtf8Decoder = new TextDecoder('utf-8'));
    return Emval.toHandle(decoder.decode(HEAPU8.subarray(data, data + size)));
});

namespace {

emscripten::val callOperation(const std::string& operation, const std::string& inputJson) {
    const std::string answer = session().callText(operation, inputJson).json;
    return emscripten::val::take_ownership(pradeloDecodeUtf8(answer.data(), answer.size()));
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
