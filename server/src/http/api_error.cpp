/*
 * Writes refusals as JSON replies and builds the errors for a locked database and a failed disk
 * write. The two builders choose status, code and texts, and errorResponse turns the resulting
 * ApiError into the reply. Retry-After depends on the status alone, so a builder asks for it by
 * choosing 503.
 */
#include "http/api_error.hpp"

#include <nlohmann/json.hpp>

#include "db/database.hpp"

namespace pradelo::server::http {

Response errorResponse(const Request& request, const ApiError& error) {
    const auto orNull = [](const std::string& text) { return text.empty() ? nlohmann::json(nullptr) : nlohmann::json(text); };
    const nlohmann::json body = {
        {"code", orNull(error.code)}, {"details", orNull(error.details)}, {"hint", orNull(error.hint)}, {"message", error.message}};
    auto response = makeResponse(request, error.status, "application/json; charset=utf-8", body.dump());
    if (error.status == Status::service_unavailable) response.set(beast_http::field::retry_after, std::to_string(db::busyRetrySeconds));
    // Emptied last, so HEAD takes the same path as other methods and differs in the body.
    if (request.method() == beast_http::verb::head) response.body().clear();
    return response;
}

ApiError databaseBusy() {
    return ApiError(Status::service_unavailable, "55P03", "O banco de dados está ocupado: tente de novo em instantes.",
                    "canceling statement due to lock timeout");
}

ApiError storageRefused(const db::StorageError& error) {
    // A full disk needs someone to free space, so it gets 507 and no Retry-After; the other kinds
    // share the 503 below.
    if (error.kind() == db::StorageError::Kind::full) {
        return ApiError(Status::insufficient_storage, "53100",
                        "O servidor está sem espaço em disco: nada foi gravado. Libere espaço no servidor e tente de novo.",
                        "could not extend file: No space left on device");
    }
    return ApiError(Status::service_unavailable, "58030",
                    "O servidor não consegue gravar no disco agora: nada foi gravado. Tente de novo em instantes.",
                    error.kind() == db::StorageError::Kind::readOnly ? "read-only file system" : "could not write to file");
}

}  // namespace pradelo::server::http
