#pragma once
// The HTTP listener: one coroutine per connection on a small thread pool, bounded
// headers, bodies and idle time, one log line per request, graceful stop.
#include "http/message.hpp"  // first: it includes <utility> before Asio

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>

namespace pradelo::server::http {

struct ServerLimits {
    std::size_t headerBytes = 16 * 1024;
    std::size_t bodyBytes = 16 * 1024 * 1024;  // unless the admission check sets another limit
    std::chrono::seconds idleTimeout{30};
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
