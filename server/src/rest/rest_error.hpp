#pragma once
// An answer the REST engine gives instead of rows: HTTP status plus the error body
// {"code","message","details","hint"} the client library reads.
#include <stdexcept>
#include <string>

#include "http/message.hpp"

namespace pradelo::server::rest {

class RestError : public std::runtime_error {
public:
    RestError(http::Status status, std::string code, std::string message, std::string details = {},
              std::string hint = {})
        : std::runtime_error(message),
          status(status),
          code(std::move(code)),
          message(std::move(message)),
          details(std::move(details)),
          hint(std::move(hint)) {}

    http::Status status;
    std::string code;
    std::string message;
    std::string details;
    std::string hint;
};

// A query string the grammar does not accept.
inline RestError parseError(std::string message, std::string details = {}) {
    return RestError(http::Status::bad_request, "PGRST100", std::move(message), std::move(details));
}

}  // namespace pradelo::server::rest
