#include "http/static_files.hpp"

#include <fstream>
#include <optional>
#include <sstream>

#include "http/asset_lookup.hpp"

namespace pradelo::server::http {

namespace {

std::optional<std::string> readRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream content;
    content << file.rdbuf();
    return std::move(content).str();
}

}  // namespace

StaticFiles::StaticFiles(std::filesystem::path root) : root_(std::move(root)) {}

Response StaticFiles::operator()(const Request& request) const {
    if (request.method() != beast_http::verb::get && request.method() != beast_http::verb::head) {
        auto response = errorResponse(request, Status::method_not_allowed, "Método não permitido.");
        response.set(beast_http::field::allow, "GET, HEAD");
        return response;
    }
    const std::string_view target(request.target().data(), request.target().size());
    for (const auto& key : assetCandidates(target)) {
        auto content = readRegularFile(root_ / key.substr(1));
        if (!content) continue;
        const auto type = contentTypeFor(key, *content);
        auto response = makeResponse(request, Status::ok, type, std::move(*content));
        // Bundles carry a content hash in their names; everything else is checked each time.
        const bool hashed = key.starts_with("/assets/");
        response.set(beast_http::field::cache_control, hashed ? "public, max-age=31536000, immutable" : "no-cache");
        return response;
    }
    return errorResponse(request, Status::not_found,
                         "O cliente não foi construído: falta index.html em " + root_.string() + ".");
}

}  // namespace pradelo::server::http
