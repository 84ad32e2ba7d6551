/*
 * Turns a URL path into the asset keys to try, and picks a content type from a key and the file's
 * bytes. A target goes through cleanKey, which cuts off query and fragment, decodes the escapes
 * once and rebuilds the path segment by segment; a refusal there leaves just the entry page as
 * candidate. contentTypeFor works independently of that path, and nothing here opens a file or
 * keeps state between calls.
 */
#include "common/asset_lookup.hpp"

#include <array>
#include <optional>
#include <utility>

namespace pradelo::common {

namespace {

constexpr std::string_view entryPage = "/index.html";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // Both digits must be present: in "/truncated%4" the % sits at index 10 of 12 characters,
        // so 10 + 2 reaches the size and the whole text is refused.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

// The path as a clean "/a/b" key, or nothing when a segment could climb out.
std::optional<std::string> cleanKey(std::string_view target) {
    // The cut comes before decoding, so an escaped %3F or %23 stays part of the file name instead
    // of starting a query or fragment.
    const auto end = target.find_first_of("?#");
    const auto decoded = percentDecode(target.substr(0, end));
    if (!decoded) return std::nullopt;
    std::string key;
    std::size_t start = 0;
    while (start <= decoded->size()) {
        auto slash = decoded->find('/', start);
        if (slash == std::string::npos) slash = decoded->size();
        const std::string_view segment(decoded->data() + start, slash - start);
        start = slash + 1;
        if (segment.empty()) continue;  // leading slashes and "//" collapse
        // Segments are tested after decoding, so %2e%2e is caught as well. The view needs its
        // explicit length 2, because a plain literal would end at the NUL.
        if (segment == "." || segment == ".." || segment.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) {
            return std::nullopt;
        }
        key += '/';
        key += segment;
    }
    return key;  // empty for the root
}

}  // namespace

std::vector<std::string> assetCandidates(std::string_view target) {
    const auto key = cleanKey(target);
    if (!key || key->empty()) return {std::string(entryPage)};
    return {*key, *key + ".html", *key + "/index.html", std::string(entryPage)};
}

std::string contentTypeFor(std::string_view key, std::string_view content) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> byExtension{{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".svg", "image/svg+xml"},
        {".mp4", "video/mp4"},
        {".csv", "text/csv; charset=utf-8"},
        {".ico", "image/vnd.microsoft.icon"},
    }};
    const auto slash = key.rfind('/');
    const auto dot = key.rfind('.');
    // A dot counts only after the last slash, so "/dir.v2/arquivo" has no extension. The
    // comparison is case-sensitive, and an unlisted extension such as .jpg falls through to the
    // leading bytes.
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
        const auto extension = key.substr(dot);
        for (const auto& [known, type] : byExtension) {
            if (extension == known) return std::string(type);
        }
    }
    if (content.starts_with("\xFF\xD8\xFF")) return "image/jpeg";
    if (content.starts_with("%PDF")) return "application/pdf";
    if (content.starts_with("\x89PNG\r\n\x1A\n")) return "image/png";
    return "application/octet-stream";
}

}  // namespace pradelo::common
