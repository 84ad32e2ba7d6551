#pragma once
// The request and response types every handler of the server speaks.
#include <utility>  // before Asio: Boost 1.74 coroutines need it with g++ 12

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <boost/beast/http.hpp>

namespace pradelo::server::http {

namespace beast_http = boost::beast::http;
using Request = beast_http::request<beast_http::string_body>;
using Response = beast_http::response<beast_http::string_body>;
using Status = beast_http::status;
using Handler = std::function<Response(const Request&)>;

// What the listener does with a request whose header has arrived, before it reads the body.
struct Admission {
    std::optional<Response> refusal;         // answered at once; the body is not read and the connection closes
    std::optional<std::uint64_t> bodyBytes;  // the most this body may hold; the listener's default when empty
    // When set, the body is written to a new file in this folder as it arrives instead of being
    // held in memory; the handler finds the file's path under bodyFileHeader, and the listener
    // removes the file once the answer is made.
    std::filesystem::path spoolFolder;
};

// Set by the listener only (an incoming one is dropped): where a spooled body is.
inline constexpr const char* bodyFileHeader = "X-Pradelo-Body-File";
using AdmissionCheck = std::function<Admission(const Request& header)>;

// storage-js and the client recognise an oversized upload by this English phrase.
inline constexpr std::string_view payloadTooLargeMessage = "Payload too large: the object exceeded the maximum allowed size.";

// Set by the listener on every request: the address of the connection's peer.
inline constexpr const char* peerHeader = "X-Pradelo-Peer";

// The request target without its query string, as logs and routes see it.
std::string_view pathOf(const Request& request);

// A query-string parameter, %-decoded ('+' is a space); nothing when absent.
std::optional<std::string> queryParameter(const Request& request, std::string_view name);
std::string percentDecode(std::string_view text, bool plusIsSpace);
std::string percentEncode(std::string_view text);

// A header's value, or empty.
std::string headerValue(const Request& request, std::string_view name);

// The body length a request announces with Content-Length; nothing when it announces none.
std::optional<std::uint64_t> announcedLength(const Request& request);

// A response with the usual headers of this server already set.
Response makeResponse(const Request& request, Status status, std::string contentType, std::string body);

// A JSON error body {"message": …} with the given status.
Response errorResponse(const Request& request, Status status, std::string_view message);

}  // namespace pradelo::server::http
