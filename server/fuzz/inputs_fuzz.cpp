// libFuzzer target for the other inputs a client controls; the first byte picks the reader:
// 0 a JSON request body (REST writes, procedure arguments), 1 an access token, 2 a storage
// object path, 3 a multipart upload (the rest split at the first newline into the Content-Type
// header and the body), 4 an HTTP request head. Each must answer or refuse, never crash, hang
// or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "auth/jwt.hpp"
#include "common/json_text.hpp"
#include "http/message.hpp"
#include "storage/multipart_body.hpp"
#include "storage/object_path.hpp"

using namespace pradelo::server;

namespace {

void jsonBody(std::string_view text) {
    try {
        const auto parsed = pradelo::common::parseJson(text);
        (void)parsed.dump();
    } catch (const std::exception&) {
        // a refused body is answered 400
    }
}

void accessToken(std::string_view text) {
    const auto verified = auth::verifyToken(text, "a-secret-of-at-least-thirty-two-bytes!", 1'800'000'000);
    (void)verified.claims.is_object();
}

void objectPath(std::string_view text) {
    if (const auto path = storage::parseObjectPath(text)) (void)path->segments.size();
}

void multipart(std::string_view text) {
    const auto newline = text.find('\n');
    const auto header = text.substr(0, newline);
    const auto body = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    if (!storage::isMultipart(header)) return;
    if (const auto file = storage::multipartFile(body, header)) (void)file->content.size();
}

void requestHead(std::string_view text) {
    namespace beast_http = boost::beast::http;
    beast_http::request_parser<beast_http::string_body> parser;
    parser.header_limit(16 * 1024);
    parser.body_limit(64 * 1024);
    boost::beast::error_code error;
    parser.put(boost::asio::buffer(text.data(), text.size()), error);
    if (error && error != beast_http::error::need_more) return;
    const auto& request = parser.get();
    (void)http::pathOf(request);
    (void)http::queryParameter(request, "select");
    (void)http::headerValue(request, "authorization");
    (void)http::announcedLength(request);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
        case 0: jsonBody(text); break;
        case 1: accessToken(text); break;
        case 2: objectPath(text); break;
        case 3: multipart(text); break;
        default: requestHead(text); break;
    }
    return 0;
}
