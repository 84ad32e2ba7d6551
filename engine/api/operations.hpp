#pragma once
// The JSON boundary of the engine: one table of named operations, shared by the
// command-line tool, the WebAssembly module and the server.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pradelo::engine::api {

using Json = nlohmann::json;

class Session;
class JsonWriter;
struct OpenMenu;

struct Operation {
    std::string name;
    std::vector<std::string> inputKeys;  // one key per parameter of the typed function
    std::function<Json(const Json& input)> run;
    // Set instead of run by the few operations that use what a session keeps between calls.
    std::function<Json(Session& session, const Json& input)> runInSession = nullptr;
    // Set instead of both by the menu editor's per-keystroke operations, which write their
    // answer's text directly. open is the menu a keyed call works on (nullptr without a key):
    // the operation reads from it what its input does not send and keeps what it answers.
    std::function<void(Session& session, const Json& input, OpenMenu* open, JsonWriter& out)> write = nullptr;
};

// Every operation, in a stable order.
const std::vector<Operation>& operations();

// Runs one operation in a fresh session. Never throws: failures answer
// {"error": {"type": "CalculationInputError" | "PatientMismatchError" | "Error", "message": …}}.
Json call(std::string_view operation, const Json& input);

struct TextOutput {
    std::string json;
    bool failed = false;
};

// The same on JSON text, for callers that hold text (CLI, WebAssembly).
TextOutput callText(std::string_view operation, std::string_view inputJson);

bool isError(const Json& output);

}  // namespace pradelo::engine::api
