/*
 * Builds the HTTP answers of the storage service: JSON errors, JSON results and file contents.
 * File answers weigh the stored type against the bucket's rule at the time of reading, and the
 * resulting type then decides between inline display and attachment.
 */
#include "storage/storage_replies.hpp"

namespace pradelo::server::storage {

namespace {

// A quoted file name for old browsers: printable ASCII only, quotes and backslashes replaced.
std::string asciiFileName(std::string_view name) {
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Works byte by byte, so a two-byte UTF-8 letter such as "é" becomes "__".
        out += (byte < 0x20 || byte > 0x7E || c == '"' || c == '\\') ? '_' : c;
    }
    return out;
}

}  // namespace

http::Response storageError(const http::Request& request, http::Status status, std::string_view error,
                            std::string_view message) {
    // The status is repeated in the body as text, for example "404", not as a number.
    const nlohmann::json body = {
        {"statusCode", std::to_string(static_cast<unsigned>(status))}, {"error", error}, {"message", message}};
    return http::makeResponse(request, status, "application/json", body.dump());
}

http::Response jsonReply(const http::Request& request, const nlohmann::json& body) {
    return http::makeResponse(request, http::Status::ok, "application/json", body.dump());
}

http::Response fileReply(const http::Request& request, const BucketRule& bucket, const ObjectPath& path,
                         const std::string& storedType, std::string content) {
    const auto base = baseContentType(storedType);
    const bool accepted = acceptsContentType(bucket, base);
    const std::string contentType = accepted ? base : "application/octet-stream";
    const auto download = http::queryParameter(request, "download");
    auto response = http::makeResponse(request, http::Status::ok, contentType, std::move(content));
    // rfind with position 0 is a prefix test. An image/png is shown inline unless a download is
    // asked for, while an application/pdf is an attachment either way.
    if (download || contentType.rfind("image/", 0) != 0) {
        // "?download=" with no value falls back to the last path segment.
        const std::string name = download && !download->empty() ? *download : path.segments.back();
        // The name goes out twice: a plain ASCII fallback and the exact name, percent-encoded as
        // UTF-8, which current browsers prefer.
        response.set(http::beast_http::field::content_disposition,
                     "attachment; filename=\"" + asciiFileName(name) + "\"; filename*=UTF-8''" + http::percentEncode(name));
    }
    // no-cache lets a browser keep a copy but makes it revalidate before reuse; no-store forbids
    // keeping one at all.
    response.set(http::beast_http::field::cache_control, bucket.publicRead ? "no-cache" : "private, no-store");
    return response;
}

}  // namespace pradelo::server::storage
