/*
 * Turns an ApiError into a JSON response through makeResponse, then adjusts that response to the
 * status and the request method.
 */
#include "http/api_error.hpp"

#include <nlohmann/json.hpp>

#include "db/database.hpp"

namespace pradelo::server::http {

Response errorResponse(const Request& request, const ApiError& error) {
    // An empty message stays an empty string; only the other three parts can become null.
    const auto orNull = [](const std::string& text) { return text.empty() ? nlohmann::json(nullptr) : nlohmann::json(text); };
    const nlohmann::json body = {
        {"code", orNull(error.code)}, {"details", orNull(error.details)}, {"hint", orNull(error.hint)}, {"message", error.message}};
    auto response = makeResponse(request, error.status, "application/json; charset=utf-8", body.dump());
    // Applies to each 503 that passes here, not just to the error from databaseBusy.
    if (error.status == Status::service_unavailable) response.set(beast_http::field::retry_after, std::to_string(db::busyRetrySeconds));
    if (request.method() == beast_http::verb::head) response.body().clear();
    return response;
}

ApiError databaseBusy() {
    return ApiError(Status::service_unavailable, "55P03", "O banco de dados está ocupado: tente de novo em instantes.",
                    "canceling statement due to lock timeout");
}

}  // namespace pradelo::server::http
