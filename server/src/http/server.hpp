#pragma once
// The HTTP listener: one coroutine per connection on a small thread pool, bounded
// connections, headers, bodies and idle time, one log line per request, graceful stop.
#include "http/message.hpp"  // first: it includes <utility> before Asio

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>

namespace pradelo::server::http {

struct ServerLimits {
    std::size_t headerBytes = 16 * 1024;
    std::size_t bodyBytes = 16 * 1024 * 1024;  // unless the admission check sets another limit
    // A connection that sends nothing, before its first request or between two, is closed after this.
    std::chrono::seconds idleTimeout{10};
    // A body coming in or an answer going out must move at least this often, and as a whole take
    // no longer than this plus its size at minimumBytesPerSecond.
    std::chrono::seconds transferTimeout{30};
    std::uint64_t minimumBytesPerSecond = 32 * 1024;
    std::size_t connections = 0;  // open at once; 0: as many as the limit of open files allows
    std::size_t connectionsPerPeer = 128;
    // How long accepting rests after it failed for want of descriptors or memory.
    std::chrono::milliseconds acceptPause{150};
};

class HttpServer {
public:
    HttpServer(Handler handler, ServerLimits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // The check every request's header passes before its body is read; set before run().
    void admit(AdmissionCheck check);
    // Binds and listens; port 0 picks a free port. Returns the bound endpoint.
    boost::asio::ip::tcp::endpoint listen(const std::string& host, unsigned short port);
    // Serves until stop() or SIGINT/SIGTERM; returns after requests in flight finish.
    void run(int threads);
    // Stops accepting, lets requests in flight finish (up to a few seconds), then returns from run().
    void stop();

    struct State;  // defined in server.cpp

private:
    std::shared_ptr<State> state_;
};

}  // namespace pradelo::server::http
