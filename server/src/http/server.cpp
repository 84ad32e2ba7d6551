#include "http/server.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>

#include "http/api_error.hpp"
#include "db/group_flush.hpp"
#include "http/connection_limits.hpp"
#include "log.hpp"

namespace pradelo::server::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

struct HttpServer::State {
    State(Handler handler, ServerLimits limits)
        : handler(std::move(handler)),
          limits(limits),
          connections(limits.connections > 0 ? limits.connections : connectionCapOfThisProcess(), limits.connectionsPerPeer) {}

    Handler handler;
    AdmissionCheck admit;
    const ServerLimits limits;
    ConnectionCount connections;
    asio::io_context context;
    // The acceptor is touched by the accept loop and by stop(): both run on this strand.
    asio::strand<asio::io_context::executor_type> acceptorStrand = asio::make_strand(context);
    tcp::acceptor acceptor{acceptorStrand};
    // The accept loop waits on it while the connections are at their cap; a connection that ends wakes it.
    asio::steady_timer roomForConnection{acceptorStrand};
    asio::signal_set signals{context, SIGINT, SIGTERM};
    std::atomic<int> requestsInFlight{0};
    std::atomic<bool> stopping{false};
};

namespace {

long long millisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Only the method, the path without query string, the status and the time: header
// values, bodies and query strings may hold tokens and never reach the log.
// Owner-link tokens name the folders of the owners' bucket and the owner's page /p/<token>:
// the log shows "…" instead.
std::string pathForLog(std::string_view path) {
    if (path.starts_with("/p/")) return "/p/…";
    if (path.starts_with("/v/")) return "/v/…";
    const auto bucket = path.find("/tutor/");
    if (!path.starts_with("/storage/v1/") || bucket == std::string_view::npos) return std::string(path);
    const auto tokenStart = bucket + std::string_view("/tutor/").size();
    const auto tokenEnd = path.find('/', tokenStart);
    return std::string(path.substr(0, tokenStart)) + "…" + (tokenEnd == std::string_view::npos ? "" : std::string(path.substr(tokenEnd)));
}

void logRequest(std::string_view method, std::string_view path, unsigned status, long long milliseconds) {
    logLine(std::string(method) + " " + std::string(path) + " " + std::to_string(status) + " " +
            std::to_string(milliseconds) + "ms");
}

// The status a request that could not be read gets, or 0 when the peer just went away.
Status statusForReadError(const beast::error_code& error) {
    if (error == beast_http::error::header_limit) return Status::request_header_fields_too_large;
    if (error == beast_http::error::body_limit) return Status::payload_too_large;
    if (error == beast::error::timeout || error == beast_http::error::end_of_stream || error == asio::error::eof ||
        error == asio::error::connection_reset || error == asio::error::operation_aborted) {
        return Status::unknown;
    }
    return Status::bad_request;
}

// Only one framing of a body is understood besides Content-Length: "chunked", alone. Anything else
// ("chunked, identity", "gzip", two Transfer-Encoding fields, both framings at once) would leave the
// body's bytes to be read as the next request.
bool framingUnderstood(const Request& header) {
    const auto [first, last] = header.equal_range(beast_http::field::transfer_encoding);
    if (first == last) return true;
    if (std::next(first) != last || header.count(beast_http::field::content_length) > 0) return false;
    auto coding = first->value();
    while (!coding.empty() && (coding.front() == ' ' || coding.front() == '\t')) coding.remove_prefix(1);
    while (!coding.empty() && (coding.back() == ' ' || coding.back() == '\t')) coding.remove_suffix(1);
    return beast::iequals(coding, "chunked");
}

Response safeHandle(const Handler& handler, const Request& request) {
    try {
        return handler(request);
    } catch (const db::StorageError& error) {
        // Any service's write the disk refused (sign-ins, files, functions): a clear refusal.
        logLine(std::string("gravação recusada pelo disco: ") + error.what());
        return errorResponse(request, storageRefused(error));
    } catch (const std::exception& error) {
        logLine(std::string("erro interno: ") + error.what());
        return errorResponse(request, Status::internal_server_error, "Erro interno do servidor.");
    }
}

Admission safeAdmit(const AdmissionCheck& admit, const Request& header) {
    if (!admit) return {};
    try {
        return admit(header);
    } catch (const std::exception& error) {
        logLine(std::string("erro interno: ") + error.what());
        return {errorResponse(header, Status::internal_server_error, "Erro interno do servidor."), std::nullopt, {}};
    }
}

// Counts a connection as open for as long as it is served.
class OpenConnection {
public:
    OpenConnection(std::shared_ptr<HttpServer::State> state, asio::ip::address peer)
        : state_(std::move(state)), peer_(std::move(peer)) {}
    OpenConnection(const OpenConnection&) = delete;
    OpenConnection& operator=(const OpenConnection&) = delete;
    ~OpenConnection() {
        state_->connections.close(peer_);
        if (state_->stopping) return;
        asio::post(state_->acceptorStrand, [state = state_] { state->roomForConnection.cancel(); });
    }

private:
    std::shared_ptr<HttpServer::State> state_;
    asio::ip::address peer_;
};

// The time a body or an answer of this size may take on the wire.
Clock::duration transferTime(const ServerLimits& limits, std::uint64_t bytes) {
    return limits.transferTimeout + std::chrono::seconds(bytes / std::max<std::uint64_t>(limits.minimumBytesPerSecond, 1));
}

using RequestParser = beast_http::request_parser<beast_http::string_body>;
using FileParser = beast_http::request_parser<beast_http::file_body>;

// A body written to disk as it arrives; the file goes away with this.
class SpoolFile {
public:
    SpoolFile() = default;
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;
    ~SpoolFile() { remove(); }
    void remove() {
        if (!path_.empty()) ::unlink(path_.c_str());
        path_.clear();
    }
    // A new empty file (mode 0600) in the folder; false with errno set when none could be made.
    bool create(const std::filesystem::path& folder) {
        std::string name = (folder / "upload-XXXXXX").string();
        const int fd = ::mkstemp(name.data());
        if (fd < 0) return false;
        ::close(fd);
        path_ = name;
        return true;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The disk refused the spooled body's bytes (full, read-only, failing).
std::optional<ApiError> diskRefusal(const beast::error_code& error) {
    if (error.category() != boost::system::system_category()) return std::nullopt;
    const int code = error.value();
    if (code != ENOSPC && code != EDQUOT && code != EFBIG && code != EROFS && code != EIO) return std::nullopt;
    try {
        db::throwWriteFailure(code, "o corpo do envio não coube no disco");
    } catch (const db::StorageError& refused) {
        return storageRefused(refused);
    }
}

// Reads the rest of a request. A slow line is fine while the body keeps coming: each read has the
// transfer timeout, and the whole body the time its size allows.
template <class Parser>
asio::awaitable<void> readBody(beast::tcp_stream& stream, beast::flat_buffer& buffer, Parser& parser,
                               const ServerLimits& limits, std::uint64_t expectedBytes, beast::error_code& error) {
    const auto deadline = Clock::now() + transferTime(limits, expectedBytes);
    while (!error && !parser.is_done()) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) {
            error = beast::error::timeout;
            co_return;
        }
        stream.expires_after(std::min<Clock::duration>(limits.transferTimeout, left));
        co_await beast_http::async_read_some(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, error));
    }
}

