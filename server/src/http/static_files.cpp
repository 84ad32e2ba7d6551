#include "http/static_files.hpp"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "common/asset_lookup.hpp"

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

// An origin from the settings goes into the policy only if it cannot end its directive or add another.
bool plainSource(const std::string& origin) {
    return !origin.empty() && std::none_of(origin.begin(), origin.end(), [](unsigned char c) {
        return c <= ' ' || c == ';' || c == ',' || c == '\'' || c >= 0x7F;
    });
}

}  // namespace

std::string contentSecurityPolicy(const std::vector<std::string>& serverOrigins) {
    std::vector<std::string> kept;
    for (const auto& origin : serverOrigins) {
        if (plainSource(origin) && std::find(kept.begin(), kept.end(), origin) == kept.end()) kept.push_back(origin);
    }
    std::string servers;
    for (const auto& origin : kept) servers += " " + origin;
    // Scripts only from this server, and the engine's WebAssembly compiled in the page; its loader
    // fetches the engine's bytes from a data: address. Inline styles: the print page rule is added at
    // run time and the owner sheets, framed (sandboxed) from srcdoc, blob: or data:, carry their own.
    // Images also from data: and blob: (photos before they are sent).
    return "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
           "img-src 'self' data: blob:" + servers + "; font-src 'self' data:; connect-src 'self' data:" + servers +
           "; frame-src 'self' blob: data:; object-src 'none'; base-uri 'self'; form-action 'self'; frame-ancestors 'none'";
}

StaticFiles::StaticFiles(std::filesystem::path root, const std::vector<std::string>& serverOrigins)
    : root_(std::move(root)), contentSecurityPolicy_(contentSecurityPolicy(serverOrigins)) {}

Response StaticFiles::operator()(const Request& request) const {
    if (request.method() != beast_http::verb::get && request.method() != beast_http::verb::head) {
        auto response = errorResponse(request, Status::method_not_allowed, "Método não permitido.");
        response.set(beast_http::field::allow, "GET, HEAD");
        return response;
    }
    const std::string_view target(request.target().data(), request.target().size());
    for (const auto& key : common::assetCandidates(target)) {
        auto content = readRegularFile(root_ / key.substr(1));
        if (!content) continue;
        const auto type = common::contentTypeFor(key, *content);
        auto response = makeResponse(request, Status::ok, type, std::move(*content));
        // Bundles carry a content hash in their names; everything else is checked each time.
        const bool hashed = key.starts_with("/assets/");
        response.set(beast_http::field::cache_control, hashed ? "public, max-age=31536000, immutable" : "no-cache");
        response.set("Content-Security-Policy", contentSecurityPolicy_);
        response.set("X-Frame-Options", "DENY");
        // Owner links carry their token in the path: other sites get the origin only.
        response.set("Referrer-Policy", "strict-origin-when-cross-origin");
        // An owner's page is nobody's search result, whatever the page itself says.
        if (pathOf(request).starts_with("/p/")) response.set("X-Robots-Tag", "noindex, nofollow");
        return response;
    }
    return errorResponse(request, Status::not_found,
                         "O cliente não foi construído: falta index.html em " + root_.string() + ".");
}

}  // namespace pradelo::server::http
