#pragma once
// Remote procedures at /rest/v1/rpc/<name>: C++ functions registered by name, each run in one
// transaction with the caller's identity, their arguments checked before use.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "auth/caller.hpp"
#include "db/database.hpp"
#include "http/message.hpp"

namespace pradelo::server::procedures {

using Json = nlohmann::json;

struct ProcedureContext {
    const auth::Caller& caller;
    db::Database& database;
    const Json& arguments;  // always an object
    std::string peer;       // the caller's address, for rate limits
};

// What a procedure answers: a JSON value (nothing for procedures that return no value), or
// an error in the REST error shape.
struct ProcedureResult {
    std::optional<Json> value;
    http::Status status = http::Status::ok;
    std::string code;     // set for errors
    std::string message;
    std::string details;

    static ProcedureResult of(Json value) { return {std::move(value), http::Status::ok, {}, {}, {}}; }
    static ProcedureResult none() { return {std::nullopt, http::Status::no_content, {}, {}, {}}; }
    static ProcedureResult error(http::Status status, std::string code, std::string message, std::string details = {}) {
        return {std::nullopt, status, std::move(code), std::move(message), std::move(details)};
    }
    bool failed() const { return !code.empty(); }
};

struct Procedure {
    std::function<ProcedureResult(ProcedureContext&)> run;
    bool anonymous = false;  // callable without signing in
};

class ProcedureRegistry {
public:
    void add(std::string name, Procedure procedure);
    const Procedure* find(const std::string& name) const;

    // POST /rest/v1/rpc/<name> (GET with query arguments too).
    http::Response handle(const http::Request& request, const auth::Caller& caller, db::Database& database) const;

private:
    std::map<std::string, Procedure, std::less<>> procedures_;
};

// Argument readers: a refusal names the argument in Portuguese.
std::optional<std::string> textArgument(const Json& arguments, const char* name, std::size_t maxLength, bool required,
                                        ProcedureResult& refusal);

}  // namespace pradelo::server::procedures
