/*
 * Wraps a handler so that pages from listed origins may read its answers. Preflights are answered
 * here and never reach the inner handler; other requests do, whatever their origin, and the origin
 * only decides whether the answer gets the extra headers. allowOriginToRead applies the same test
 * to a response built elsewhere.
 */
#include "http/cors.hpp"

#include <algorithm>
#include <memory>

namespace pradelo::server::http {

namespace {

constexpr const char* allowedHeaders =
    "apikey, authorization, x-client-info, content-type, content-profile, accept-profile, prefer, range, range-unit, "
    "x-supabase-api-version, x-upsert, cache-control, accept";

void addCorsHeaders(Response& response, const std::string& origin) {
    response.set(beast_http::field::access_control_allow_origin, origin);
    // The headers differ by origin, so a cache must not give one origin's answer to another.
    response.set(beast_http::field::vary, "Origin");
    response.set(beast_http::field::access_control_expose_headers, "Content-Range, Content-Location, X-Supabase-Api-Version, Retry-After, Date");
}

// The match is exact text, so scheme, port and letter case count; a request without Origin never
// matches.
bool isAllowed(const std::string& origin, const std::vector<std::string>& allowedOrigins) {
    return !origin.empty() && std::find(allowedOrigins.begin(), allowedOrigins.end(), origin) != allowedOrigins.end();
}

}  // namespace

void allowOriginToRead(const Request& request, Response& response, const std::vector<std::string>& allowedOrigins) {
    const std::string origin = headerValue(request, "Origin");
    if (isAllowed(origin, allowedOrigins)) addCorsHeaders(response, origin);
}

Handler withCors(Handler inner, std::vector<std::string> allowedOrigins) {
    // Copies of the returned handler share this one read-only list.
    auto origins = std::make_shared<const std::vector<std::string>>(std::move(allowedOrigins));
    return [inner = std::move(inner), origins](const Request& request) {
        const std::string origin = headerValue(request, "Origin");
        const bool allowed = isAllowed(origin, *origins);
        // An OPTIONS request without this header is no preflight and goes to the inner handler.
        if (request.method() == beast_http::verb::options && !headerValue(request, "Access-Control-Request-Method").empty()) {
            // An origin that is not listed gets the same 204 without the permissions, which makes
            // the browser block the call.
            auto response = makeResponse(request, Status::no_content, "text/plain", "");
            if (allowed) {
                addCorsHeaders(response, origin);
                response.set(beast_http::field::access_control_allow_methods, "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS");
                response.set(beast_http::field::access_control_allow_headers, allowedHeaders);
                response.set(beast_http::field::access_control_max_age, "600");
            }
            return response;
        }
        auto response = inner(request);
        if (allowed) addCorsHeaders(response, origin);
        return response;
    };
}

}  // namespace pradelo::server::http