// Sends an answer the listener gives on its own and closes the connection. The peer may still be
// sending a body nobody will read: what arrives in the next moment is dropped, so that the peer
// reads the answer instead of a connection reset.
asio::awaitable<void> answerAndClose(beast::tcp_stream& stream, const ServerLimits& limits, Response response) {
    response.keep_alive(false);
    beast::error_code error;
    stream.expires_after(transferTime(limits, response.body().size()));
    co_await beast_http::async_write(stream, response, asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return;
    stream.socket().shutdown(tcp::socket::shutdown_send, error);
    stream.expires_after(std::chrono::seconds(1));
    std::array<char, 16 * 1024> dropped;
    while (!error) co_await stream.async_read_some(asio::buffer(dropped), asio::redirect_error(asio::use_awaitable, error));
}

constexpr const char* flushRefusedMessage = "não foi possível gravar no disco: o sistema recusou a gravação do registro de transações";

// Resumes on the connection's strand once the flush the answer waits for is done: true when it is
// on the disk, false when the disk refused it.
asio::awaitable<bool> flushed(const db::PendingFlush& pending) {
    co_return co_await asio::async_initiate<decltype(asio::use_awaitable), void(bool)>(
        [&pending](auto handler) {
            auto work = asio::make_work_guard(asio::get_associated_executor(handler));
            auto waiting = std::make_shared<decltype(handler)>(std::move(handler));
            pending.flush->whenDurable(pending.ticket, [work = std::move(work), waiting = std::move(waiting)](bool ok) mutable {
                const auto executor = work.get_executor();
                asio::post(executor, [waiting = std::move(waiting), ok]() mutable { std::move (*waiting)(ok); });
                work.reset();
            });
        },
        asio::use_awaitable);
}

asio::awaitable<void> serveConnection(std::shared_ptr<HttpServer::State> state, tcp::socket socket, asio::ip::address peer) {
    const OpenConnection counted(state, peer);
    beast::tcp_stream stream(std::move(socket));
    beast::flat_buffer buffer;
    for (;;) {
        RequestParser parser;
        SpoolFile spool;
        std::optional<Request> spooled;  // the request whose body went to the spool file
        parser.header_limit(static_cast<std::uint32_t>(state->limits.headerBytes));
        // How large the body may be is decided once the header is known.
        parser.body_limit(std::numeric_limits<std::uint64_t>::max());
        stream.expires_after(state->limits.idleTimeout);
        beast::error_code error;
        co_await beast_http::async_read_header(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, error));
        if (!error && !framingUnderstood(parser.get())) error = beast_http::error::bad_transfer_encoding;
        if (!error) {
            auto& header = parser.get();
            // The peer address as the rate limits see it; a client cannot supply its own.
            header.erase(peerHeader);
            header.set(peerHeader, peer.to_string());
            header.erase(bodyFileHeader);
            // A request may be refused on its header alone (an upload without the right to make it);
            // then its body is never read.
            const auto admitted = Clock::now();
            auto admission = safeAdmit(state->admit, header);
            if (admission.refusal) {
                const auto status = admission.refusal->result_int();
                co_await answerAndClose(stream, state->limits, std::move(*admission.refusal));
                logRequest(std::string_view(header.method_string().data(), header.method_string().size()),
                           pathForLog(pathOf(header)), status, millisecondsSince(admitted));
                co_return;
            }
            const auto bodyBytes = admission.bodyBytes.value_or(state->limits.bodyBytes);
            const auto length = parser.content_length();
            if (length && *length > bodyBytes) error = beast_http::error::body_limit;
            parser.body_limit(bodyBytes);
            if (!error && !parser.is_done() && !admission.spoolFolder.empty()) {
                // Uploads go to disk as they arrive; the limit still holds byte by byte.
                if (!spool.create(admission.spoolFolder)) {
                    error = beast::error_code(errno, boost::system::system_category());
                } else {
                    FileParser fileParser(std::move(parser));
                    fileParser.body_limit(bodyBytes);
                    fileParser.get().body().open(spool.path().c_str(), beast::file_mode::write, error);
                    if (!error) co_await readBody(stream, buffer, fileParser, state->limits, length.value_or(bodyBytes), error);
                    if (!error) {
                        auto message = fileParser.release();
                        message.body().close();
                        spooled.emplace(std::move(message.base()));
                        spooled->set(bodyFileHeader, spool.path());
                    }
                }
            } else if (!error && !parser.is_done()) {
                co_await readBody(stream, buffer, parser, state->limits, length.value_or(bodyBytes), error);
            }
        }
        const auto start = Clock::now();
        if (error) {
            spool.remove();  // a refused body is not kept while its refusal is sent
            if (auto refusal = diskRefusal(error)) {
                Request bare;
                bare.version(11);
                co_await answerAndClose(stream, state->limits, errorResponse(bare, *refusal));
                logRequest("-", "-", static_cast<unsigned>(refusal->status), millisecondsSince(start));
                co_return;
            }
            const auto status = statusForReadError(error);
            if (status == Status::unknown) break;
            Request bare;
            bare.version(11);
            co_await answerAndClose(stream, state->limits,
                                    errorResponse(bare, status,
                                                  status == Status::payload_too_large ? payloadTooLargeMessage
                                                                                      : "Requisição inválida."));
            logRequest("-", "-", static_cast<unsigned>(status), millisecondsSince(start));
            co_return;
        }

        ++state->requestsInFlight;
        const Request request = spooled ? std::move(*spooled) : parser.release();
        db::PendingFlush pending;
        Response response = [&] {
            db::FlushHandOff handOff;  // on this thread only: no suspension inside
            auto answer = safeHandle(state->handler, request);
            pending = handOff.take();
            return answer;
        }();
        spool.remove();
        // A write is answered only once it is on the disk; meanwhile this thread serves others.
        if (pending && !co_await flushed(pending)) {
            const db::StorageError refused(db::StorageError::Kind::failing, flushRefusedMessage);
            logLine(std::string("gravação recusada pelo disco: ") + refused.what());
            auto refusal = errorResponse(request, storageRefused(refused));
            // The page that asked must still be allowed to read the refusal.
            for (const auto field : {beast_http::field::access_control_allow_origin, beast_http::field::access_control_expose_headers,
                                     beast_http::field::vary}) {
                if (const auto value = response.find(field); value != response.end()) refusal.set(field, value->value());
            }
            response = std::move(refusal);
        }
        if (request.method() == beast_http::verb::head) {
            const auto length = response.body().size();
            response.body().clear();
            response.content_length(length);
        }
        if (state->stopping) response.keep_alive(false);
        const bool keepAlive = response.keep_alive();
        stream.expires_after(transferTime(state->limits, response.body().size()));
        co_await beast_http::async_write(stream, response, asio::redirect_error(asio::use_awaitable, error));
        logRequest(std::string_view(request.method_string().data(), request.method_string().size()), pathForLog(pathOf(request)),
                   response.result_int(), millisecondsSince(start));
        --state->requestsInFlight;
        if (error || !keepAlive) break;
    }
    beast::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
}

