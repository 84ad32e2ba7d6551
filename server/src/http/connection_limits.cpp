#include "http/connection_limits.hpp"

#include <algorithm>

#include <sys/resource.h>

namespace pradelo::server::http {

namespace {

// Beyond this many, more connections only add memory: requests are handled by a few threads.
constexpr std::size_t mostConnections = 4096;
// With a tiny descriptor limit the server still takes a few; accepting then backs off on its own.
constexpr std::size_t fewestConnections = 8;

}  // namespace

std::size_t connectionCapFor(std::uint64_t descriptors) {
    // Kept for the database connections (three files each), files being stored or read, the mail
    // client and the logs; a larger share when there are many.
    const std::uint64_t reserve = 24 + descriptors / 8;
    if (descriptors <= reserve + fewestConnections) return fewestConnections;
    return static_cast<std::size_t>(std::min<std::uint64_t>(descriptors - reserve, mostConnections));
}

std::size_t connectionCapOfThisProcess() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return mostConnections;
    return connectionCapFor(limit.rlim_cur);
}

bool ConnectionCount::full() const {
    const std::lock_guard lock(mutex_);
    return open_ >= total_;
}

bool ConnectionCount::open(const boost::asio::ip::address& peer) {
    const std::lock_guard lock(mutex_);
    auto& fromPeer = openPerPeer_[peer];
    if (fromPeer >= perPeer_) return false;
    ++fromPeer;
    ++open_;
    return true;
}

void ConnectionCount::close(const boost::asio::ip::address& peer) {
    const std::lock_guard lock(mutex_);
    const auto found = openPerPeer_.find(peer);
    if (found == openPerPeer_.end()) return;
    --open_;
    if (--found->second == 0) openPerPeer_.erase(found);
}

}  // namespace pradelo::server::http
