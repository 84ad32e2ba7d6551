/*
 * Dispatches a remote procedure call: the name is cut from the request path, looked up, checked
 * against the caller's sign-in, and run with the parsed body inside one transaction. Whatever it
 * returns becomes a JSON response, and refusals and database errors are turned into error
 * responses here. Registration has to happen before the calls that need it, since an unknown name
 * is answered as not found.
 */
#include "procedures/procedure_registry.hpp"

#include "http/api_error.hpp"
#include "common/json_text.hpp"
#include "log.hpp"
#include "rest/database_errors.hpp"

namespace pradelo::server::procedures {

namespace {

using http::ApiError;

// GET, HEAD and an empty POST body all give an empty object, and a JSON array or scalar is
// refused, so procedures start from an object.
Json argumentsOf(const http::Request& request) {
    if (request.method() == http::beast_http::verb::get || request.method() == http::beast_http::verb::head) return Json::object();
    if (request.method() != http::beast_http::verb::post) {
        throw ApiError(http::Status::method_not_allowed, "PGRST117", "Unsupported HTTP method");
    }
    if (request.body().empty()) return Json::object();
    Json arguments = common::parseJson(request.body());
    if (!arguments.is_object()) throw ApiError(http::Status::bad_request, "PGRST102", "Invalid JSON body");
    return arguments;
}

}  // namespace

// Adding a name that is already registered replaces the earlier procedure.
void ProcedureRegistry::add(std::string name, Procedure procedure) { procedures_[std::move(name)] = std::move(procedure); }

const Procedure* ProcedureRegistry::find(const std::string& name) const {
    const auto found = procedures_.find(name);
    return found == procedures_.end() ? nullptr : &found->second;
}

http::Response ProcedureRegistry::handle(const http::Request& request, const auth::Caller& caller, db::Database& database) const {
    const std::string name(http::pathOf(request).substr(std::string_view("/rest/v1/rpc/").size()));
    try {
        const Procedure* procedure = find(name);
        if (!procedure) {
            throw ApiError(http::Status::not_found, "PGRST202", "Could not find the function public." + name + " in the schema cache");
        }
        // Sign-in is checked before the body is parsed or a transaction opened, so a refused
        // caller costs neither.
        if (!procedure->anonymous && !caller.signedIn()) {
            throw ApiError(http::Status::unauthorized, "42501", "permission denied for function " + name);
        }
        const Json arguments = argumentsOf(request);
        const Arguments args(arguments);
        ProcedureContext context{caller, database, args, http::headerValue(request, http::peerHeader)};
        db::Transaction transaction(database);
        const Answer answer = procedure->run(context);
        transaction.commitBeforeAnswer();  // the answer waits for the disk, not this thread
        // An empty optional gives 204; a JSON null is still a value and gives 200 with the body
        // null.
        if (!answer) return http::makeResponse(request, http::Status::no_content, "application/json; charset=utf-8", "");
        return http::makeResponse(request, http::Status::ok, "application/json; charset=utf-8", answer->dump());
    } catch (const ApiError& refusal) {
        return http::errorResponse(request, refusal);
    } catch (const db::DatabaseError& error) {
        // The same codes the table service answers: the client (and its offline queue) reads
        // a constraint, a busy database and a fault the same way wherever they happen.
        logLine("procedimento " + name + " falhou: " + error.what());
        auto refusal = rest::restErrorFrom(error, nullptr);
        // The database's own text stays in the log line above; the client gets a general message
        // for internal faults.
        if (refusal.status == http::Status::internal_server_error) refusal.message = "Não foi possível concluir a operação.";
        return http::errorResponse(request, refusal);
    }
}

}  // namespace pradelo::server::procedures