// Accepting fails this way while the process is out of descriptors or memory. The connection stays
// in the listen queue, and trying again at once would only spin.
bool outOfResources(const beast::error_code& error) {
    return error == asio::error::no_descriptors || error == asio::error::no_buffer_space || error == asio::error::no_memory ||
           error == beast::error_code(ENFILE, boost::system::system_category());
}

asio::awaitable<void> acceptLoop(std::shared_ptr<HttpServer::State> state) {
    asio::steady_timer pause(state->acceptorStrand);
    for (;;) {
        // At the cap, new connections wait in the listen queue until one of ours ends.
        while (state->connections.full() && state->acceptor.is_open()) {
            state->roomForConnection.expires_after(std::chrono::seconds(1));
            beast::error_code ignored;
            co_await state->roomForConnection.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
        }
        beast::error_code error;
        // Each connection gets its own strand so connections run in parallel on the pool.
        tcp::socket socket = co_await state->acceptor.async_accept(asio::make_strand(state->context),
                                                                    asio::redirect_error(asio::use_awaitable, error));
        if (error == asio::error::operation_aborted || !state->acceptor.is_open()) co_return;
        if (outOfResources(error)) {
            pause.expires_after(state->limits.acceptPause);
            co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, error));
            continue;
        }
        if (error) continue;  // a connection that failed while being accepted; keep serving the others
        const auto peer = socket.remote_endpoint(error);
        // A peer holding its share already: the new connection closes at once.
        if (error || !state->connections.open(peer.address())) continue;
        // Answers go out at once instead of waiting for the peer's acknowledgement.
        socket.set_option(tcp::no_delay(true), error);
        const auto executor = socket.get_executor();
        asio::co_spawn(executor, serveConnection(state, std::move(socket), peer.address()), asio::detached);
    }
}

