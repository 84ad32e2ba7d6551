#pragma once
// Answer shapes of the accounts service, and small readers of request bodies and rows.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "db/database.hpp"
#include "http/api_error.hpp"
#include "http/message.hpp"

namespace pradelo::server::auth {

using Json = nlohmann::json;

http::Response authJson(const http::Request& request, http::Status status, const Json& body);
// {"code","error_code","msg","message"}: the client takes the code and the (English) text.
http::Response authError(const http::Request& request, http::Status status, std::string_view code, std::string_view message,
                         const Json& extra = Json::object());
http::Response authError(const http::Request& request, const http::ApiError& refusal);
http::Response rateLimited(const http::Request& request);

// The body as a JSON object; nothing when it is not one.
std::optional<Json> bodyObject(const http::Request& request);
std::string stringField(const Json& body, const char* name);

std::string textOf(const db::Value& value);
Json textOrNull(const db::Value& value);
std::optional<std::int64_t> integerOf(const db::Value& value);

// Trimmed, lower case; empty when it does not look like an e-mail address.
std::string normalisedEmail(std::string_view text);

std::string bearerToken(const http::Request& request);
std::string peerOf(const http::Request& request);

}  // namespace pradelo::server::auth
