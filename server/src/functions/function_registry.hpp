#pragma once
// Server functions at /functions/v1/<name>: handlers registered by name that receive the
// verified caller. Unknown names answer 404 in the shape the client library reads.
#include <functional>
#include <map>
#include <string>

#include "auth/caller.hpp"
#include "db/database.hpp"
#include "http/message.hpp"

namespace pradelo::server::functions {

using Function = std::function<http::Response(const http::Request&, const auth::Caller&, db::Database&)>;

class FunctionRegistry {
public:
    void add(std::string name, Function function) { functions_[std::move(name)] = std::move(function); }
    http::Response handle(const http::Request& request, const auth::Caller& caller, db::Database& database) const;

private:
    std::map<std::string, Function, std::less<>> functions_;
};

}  // namespace pradelo::server::functions
