/*
 * Picks a handler by the path segment after the prefix and passes it the request, caller and
 * database.
 */
#include "functions/function_registry.hpp"

#include "http/api_error.hpp"

namespace pradelo::server::functions {

http::Response FunctionRegistry::handle(const http::Request& request, const auth::Caller& caller, db::Database& database) const {
    // The path must be at least as long as the prefix, or substr throws; "/functions/v1/a/b" ends
    // as "a".
    std::string_view name = http::pathOf(request).substr(std::string_view("/functions/v1/").size());
    name = name.substr(0, name.find('/'));
    const auto found = functions_.find(name);
    if (found == functions_.end()) {
        return http::errorResponse(request, http::ApiError(http::Status::not_found, "NOT_FOUND", "Requested function was not found"));
    }
    return found->second(request, caller, database);
}

}  // namespace pradelo::server::functions
