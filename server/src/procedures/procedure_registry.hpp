#pragma once
// Remote procedures at /rest/v1/rpc/<name>: C++ functions registered by name, each run in one
// transaction with the caller's identity, their arguments read through Arguments. A procedure
// answers a JSON value (or nothing: 204) and refuses by throwing http::ApiError; the
// transaction is then rolled back.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "auth/caller.hpp"
#include "db/database.hpp"
#include "http/message.hpp"
#include "procedures/arguments.hpp"

namespace pradelo::server::procedures {

using Json = nlohmann::json;

struct ProcedureContext {
    const auth::Caller& caller;
    db::Database& database;
    const Arguments& args;
    std::string peer;  // the caller's address, for rate limits
};

// Nothing for procedures that return no value.
using Answer = std::optional<Json>;

struct Procedure {
    std::function<Answer(ProcedureContext&)> run;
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

}  // namespace pradelo::server::procedures
