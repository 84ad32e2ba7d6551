#include "procedures/procedure_registry.hpp"

#include "http/json_text.hpp"
#include "rest/database_errors.hpp"
#include "log.hpp"

namespace pradelo::server::procedures {

namespace {

http::Response restError(const http::Request& request, http::Status status, const std::string& code, const std::string& message,
                         const std::string& details = {}) {
    const Json body = {{"code", code},
                       {"message", message},
                       {"details", details.empty() ? Json(nullptr) : Json(details)},
                       {"hint", nullptr}};
    return http::makeResponse(request, status, "application/json; charset=utf-8", body.dump());
}

// Trims both ends of ASCII blanks.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

void ProcedureRegistry::add(std::string name, Procedure procedure) { procedures_[std::move(name)] = std::move(procedure); }

const Procedure* ProcedureRegistry::find(const std::string& name) const {
    const auto found = procedures_.find(name);
    return found == procedures_.end() ? nullptr : &found->second;
}

http::Response ProcedureRegistry::handle(const http::Request& request, const auth::Caller& caller, db::Database& database) const {
    const std::string name(http::pathOf(request).substr(std::string_view("/rest/v1/rpc/").size()));
    const Procedure* procedure = find(name);
    if (!procedure) {
        return restError(request, http::Status::not_found, "PGRST202",
                         "Could not find the function public." + name + " in the schema cache");
    }
    if (!procedure->anonymous && !caller.signedIn()) {
        return restError(request, http::Status::unauthorized, "42501", "permission denied for function " + name);
    }
    Json arguments = Json::object();
    if (request.method() == http::beast_http::verb::post) {
        if (!request.body().empty()) arguments = http::parseJson(request.body());
        if (!arguments.is_object()) return restError(request, http::Status::bad_request, "PGRST102", "Invalid JSON body");
    } else if (request.method() != http::beast_http::verb::get && request.method() != http::beast_http::verb::head) {
        return restError(request, http::Status::method_not_allowed, "PGRST117", "Unsupported HTTP method");
    }

    ProcedureContext context{caller, database, arguments, http::headerValue(request, http::peerHeader)};
    ProcedureResult result;
    try {
        db::Transaction transaction(database);
        result = procedure->run(context);
        if (result.failed()) return restError(request, result.status, result.code, result.message, result.details);
        transaction.commit();
    } catch (const db::DatabaseError& error) {
        // The same codes the table service answers: the client (and its offline queue) reads
        // a constraint, a busy database and a fault the same way wherever they happen.
        logLine("procedimento " + name + " falhou: " + error.what());
        const auto refusal = rest::restErrorFrom(error, nullptr);
        auto response = restError(request, refusal.status, refusal.code,
                                  refusal.status == http::Status::internal_server_error ? "Não foi possível concluir a operação." : refusal.message,
                                  refusal.details);
        if (refusal.status == http::Status::service_unavailable) {
            response.set(http::beast_http::field::retry_after, std::to_string(db::busyRetrySeconds));
        }
        return response;
    }
    if (!result.value) return http::makeResponse(request, http::Status::no_content, "application/json; charset=utf-8", "");
    return http::makeResponse(request, http::Status::ok, "application/json; charset=utf-8", result.value->dump());
}

std::optional<std::string> textArgument(const Json& arguments, const char* name, std::size_t maxLength, bool required,
                                        ProcedureResult& refusal) {
    const auto found = arguments.find(name);
    if (found == arguments.end() || found->is_null()) {
        if (required) refusal = ProcedureResult::error(http::Status::bad_request, "22023", std::string("Falta o argumento ") + name + ".");
        return std::nullopt;
    }
    if (!found->is_string()) {
        refusal = ProcedureResult::error(http::Status::bad_request, "22023", std::string("O argumento ") + name + " precisa ser um texto.");
        return std::nullopt;
    }
    std::string text = trimmed(found->get<std::string>());
    if (text.size() > maxLength) {
        refusal = ProcedureResult::error(http::Status::bad_request, "22001",
                                         std::string("O argumento ") + name + " passa de " + std::to_string(maxLength) + " caracteres.");
        return std::nullopt;
    }
    if (text.empty() && required) {
        refusal = ProcedureResult::error(http::Status::bad_request, "22023", std::string("Falta o argumento ") + name + ".");
        return std::nullopt;
    }
    return text;
}

}  // namespace pradelo::server::procedures
