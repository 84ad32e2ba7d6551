#include "http/message.hpp"

#include <nlohmann/json.hpp>

namespace pradelo::server::http {

std::string_view pathOf(const Request& request) {
    const std::string_view target(request.target().data(), request.target().size());
    return target.substr(0, target.find('?'));
}

Response makeResponse(const Request& request, Status status, std::string contentType, std::string body) {
    Response response(status, request.version());
    response.set(beast_http::field::server, "pradelo-server");
    response.set(beast_http::field::content_type, std::move(contentType));
    response.set("X-Content-Type-Options", "nosniff");
    response.keep_alive(request.keep_alive());
    response.body() = std::move(body);
    response.prepare_payload();
    return response;
}

Response errorResponse(const Request& request, Status status, std::string_view message) {
    const nlohmann::json body = {{"message", message}};
    return makeResponse(request, status, "application/json", body.dump());
}

}  // namespace pradelo::server::http
