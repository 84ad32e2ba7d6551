#pragma once
// How many connections the listener holds at once: in all, because each takes a file descriptor
// and the database, the stored files and the logs need theirs too; and per peer address, so that
// one computer cannot take them all (generously: a clinic's computers may share one address).
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

#include <boost/asio/ip/address.hpp>

namespace pradelo::server::http {

// Connections in all for a process that may have `descriptors` files open.
std::size_t connectionCapFor(std::uint64_t descriptors);
// The same for this process, from its limit of open files.
std::size_t connectionCapOfThisProcess();

class ConnectionCount {
public:
    ConnectionCount(std::size_t total, std::size_t perPeer) : total_(total), perPeer_(perPeer) {}

    bool full() const;
    // Counts a new connection; false, counting nothing, when its peer holds its share already.
    bool open(const boost::asio::ip::address& peer);
    void close(const boost::asio::ip::address& peer);

private:
    mutable std::mutex mutex_;
    const std::size_t total_;
    const std::size_t perPeer_;
    std::size_t open_ = 0;
    std::map<boost::asio::ip::address, std::size_t> openPerPeer_;
};

}  // namespace pradelo::server::http
