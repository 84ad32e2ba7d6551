#pragma once
// Serves the built client (client/dist) with the entry-page fallback.
#include <filesystem>

#include "http/message.hpp"

namespace pradelo::server::http {

class StaticFiles {
public:
    explicit StaticFiles(std::filesystem::path root);
    Response operator()(const Request& request) const;

private:
    std::filesystem::path root_;
};

}  // namespace pradelo::server::http
