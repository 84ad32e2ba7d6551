/*
 * Helpers that read a request's target and headers and build its response. queryParameter splits
 * the raw query first and decodes each piece with percentDecode afterwards, so an encoded "&" or
 * "=" stays part of a name or value. Both kinds of answer, plain and error, go through
 * makeResponse and so share its headers.
 */
#include "http/message.hpp"

#include <charconv>

#include <nlohmann/json.hpp>

namespace pradelo::server::http {

// The result is a view into the request's own target, so it must not outlive or survive a change
// to the request.
std::string_view pathOf(const Request& request) {
    const std::string_view target(request.target().data(), request.target().size());
    return target.substr(0, target.find('?'));
}

std::string percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must be there and valid, otherwise the "%" is kept as it is: "%41" gives 4 *
        // 16 + 1 = 65, "A", while "%4" and "%zz" stay unchanged.
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else if (text[i] == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string percentEncode(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char would index outside digits below; byte 0xE9 becomes "%E9".
    for (const unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                           c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::optional<std::string> queryParameter(const Request& request, std::string_view name) {
    const std::string_view target(request.target().data(), request.target().size());
    const auto question = target.find('?');
    if (question == std::string_view::npos) return std::nullopt;
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const auto pair = query.substr(0, amp);
        const auto equals = pair.find('=');
        // The first matching name wins. Without "=", equals is npos and the whole pair is the
        // name.
        if (percentDecode(pair.substr(0, equals), true) == name) {
            // "?a" and "?a=" both give an empty string, which callers can tell from an absent
            // parameter.
            return equals == std::string_view::npos ? std::string() : percentDecode(pair.substr(equals + 1), true);
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

std::string headerValue(const Request& request, std::string_view name) {
    const auto it = request.find(boost::beast::string_view(name.data(), name.size()));
    return it == request.end() ? std::string() : std::string(it->value());
}

std::optional<std::uint64_t> announcedLength(const Request& request) {
    const auto it = request.find(beast_http::field::content_length);
    if (it == request.end()) return std::nullopt;
    const auto text = it->value();
    std::uint64_t length = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    // The whole value must be one number that fits 64 bits; "12x" or an overflow counts as no
    // announced length.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return length;
}

Response makeResponse(const Request& request, Status status, std::string contentType, std::string body) {
    Response response(status, request.version());
    response.set(beast_http::field::server, "pradelo-server");
    response.set(beast_http::field::content_type, std::move(contentType));
    response.set("X-Content-Type-Options", "nosniff");
    response.keep_alive(request.keep_alive());
    response.body() = std::move(body);
    // Must follow the body assignment, since it derives Content-Length from the body.
    response.prepare_payload();
    return response;
}

Response errorResponse(const Request& request, Status status, std::string_view message) {
    const nlohmann::json body = {{"message", message}};
    return makeResponse(request, status, "application/json", body.dump());
}

}  // namespace pradelo::server::http