// Waits for requests in flight to finish, at most a few seconds, then stops the loop.
asio::awaitable<void> drainAndStop(std::shared_ptr<HttpServer::State> state) {
    asio::steady_timer timer(state->context);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (state->requestsInFlight > 0 && Clock::now() < deadline) {
        timer.expires_after(std::chrono::milliseconds(20));
        beast::error_code ignored;
        co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    }
    state->context.stop();
}

}  // namespace

HttpServer::HttpServer(Handler handler, ServerLimits limits) : state_(std::make_shared<State>(std::move(handler), limits)) {}

HttpServer::~HttpServer() = default;

void HttpServer::admit(AdmissionCheck check) { state_->admit = std::move(check); }

tcp::endpoint HttpServer::listen(const std::string& host, unsigned short port) {
    const tcp::endpoint endpoint(asio::ip::make_address(host), port);
    state_->acceptor.open(endpoint.protocol());
    state_->acceptor.set_option(asio::socket_base::reuse_address(true));
    state_->acceptor.bind(endpoint);
    state_->acceptor.listen(asio::socket_base::max_listen_connections);
    return state_->acceptor.local_endpoint();
}

void HttpServer::stop() {
    asio::post(state_->acceptorStrand, [state = state_] {
        if (state->stopping.exchange(true)) return;
        beast::error_code ignored;
        state->acceptor.close(ignored);
        state->roomForConnection.cancel();
        state->signals.cancel(ignored);
        asio::co_spawn(state->context, drainAndStop(state), asio::detached);
    });
}

void HttpServer::run(int threads) {
    state_->signals.async_wait([this](const beast::error_code& error, int) {
        if (!error) stop();
    });
    asio::co_spawn(state_->acceptorStrand, acceptLoop(state_), asio::detached);
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i) pool.emplace_back([this] { state_->context.run(); });
    state_->context.run();
    for (auto& thread : pool) thread.join();
}

}  // namespace pradelo::server::http
