#pragma once
// Cross-origin access for the client's own origins (the served page and the desktop
// program's page): preflight answers and the headers the client library needs.
#include <string>
#include <vector>

#include "http/message.hpp"

namespace pradelo::server::http {

Handler withCors(Handler inner, std::vector<std::string> allowedOrigins);

// For answers given outside a handler (refusals on the header alone): lets an allowed origin read them.
void allowOriginToRead(const Request& request, Response& response, const std::vector<std::string>& allowedOrigins);

}  // namespace pradelo::server::http
