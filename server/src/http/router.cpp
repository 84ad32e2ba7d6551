/*
 * Tries routes in the order they were added, so an early broad prefix hides later, narrower
 * routes.
 */
#include "http/router.hpp"

namespace pradelo::server::http {

void Router::exact(std::string path, Handler handler) { routes_.push_back({std::move(path), false, std::move(handler)}); }

void Router::prefix(std::string pathPrefix, Handler handler) {
    routes_.push_back({std::move(pathPrefix), true, std::move(handler)});
}

void Router::fallback(Handler handler) { fallback_ = std::move(handler); }

Response Router::operator()(const Request& request) const {
    const auto path = pathOf(request);
    for (const auto& route : routes_) {
        // Prefixes are compared as plain text: "/a" also claims "/ab", while "/a/" does not.
        const bool matches = route.isPrefix ? path.starts_with(route.path) : path == route.path;
        if (matches) return route.handler(request);
    }
    // Calling an unset std::function would throw, hence the test.
    if (fallback_) return fallback_(request);
    return errorResponse(request, Status::not_found, "Recurso não encontrado.");
}

}  // namespace pradelo::server::http
