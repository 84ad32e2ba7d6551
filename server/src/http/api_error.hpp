#pragma once
// Everything a request can refuse: an HTTP status plus the error body
// {"code","message","details","hint"} the client library reads. The table service, the
// procedures and the data checks of the accounts service all answer with it; thrown where
// the refusal is found, written once by errorResponse.
#include <stdexcept>
#include <string>

#include "db/database.hpp"
#include "http/message.hpp"

namespace pradelo::server::http {

class ApiError : public std::runtime_error {
public:
    ApiError(Status status, std::string code, std::string message, std::string details = {}, std::string hint = {})
        : std::runtime_error(message),
          status(status),
          code(std::move(code)),
          message(std::move(message)),
          details(std::move(details)),
          hint(std::move(hint)) {}

    Status status;
    std::string code;
    std::string message;
    std::string details;
    std::string hint;
};

// The body {"code","message","details","hint"} (empty parts as null). A 503 carries
// Retry-After, so clients and the offline queue wait before trying again; HEAD gets no body.
Response errorResponse(const Request& request, const ApiError& error);

// The database lock was held too long: "try again shortly".
ApiError databaseBusy();

// The disk refused a write (full: 507; read-only or failing: 503, which carries Retry-After).
// Nothing was stored; the message is for the person who tried.
ApiError storageRefused(const db::StorageError& error);

}  // namespace pradelo::server::http
