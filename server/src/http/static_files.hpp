#pragma once
// Serves the built client (client/dist) with the entry-page fallback, and the headers that keep
// its pages to their own scripts and servers and out of other sites' frames.
#include <filesystem>
#include <string>
#include <vector>

#include "http/message.hpp"

namespace pradelo::server::http {

// What the client's pages may load and where they may send requests. serverOrigins: this
// server's addresses besides the page's own (the public address, the listening address and the
// allowed origins).
std::string contentSecurityPolicy(const std::vector<std::string>& serverOrigins);

class StaticFiles {
public:
    StaticFiles(std::filesystem::path root, const std::vector<std::string>& serverOrigins = {});
    Response operator()(const Request& request) const;

private:
    std::filesystem::path root_;
    std::string contentSecurityPolicy_;
};

}  // namespace pradelo::server::http
