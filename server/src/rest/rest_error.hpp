#pragma once
// Refusals of the table service: the shared error type, plus the query grammar's own.
#include <string>

#include "http/api_error.hpp"

namespace pradelo::server::rest {

using http::ApiError;

// A query string the grammar does not accept.
inline ApiError parseError(std::string message, std::string details = {}) {
    return ApiError(http::Status::bad_request, "PGRST100", std::move(message), std::move(details));
}

}  // namespace pradelo::server::rest
