/*
 * Builds the JSON answers of the auth endpoints and reads request bodies, headers and database
 * values for them. The error builders all end in authJson, which adds the API version and no-store
 * headers. The readers report a missing or wrongly typed value as an empty string, JSON null or
 * nullopt, so callers test for emptiness and need no type checks of their own.
 */
#include "auth/auth_responses.hpp"

#include <algorithm>
#include <cctype>

#include "common/json_text.hpp"

namespace pradelo::server::auth {

http::Response authJson(const http::Request& request, http::Status status, const Json& body) {
    auto response = http::makeResponse(request, status, "application/json", body.dump());
    response.set("X-Supabase-Api-Version", "2024-01-01");
    response.set(http::beast_http::field::cache_control, "no-store");
    return response;
}

http::Response authError(const http::Request& request, http::Status status, std::string_view code, std::string_view message,
                         const Json& extra) {
    // `extra` is merged last, so its keys stand beside these four and would replace one of the
    // same name.
    Json body = {{"code", code}, {"error_code", code}, {"msg", message}, {"message", message}};
    body.update(extra);
    return authJson(request, status, body);
}

http::Response authError(const http::Request& request, const http::ApiError& refusal) {
    return authError(request, refusal.status, refusal.code, refusal.message);
}

http::Response rateLimited(const http::Request& request) {
    return authError(request, http::Status::too_many_requests, "over_request_rate_limit", "Request rate limit reached");
}

std::optional<Json> bodyObject(const http::Request& request) {
    // An empty body counts as {}, so a request without one passes as an object with no fields. An
    // array or a number gives nullopt.
    auto body = common::parseJson(request.body().empty() ? std::string_view("{}") : std::string_view(request.body()));
    if (!body.is_object()) return std::nullopt;
    return body;
}

std::string stringField(const Json& body, const char* name) {
    const auto found = body.find(name);
    return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string textOf(const db::Value& value) {
    return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : std::string();
}

Json textOrNull(const db::Value& value) {
    return std::holds_alternative<std::string>(value) ? Json(std::get<std::string>(value)) : Json(nullptr);
}

std::optional<std::int64_t> integerOf(const db::Value& value) {
    if (std::holds_alternative<std::int64_t>(value)) return std::get<std::int64_t>(value);
    return std::nullopt;
}

std::string normalisedEmail(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    std::string email(text);
    std::transform(email.begin(), email.end(), email.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto at = email.find('@');
    const bool shaped = email.size() <= 254 && at != std::string::npos && at > 0 && email.find('@', at + 1) == std::string::npos &&
                        email.find('.', at + 2) != std::string::npos && email.back() != '.' &&
                        std::none_of(email.begin(), email.end(), [](unsigned char c) { return std::isspace(c) || std::iscntrl(c) || c == '<' || c == '>' || c == ','; });
    return shaped ? email : std::string();
}

std::string bearerToken(const http::Request& request) {
    const std::string header = http::headerValue(request, "Authorization");
    // "bearer " is 7 characters with its space. Lower-casing touches the scheme alone, so the
    // token keeps its case.
    if (header.size() < 7) return {};
    std::string scheme = header.substr(0, 7);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme == "bearer " ? header.substr(7) : std::string();
}

std::string peerOf(const http::Request& request) { return http::headerValue(request, http::peerHeader); }

}  // namespace pradelo::server::auth
